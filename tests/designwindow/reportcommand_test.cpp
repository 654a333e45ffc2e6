// The command the window's report names asks esp-batch the window's own
// question: run by a shell with --format json, it gives the total the
// window shows, for the window's model, a three-field unit typed into the
// Model dialog, a length the solve dialog found and used, and settings the
// Converge dialog chose. A solve's arguments find the dialog's answer.

#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "calc/textbits.h"
#include "design/batchcommand.h"
#include "designwindow/convergedialog.h"
#include "designwindow/modeldialog.h"
#include "designwindow/solvedialog.h"
#include "tests/support/reportpdf.h"
#include "tests/batch/runbatch.h"
#include "tests/mainwindow/windowfixture.h"

namespace {

enum class Then { Nothing, SolveLength, Converge };

struct WindowState {
    const char* name;
    bool threeFields;  // the unit of the Model dialog's three fields, or the window's model
    Then then;
};

void PrintTo(const WindowState& s, std::ostream* os) { *os << s.name; }

class WindowStates : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Type(form->Edmax, "40");
        Type(form->Edelta, "0.5");
    }

    void ThreeFields() {
        form->Model1->trigger();
        designwindow::ModelDialog* d = form->ModelDialog1;
        ASSERT_NE(d, nullptr);
        Type(d->Fields, "5:300,5:280,5:260");
        Type(d->Sneakage, "0.05");
        Type(d->Rapping, "0.1");
        d->DustKind->setCurrentIndex(1);  // Rosin-Rammler
        Type(d->Parts[0], "8");
        Type(d->Parts[1], "1.1");
        ASSERT_TRUE(d->OkButton->isEnabled());
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
        ASSERT_FALSE(form->Session().Model().Plain());
    }

    // The length for a target total, or for an inlet loading and a limit,
    // found in the solve dialog.
    void FindLength(const char* target, const char* inlet = nullptr, const char* limit = nullptr) {
        form->SolveForTarget1->trigger();
        designwindow::SolveDialog* d = form->SolveDialog1;
        ASSERT_NE(d, nullptr);
        d->Converged->setChecked(false);
        d->Box->setCurrentIndex(0);  // length
        d->ByTarget->setChecked(target != nullptr);
        d->ByLimit->setChecked(target == nullptr);
        if (target) {
            Type(d->Target, target);
        } else {
            Type(d->Inlet, inlet);
            Type(d->Limit, limit);
        }
        ASSERT_TRUE(d->SolveButton->isEnabled());
        QTest::mouseClick(d->SolveButton, Qt::LeftButton);
        for (int i = 0; i < 100000 && d->Solving(); ++i) QTest::qWait(2);
        ASSERT_FALSE(d->AnswerValue().empty());
    }

    // The length for a total of 0.99, found and typed into the window.
    void SolveLength() {
        ASSERT_NO_FATAL_FAILURE(FindLength("0.99"));
        designwindow::SolveDialog* d = form->SolveDialog1;
        QTest::mouseClick(d->UseButton, Qt::LeftButton);
        d->hide();
        ASSERT_EQ(form->EL->text().toStdString(), d->AnswerValue());
    }

    void Converge() {
        form->Converge1->trigger();
        designwindow::ConvergeDialog* d = form->ConvergeDialog1;
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->StartButton, Qt::LeftButton);
        for (int i = 0; i < 100000 && d->Converging(); ++i) QTest::qWait(2);
        ASSERT_TRUE(d->Result() && d->Result()->ok);
        d->hide();
        ASSERT_NE(form->Edmax->text(), QStringLiteral("40"));
    }

    QTemporaryDir dir_;
};

class ReportCommand : public WindowStates, public ::testing::WithParamInterface<WindowState> {};

TEST_P(ReportCommand, RunByAShellGivesTheTotalTheWindowShows) {
    const WindowState& s = GetParam();
    if (s.threeFields) {
        ASSERT_NO_FATAL_FAILURE(ThreeFields());
    }
    Calculate();
    if (s.then == Then::SolveLength) {
        ASSERT_NO_FATAL_FAILURE(SolveLength());
    }
    if (s.then == Then::Converge) {
        ASSERT_NO_FATAL_FAILURE(Converge());
    }
    ASSERT_FALSE(calc::TrimBlanks(Total()).empty());

    const QString pdf = dir_.filePath("window.pdf");
    const exports::Saved saved = form->SaveReportTo(pdf);
    ASSERT_FALSE(saved) << saved->reason.toStdString();
    const std::string command = reportpdf::CommandLine(reportpdf::PdfText(pdf), "Все числа отчёта даёт команда\n");
    ASSERT_FALSE(command.empty());
    if (s.threeFields) {
        EXPECT_NE(command.find(" --fields 5:300,5:280,5:260 --sneakage 0.05 --rapping 0.1 --dust rosin-rammler:8:1.1"),
                  std::string::npos)
            << command;
        EXPECT_EQ(command.find(" --length "), std::string::npos) << command;
        EXPECT_EQ(command.find(" --median "), std::string::npos) << command;
    }

    const runbatch::Result batch = runbatch::Shell(command + " --format json", dir_.path());
    ASSERT_EQ(batch.status, 0) << command << "\n" << batch.err;
    const QJsonObject o = runbatch::Json(batch);
    EXPECT_EQ(calc::TrimBlanks(runbatch::Text(o["total"])), calc::TrimBlanks(Total())) << command;
    EXPECT_EQ(o["total_value"].toDouble(), form->State().etaTotal) << command;
}

INSTANTIATE_TEST_SUITE_P(States, ReportCommand,
                         ::testing::Values(WindowState{"WindowsModel", false, Then::Nothing},
                                           WindowState{"ThreeFields", true, Then::Nothing},
                                           WindowState{"Solved", false, Then::SolveLength},
                                           WindowState{"Converged", false, Then::Converge},
                                           WindowState{"ThreeFieldsConverged", true, Then::Converge}),
                         [](const ::testing::TestParamInfo<WindowState>& info) {
                             return std::string(info.param.name);
                         });

// A solve asked by the arguments the design layer gives for it finds, run
// as esp-batch, the length the solve dialog finds for the same question.
TEST_F(WindowStates, ASolvesArgumentsFindTheDialogsAnswer) {
    struct Asked {
        const char* target;  // or nullptr for ...
        const char* inlet;   // ... an inlet and a limit
        const char* limit;
    };
    for (const Asked& a : {Asked{"0.99", nullptr, nullptr}, Asked{nullptr, "12", "50"}}) {
        Calculate();
        ASSERT_NO_FATAL_FAILURE(FindLength(a.target, a.inlet, a.limit));
        form->SolveDialog1->hide();
        design::BatchQuestion question;
        question.texts = form->Session().Texts();
        question.solve =
            design::BatchQuestion::Solve{"length", a.target ? std::optional<std::string>(a.target) : std::nullopt};
        if (a.inlet) question.inlet = a.inlet;
        if (a.limit) question.limit = a.limit;
        std::vector<std::string> args;
        for (const design::BatchArgument& arg : design::BatchArguments(question)) args.push_back(arg.text);
        args.insert(args.end(), {"--format", "json"});
        const runbatch::Result batch = runbatch::RunBatch(args);
        ASSERT_EQ(batch.status, 0) << batch.err;
        EXPECT_EQ(runbatch::Text(runbatch::Json(batch)["value"]), form->SolveDialog1->AnswerValue())
            << (a.target ? a.target : a.limit);
    }
}

}  // namespace
