// The Design menu, between File and Help: solving for a target, fitting a
// size analysis, converging, the Monte Carlo and the model, each in a dialog that reads the window's current texts and
// types its answer into a box, then runs the calculation as Enter would.
// Each dialog is made on first use and kept, with what it holds, while the
// program runs.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "controls/spinedit.h"
#include "designwindow/convergedialog.h"
#include "designwindow/modeldialog.h"
#include "designwindow/sizeanalysisdialog.h"
#include "designwindow/uncertaintydialog.h"
#include "designwindow/sizetable.h"
#include "designwindow/solvedialog.h"
#include "mainwindow/tform1.h"

// CreateComponents calls this between making the File and Help menus, and that call order alone
// puts Design between them. The dialog actions call their handlers directly, while saving the
// report goes through Dispatch, as the handlers connected in Wire do.
void TForm1::CreateDesignMenu() {
    Design1 = MainMenu1->addMenu("Design");
    SolveForTarget1 = Design1->addAction("Solve for a target...");
    SizeAnalysis1 = Design1->addAction("Size analysis...");
    Converge1 = Design1->addAction("Converge...");
    Uncertainty1 = Design1->addAction("Uncertainty...");
    Model1 = Design1->addAction("Model...");
    connect(SolveForTarget1, &QAction::triggered, this, [this] { SolveForTarget1Click(SolveForTarget1); });
    connect(SizeAnalysis1, &QAction::triggered, this, [this] { SizeAnalysis1Click(SizeAnalysis1); });
    connect(Converge1, &QAction::triggered, this, [this] { Converge1Click(Converge1); });
    connect(Uncertainty1, &QAction::triggered, this, [this] { Uncertainty1Click(Uncertainty1); });
    connect(Model1, &QAction::triggered, this, [this] { Model1Click(Model1); });
    Design1->addSeparator();
    SaveReport1 = Design1->addAction("Save report...");
    connect(SaveReport1, &QAction::triggered, this, [this] { Dispatch([this] { SaveReport1Click(SaveReport1); }); });
}

// The two sources are lambdas, so each call reads the boxes and the size analysis as they are at
// that moment, not as they were when the dialog was made.
void TForm1::Uncertainty1Click(QObject*) {
    if (!UncertaintyDialog1)
        UncertaintyDialog1 = new designwindow::UncertaintyDialog(
            [this] { return BoxTexts(); },
            [this]() -> std::optional<design::FitDraw> {
                // The tests run left to right and each guards the next: a dialog never opened, one
                // without a fit, and a fit without a line all give nullopt.
                if (!SizeAnalysisDialog1 || !SizeAnalysisDialog1->Fit() || !SizeAnalysisDialog1->Fit()->line)
                    return std::nullopt;
                const calc::LineUncertainty& l = *SizeAnalysisDialog1->Fit()->line;
                return design::FitDrawOf(l.intercept, l.slope, l.varIntercept, l.varSlope, l.covariance);
            },
            this);
    UncertaintyDialog1->SetModelSource([this] { return session_->Model(); });
    // For a dialog already open show() changes nothing; raise() brings it out from behind other
    // windows and activateWindow() asks for the keyboard focus.
    UncertaintyDialog1->show();
    UncertaintyDialog1->raise();
    UncertaintyDialog1->activateWindow();
}

void TForm1::Converge1Click(QObject*) {
    if (!ConvergeDialog1) {
        ConvergeDialog1 = new designwindow::ConvergeDialog([this] { return BoxTexts(); }, this);
        ConvergeDialog1->SetModelSource([this] { return session_->Model(); });
        // The three boxes are filled before the click, so that the run it starts finds the new
        // texts. The dialog stays open, unlike the solve and size analysis dialogs, which hide
        // themselves first.
        ConvergeDialog1->onFound = [this](const design::ConvergeSettings& at) {
            Edmax->setText(QString::fromStdString(at.maxDiameter));
            Edelta->setText(QString::fromStdString(at.step));
            SEpint->setText(QString::fromStdString(at.tolerance));
            Button1->click();
        };
    }
    ConvergeDialog1->show();
    ConvergeDialog1->raise();
    ConvergeDialog1->activateWindow();
}

void TForm1::SolveForTarget1Click(QObject*) {
    if (!SolveDialog1) {
        SolveDialog1 = new designwindow::SolveDialog([this] { return BoxTexts(); }, this);
        SolveDialog1->SetModelSource([this] { return session_->Model(); });
        SolveDialog1->onUse = [this](const designwindow::SolveDialog::Typed& typed) {
            // EditOf gives the line edit of a plain box or the inner edit of a spin box, so both
            // kinds are filled alike. Its result is used untested: every box in the list must have
            // a case there.
            for (const auto& [box, text] : typed) EditOf(box)->setText(QString::fromStdString(text));
            // The dialog steps aside, keeping what it holds, so that the
            // window's table, total and graph show the answer used.
            SolveDialog1->hide();
            Button1->click();
        };
    }
    SolveDialog1->show();
    SolveDialog1->raise();
    SolveDialog1->activateWindow();
}

// This dialog also serves the others: the uncertainty and model dialogs and the report read its
// fit or rows. Its pointer is null until the first opening, which they take as no analysis.
void TForm1::SizeAnalysis1Click(QObject*) {
    if (!SizeAnalysisDialog1) {
        SizeAnalysisDialog1 = new designwindow::SizeAnalysisDialog(this);
        SizeAnalysisDialog1->onUse = [this](const std::string& median, const std::string& sigma) {
            Edmed->setText(QString::fromStdString(median));
            Esigma->setText(QString::fromStdString(sigma));
            // Hiding keeps the rows and the fit in the dialog, where the other dialogs and the
            // report still find them.
            SizeAnalysisDialog1->hide();
            Button1->click();
        };
    }
    SizeAnalysisDialog1->show();
    SizeAnalysisDialog1->raise();
    SizeAnalysisDialog1->activateWindow();
}

void TForm1::Model1Click(QObject*) {
    if (!ModelDialog1) {
        ModelDialog1 = new designwindow::ModelDialog(
            [this]() -> std::optional<std::vector<calc::MeasuredPoint>> {
                // The measured points are the rows ReadTable lists as used, each reduced to
                // diameter and share. A table it cannot read gives nullopt, the same answer as a
                // dialog never opened.
                if (!SizeAnalysisDialog1) return std::nullopt;
                const auto read = designwindow::ReadTable(SizeAnalysisDialog1->Rows());
                if (!read) return std::nullopt;
                std::vector<calc::MeasuredPoint> points;
                for (const calc::SizePoint& p : read->used) points.push_back({p.diameter, p.share});
                return points;
            },
            this);
        ModelDialog1->onSet = [this](const calc::Model& model) {
            // The model is held by the session and has no box, so ToSession does not carry it. It
            // must be set before the click for the run to use it.
            session_->SetModel(model);
            Button1->click();
        };
    }
    // The dialog starts from the model the window computes.
    if (!ModelDialog1->isVisible()) ModelDialog1->Show(session_->Model());
    // A dialog that was already visible has skipped the loading above, so the session's model is
    // not put over what is being edited there.
    ModelDialog1->show();
    ModelDialog1->raise();
    ModelDialog1->activateWindow();
}
