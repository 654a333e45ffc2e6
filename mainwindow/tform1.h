#pragma once
// The program's one window, a view of a calculation session: every input of
// a calculation, the result table and the list box that takes its place for
// pages, the gauge, the total efficiency, the graph with its controls, the
// tool panel and the menu. Its handlers move texts between the controls and
// the session (session/) and show what the session says.

#include <QMainWindow>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <memory>

#include "export/savefile.h"
#include "calc/calcstate.h"
#include "calc/run.h"
#include "calc/workers.h"
#include "design/warning.h"
#include "session/session.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class WarningsLine;
namespace designwindow {
class SolveDialog;
class SizeAnalysisDialog;
class ConvergeDialog;
class UncertaintyDialog;
class ModelDialog;
}  // namespace designwindow
namespace toolpanel {
class TDraggingFrame;
}
namespace controls {
class AutoLabel;
class MouseHook;
class ComboBox;
class Gauge;
class Image;
class LabelMemo;
class ListBox;
class SpinEdit;
class StringGrid;
}  // namespace controls

class TForm1 : public QMainWindow {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Components, in declaration order (those nothing outside the window
    // reads are private, below).
    QLineEdit* Edmed;
    QLineEdit* Esigma;
    QLineEdit* Edmax;
    QLineEdit* Edelta;
    controls::ListBox* LB1;
    QPushButton* Button1;
    controls::SpinEdit* SEtd;
    controls::SpinEdit* SEtf;
    QMenuBar* MainMenu1;
    QAction* About1;
    QAction* Help1;
    controls::StringGrid* SG1;
    controls::LabelMemo* Memo1;
    controls::LabelMemo* Memo2;
    controls::LabelMemo* Memo3;
    controls::LabelMemo* Memo4;
    controls::LabelMemo* Memo5;
    controls::LabelMemo* Memo6;
    controls::LabelMemo* Memo7;
    controls::SpinEdit* SEtR;
    controls::SpinEdit* SEpint;
    controls::LabelMemo* Memo8;
    controls::Gauge* G1;
    QLineEdit* Evjaz;
    QLineEdit* EL;
    QLineEdit* EH;
    QLineEdit* EVG;
    controls::LabelMemo* Memo10;
    controls::LabelMemo* Memo11;
    controls::LabelMemo* Memo12;
    controls::LabelMemo* Memo13;
    QLineEdit* EE;
    controls::LabelMemo* Memo14;
    QLineEdit* Eeta;
    controls::LabelMemo* Memo15;
    controls::Image* Image1;
    QPushButton* Button2;
    controls::AutoLabel* Label1;
    controls::SpinEdit* SEXm;
    controls::SpinEdit* SEYm;
    controls::AutoLabel* Label2;
    controls::ComboBox* CB1;
    QMenu* File1;
    QAction* Calculate1;
    QAction* Draw1;
    QAction* Exit1;
    QAction* N1;
    controls::AutoLabel* Label8;
    QCheckBox* CBY;
    QCheckBox* CBX;
    controls::AutoLabel* Ly;
    controls::AutoLabel* Label6;
    controls::AutoLabel* Lx;
    controls::AutoLabel* Label5;
    QLineEdit* EditKW;
    controls::LabelMemo* Memo9;
    toolpanel::TDraggingFrame* DraggingFrame1;

    // The context menus: PopupMenu1 on SG1, PopupMenu2 on Image1.
    QMenu* PopupMenu1;
    QAction* CopyTable1;
    QAction* SaveTableCsv1;
    QMenu* PopupMenu2;
    QAction* SaveGraphPng1;
    QAction* SaveGraphSvg1;

    // The Design menu, between File and Help (mainwindow/designmenu.cpp).
    QAction* SolveForTarget1;
    QAction* SizeAnalysis1;

    // Handlers and models. Sender is ignored unless passed on.
    void Button1Click(QObject* Sender);  // mainwindow/button1click.cpp
    void Exit1Click(QObject* Sender);    // mainwindow/tform1.cpp
    void About1Click(QObject* Sender);   // mainwindow/pages.cpp
    void Help1Click(QObject* Sender);    // mainwindow/pages.cpp
    void FormActivate(QObject* Sender);  // mainwindow/tform1.cpp
    void Button2Click(QObject* Sender);  // mainwindow/graphhandlers.cpp
    void CB1Select(QObject* Sender);     // mainwindow/graphhandlers.cpp
    void CBYClick(QObject* Sender);      // mainwindow/graphhandlers.cpp
    void CBXClick(QObject* Sender);      // mainwindow/graphhandlers.cpp
    void SG1MouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y);
    void SG1MouseMove(QWidget* Sender, Qt::MouseButtons Held, int X, int Y);
    // The table and the graph leave the window (mainwindow/popupmenus.cpp).
    void SG1ContextPopup(QPoint screenPos);
    void Image1ContextPopup(QPoint screenPos);
    void CopyTable1Click(QObject* Sender);
    void SaveTableCsv1Click(QObject* Sender);
    void SaveGraphPng1Click(QObject* Sender);
    void SaveGraphSvg1Click(QObject* Sender);
    // The Design menu's dialogs (mainwindow/designmenu.cpp).
    void SolveForTarget1Click(QObject* Sender);
    void SizeAnalysis1Click(QObject* Sender);
    designwindow::SolveDialog* SolveDialog1 = nullptr;
    QAction* Converge1;
    void Converge1Click(QObject* Sender);
    designwindow::ConvergeDialog* ConvergeDialog1 = nullptr;
    QAction* Uncertainty1;
    void Uncertainty1Click(QObject* Sender);
    designwindow::UncertaintyDialog* UncertaintyDialog1 = nullptr;
    designwindow::SizeAnalysisDialog* SizeAnalysisDialog1 = nullptr;
    // The model the window computes, as esp-batch's physics options set it.
    QAction* Model1;
    void Model1Click(QObject* Sender);
    designwindow::ModelDialog* ModelDialog1 = nullptr;
    // The report of the window's texts and its dialogs' last answers, in
    // Russian (mainwindow/reportsave.cpp): asks where, then SaveReportTo.
    QAction* SaveReport1;
    void SaveReport1Click(QObject* Sender);
    exports::Saved SaveReportTo(const QString& path);

