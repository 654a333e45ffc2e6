// The window's calculation run: the texts of the boxes go to the session,
// which runs the calculation into the window's table; the window shows its
// gauge, page and total efficiency, and lets the graph rescale and redraw.
// Esc stops a long run where it stands.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <optional>

#include "calc/fpfault.h"
#include "calc/modelrun.h"
#include "calc/numtext.h"
#include "calc/run.h"
#include "calc/textbits.h"
#include "controls/gauge.h"
#include "controls/listbox.h"
#include "design/steperror.h"
#include "design/study.h"
#include "design/warnings.h"
#include "mainwindow/warningsline.h"
#include "words/model.h"
#include "words/russian.h"
#include "controls/stringgrid.h"
#include "mainwindow/tform1.h"

namespace {

// While a run goes the window only repaints: every user input anywhere in
// the application is dropped, not queued for after the run, and the timers
// of the window's controls (the tool panel's repeats and throttles) wait,
// since they would run handlers. Esc asks the run to stop. Qt's timers fire
// again after a dropped tick, so the waiting ones go on once the run ends.
class RunInputGuard final : public QObject {
public:
    explicit RunInputGuard(QWidget& window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~RunInputGuard() override { QCoreApplication::instance()->removeEventFilter(this); }
    RunInputGuard(const RunInputGuard&) = delete;
    RunInputGuard& operator=(const RunInputGuard&) = delete;

    bool EscPressed() const { return escPressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) escPressed_ = true;
            [[fallthrough]];
        case QEvent::ShortcutOverride:  // accepted: no shortcut or menu accelerator runs
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TabletEnterProximity:
        case QEvent::TabletLeaveProximity:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
        case QEvent::GestureOverride: e->accept(); return true;
        case QEvent::Close:
            // Refused, so that no platform takes the window as closing.
            e->ignore();
            return true;
        case QEvent::Timer:
            for (QObject* o = watched; o; o = o->parent())
                if (o == &window_) return true;
            return false;
        default: return false;
        }
    }

private:
    QWidget& window_;
    bool escPressed_ = false;
};

// The gauge as the sweep sets it; between steps the window repaints and
// hears Esc, and the observer is told how far the run got.
class WindowWatcher final : public session::Watcher {
public:
    using Clock = std::chrono::steady_clock;

    WindowWatcher(controls::Gauge& gauge, RunInputGuard* guard, const TForm1::RunObserver& observer,
                  const calc::Model& model)
        : gauge_(gauge), guard_(guard), observer_(observer), stepError_(model) {}
    void SetGauge(std::int32_t percent) override { gauge_.SetProgress(percent); }
    void StepDone(std::int32_t row, const calc::CalcState& s) override {
        rows_ = row;
        d_ = s.d;
        stepError_.Add(s);
    }
    double StepError() const { return stepError_.Value(); }
    bool StopRequested() override {
        // Asked after every step; the clock keeps the events' share of a
        // fast run negligible.
        const Clock::time_point now = Clock::now();
        if (now - lastEvents_ < std::chrono::milliseconds(50)) return false;
        lastEvents_ = now;
        if (observer_ && now - lastReport_ >= std::chrono::milliseconds(100)) {
            lastReport_ = now;
            observer_(rows_, d_);
        }
        if (!guard_) return false;
        QCoreApplication::processEvents();
        return guard_->EscPressed();
    }

private:
    controls::Gauge& gauge_;
    RunInputGuard* guard_;
    const TForm1::RunObserver& observer_;
    design::StepErrorEstimate stepError_;
    std::int32_t rows_ = 0;
    double d_ = 0;
    Clock::time_point lastEvents_ = Clock::now();
    Clock::time_point lastReport_ = Clock::now();
};

}  // namespace

void TForm1::ShowModelLine() {
    std::string line = words::RussianModelLine(session_->Model());
    if (!FieldTotals().empty()) {
        line += "; общая эффективность после каждого поля:";
        for (std::size_t i = 0; i < FieldTotals().size(); ++i)
            line += (i ? ", " : " ") + std::string(calc::TrimBlanks(calc::TotalText(FieldTotals()[i])));
    }
    ModelLine1->setText(QString::fromStdString(line));
    ModelLine1->setToolTip(ModelLine1->text());
    ModelLine1->setVisible(!line.empty());
}

void TForm1::Button1Click(QObject*) {
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    std::optional<calc::FpKind> fault;
    double stepError = 0;
    {
        // The buttons come back even when a fault ends the run.
        struct Enable {
            TForm1* w;
            ~Enable() {
                w->Button1->setEnabled(true);
                w->Button2->setEnabled(true);
            }
        } enableAtEnd{this};

        controls::StringGrid::BulkUpdate bulk(*SG1);
        SG1->show();
        LB1->hide();
        ToSession();
        {
            // A window nobody sees (a test's) hears no Esc, and its run
            // handles no events.
            std::optional<RunInputGuard> guard;
            if (isVisible()) guard.emplace(*this);
            WindowWatcher watcher(*G1, guard ? &*guard : nullptr, runObserver_, session_->Model());
            session_->Calculate(&watcher);
            stepError = watcher.StepError();
        }
        const calc::RunOutcome& run = session_->LastRun();
        // The warnings are the run's: esp-batch finds the same for the same texts.
        runWarnings_ = design::RunWarnings(session_->Model(), session_->Texts(), design::InputColumns(), run,
                                           session_->State(), stepError);
        Warnings1->SetWarnings(words::Russian(runWarnings_));
        ShowModelLine();
        // A fault ends the run's handler once the buttons are back.
        if (run.end == calc::RunEnd::Fault) fault = run.fault;
        // A stopped run keeps the previous total and graph.
        if (run.end == calc::RunEnd::Stopped) return;
        if (!fault) {
            if (session_->MessagePage()) ShowPage(*session_->MessagePage());
            Eeta->setText(QString::fromStdString(session_->TotalText()));
        }
    }
    // The graph's steps follow the run; the first fault ends them.
    if (!fault) fault = AutoXAxis();
    if (!fault) fault = AutoYAxis();
    if (!fault) fault = DrawGraph();
    ShowFault(fault);
}