    // Shows a page of lines in LB1 in place of the table.
    void ShowPage(const std::vector<std::string>& lines);

    // Runs a handler the way the message loop does: a floating-point fault
    // ends it and is shown in the error box.
    void Dispatch(const std::function<void()>& handler);

    // The calculation the window shows.
    session::Session& Session() { return *session_; }
    const session::Session& Session() const { return *session_; }
    // The calculation state of the last run.
    const calc::CalcState& State() const { return session_->State(); }
    // How the last calculation run ended (its rows, passage and fault).
    const calc::RunOutcome& LastRun() const { return session_->LastRun(); }

    // Told of a running calculation at most every 100 ms: the rows written
    // so far and the diameter reached. Not told when a run ends; an empty
    // function for none.
    using RunObserver = std::function<void(std::int32_t rows, double d)>;
    void SetRunObserver(RunObserver observer) { runObserver_ = std::move(observer); }

    // The input box, edit or spin edit, that holds an input's text.
    QLineEdit* EditOf(calc::Input box) const;
    // The warnings of the last run, as values, and the line that names them.
    const std::vector<design::Warning>& RunWarnings() const { return runWarnings_; }
    WarningsLine* Warnings1 = nullptr;
    // Beside the warnings: the model when it is not the window's own, and
    // the total after each of its fields after a completed run; hidden with
    // the window's own model.
    QLabel* ModelLine1 = nullptr;
    // The totals after each field of the last completed run of a model
    // other than the window's own; empty otherwise.
    const std::vector<double>& FieldTotals() const { return session_->LastRun().fieldTotals; }

    // Whether the first-activation steps have run.
    bool Activated() const { return activated_; }
    // Runs the first-activation steps now, once (the batch program and tests
    // use it where no window system activates the window).
    void ActivateOnce();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The menus' titles and the graph's static captions.
    QMenu* Help2;
    QMenu* Design1;
    controls::AutoLabel* Label3;
    controls::AutoLabel* Label4;
    controls::AutoLabel* Label7;

    void CreateComponents();
    // The controls' names and descriptions for screen readers.
    void NameControls();
    void Wire();
    void CreatePopupMenus();  // mainwindow/popupmenus.cpp
    void CreateDesignMenu();  // mainwindow/designmenu.cpp
    // The input boxes' texts as they stand.
    calc::InputTexts BoxTexts() const;
    // The controls' texts and the graph's choices into the session.
    void ToSession();
    // What the session's graph says into the axis boxes and captions.
    void ShowGraphChoice();
    // The graph's steps, each the session's shown in the controls: the
    // fault that ended one, if any.
    std::optional<calc::FpKind> DrawGraph();
    std::optional<calc::FpKind> SelectGraphColumn();
    std::optional<calc::FpKind> AutoYAxis();
    std::optional<calc::FpKind> AutoXAxis();
    // The error box of a fault, when there is one.
    void ShowFault(const std::optional<calc::FpKind>& fault);
    void UpdateScrollExtent();
    // Shrinks the window to the screen's available area, or with fromPosition
    // to the part of it right of and below where the window stands.
    void FitToScreen(bool fromPosition);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QScrollArea* scroll_ = nullptr;
    QWidget* client_ = nullptr;
    bool activated_ = false;
    // The threads that sweep the window's runs, made with the window.
    std::unique_ptr<calc::Workers> pool_;
    std::unique_ptr<session::Session> session_;
    controls::MouseHook* mouse_ = nullptr;
    RunObserver runObserver_;
    std::vector<design::Warning> runWarnings_;
    void ShowModelLine();
};
