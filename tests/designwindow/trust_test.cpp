// The window as trustworthy as esp-batch: the warnings of each run named
// below the controls, "Converge..." choosing the settings esp-batch
// --converge chooses, and a stop that reaches inside a slow trial. Each is
// checked against the built esp-batch on the same texts.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "calc/textbits.h"
#include "designwindow/convergedialog.h"
#include "designwindow/sizeanalysisdialog.h"
#include "designwindow/solvedialog.h"
#include "designwindow/uncertaintydialog.h"
#include "mainwindow/warningsline.h"
#include "tests/batch/runbatch.h"
#include "tests/mainwindow/windowfixture.h"
#include "words/english.h"

namespace {

using design::WarningKind;

// esp-batch's warnings for the same texts, read as the window reads them.
std::vector<std::string> BatchWarnings(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.push_back("--as-typed");
    // The exit status is not looked at, so a run that fails without warnings comes back as an
    // empty list.
    const runbatch::Result r = runbatch::RunBatch(all);
    std::vector<std::string> warnings;
    const std::string prefix = "esp-batch: warning: ";
    for (const std::string& line : runbatch::Lines(r.err))
        if (line.starts_with(prefix)) warnings.push_back(line.substr(prefix.size()));
    return warnings;
}

// One list of texts drives both sides: each is typed into the window and passed to esp-batch under
// the same option.
struct WarnCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> typed;  // option, text
    std::set<WarningKind> kinds;
};

class WarningsLine : public WindowTest, public ::testing::WithParamInterface<WarnCase> {
protected:
    // Finds the edit through calc::kInputs, whose option names carry no dashes. A name that is not
    // there gives null, so a case must use the table's spelling.
    QLineEdit* Box(const std::string& option) {
        for (const calc::InputInfo& info : calc::kInputs)
            if (info.option == option) return form->EditOf(info.box);
        return nullptr;
    }
};

// Each case shows its warnings and no other, the same esp-batch finds, in
// Russian: no option name; a run with none shows an empty line.
TEST_P(WarningsLine, NamesTheRunsWarningsAsEspBatchFindsThem) {
    const WarnCase& c = GetParam();
    std::vector<std::string> args;
    // For example, {"kw", "0,5"} is typed into Kw's edit and also becomes the arguments --kw 0,5.
    // A case that types nothing runs both programs on their defaults.
    for (const auto& [option, text] : c.typed) {
        Type(Box(option), text);
        args.insert(args.end(), {std::string("--") + option, text});
    }
    Calculate();
    std::set<WarningKind> kinds;
    for (const design::Warning& w : form->RunWarnings()) kinds.insert(w.kind);
    // A set hides repeats and order; the comparison of the full texts below catches both.
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(words::English(form->RunWarnings()), BatchWarnings(args));
    const std::string line = form->Warnings1->text().toStdString();
    const std::string list = form->Warnings1->List().toStdString();
    // The line must be empty exactly when the case expects no kinds.
    EXPECT_EQ(line.empty(), c.kinds.empty()) << line;
    EXPECT_EQ(form->Warnings1->Warnings().size(), form->RunWarnings().size());
    EXPECT_EQ(list.find("--"), std::string::npos) << list;
    // The line must not take the keyboard focus, so Tab passes it by.
    EXPECT_EQ(form->Warnings1->focusPolicy(), Qt::NoFocus);
}

// The defaults alone warn of the tail, so the clean and Kw cases type 40 and 0.25, which warn of
// nothing themselves. "0,5" is read as 0, which gives two warnings: the text was read in part, and
// the value is not positive.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarningsLine,
    ::testing::Values(
        WarnCase{"clean", {{"max-diameter", "40"}, {"step", "0.25"}}, {}},
        WarnCase{"decimal_comma_kw",
                 {{"max-diameter", "40"}, {"step", "0.25"}, {"kw", "0,5"}},
                 {WarningKind::TextReadInPart, WarningKind::NotPositive}},
        WarnCase{"kw_above_one", {{"max-diameter", "40"}, {"step", "0.25"}, {"kw", "1.5"}}, {WarningKind::KwAboveOne}},
        WarnCase{"tail_of_the_default", {}, {WarningKind::Tail}},
        WarnCase{"coarse_step",
                 {{"max-diameter", "60"}, {"step", "2"}, {"length", "50"}, {"field", "200"}},
                 {WarningKind::Step}},
        WarnCase{"page", {{"sigma", "1"}}, {WarningKind::EndedOnPage}}),
    [](const ::testing::TestParamInfo<WarnCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, WarningsLineSaysTheDecimalCommaInRussian) {
    Type(form->EditKW, "0,5");
    Calculate();
    const std::string list = form->Warnings1->List().toStdString();
    EXPECT_NE(list.find("Kw: «0,5» прочитано как 0; дробная часть пишется через точку"), std::string::npos) << list;
}

// "Converge..." types the texts esp-batch --converge chooses and runs them:
// Eeta shows its total, the dialog the total with its bound.
TEST_F(WindowTest, ConvergeTypesTheSettingsEspBatchChooses) {
    // Only the median and sigma are typed, matching the two options given to esp-batch; the
    // diameter, step and tolerance are left for each side to choose.
    Type(form->Edmed, "1.5");
    Type(form->Esigma, "2.2");
    form->Converge1->trigger();
    designwindow::ConvergeDialog* dialog = form->ConvergeDialog1;
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->StartButton, Qt::LeftButton);
    // qWait keeps the event loop turning so that the dialog can hear of the end. The count makes a
    // hang fail after 200 seconds or more of waiting.
    for (int i = 0; i < 100000 && dialog->Converging(); ++i) QTest::qWait(2);
    ASSERT_FALSE(dialog->Converging());
    const QJsonObject json =
        runbatch::Json(runbatch::RunBatch({"--median", "1.5", "--sigma", "2.2", "--converge", "--format", "json"}));
    const QJsonObject converged = json["converged"].toObject();
    // Compared as text, not as numbers: "40" and "40.0" would count as different settings.
    EXPECT_EQ(form->Edmax->text().toStdString(), runbatch::Text(converged["max_diameter"]));
    EXPECT_EQ(form->Edelta->text().toStdString(), runbatch::Text(converged["step"]));
    EXPECT_EQ(form->SEpint->text().toStdString(), runbatch::Text(converged["tolerance"]));
    const std::string total(calc::TrimBlanks(runbatch::Text(json["total"])));
    EXPECT_EQ(calc::TrimBlanks(Total()), total);
    const std::string answer = dialog->Answer->text().toStdString();
    EXPECT_NE(answer.find(total + " ± "), std::string::npos) << answer;
    // The settings chosen must leave the run with no warning at all, the tail and step warnings
    // included.
    EXPECT_TRUE(form->RunWarnings().empty()) << words::JoinedEnglish(form->RunWarnings());
}

// The uncertainty dialog refuses, with a message beside its fields, the
// combinations esp-batch --vary refuses, and runs nothing of them.
TEST_F(WindowTest, UncertaintyDialogRefusesWhatEspBatchRefuses) {
    // The vary text is kept in esp-batch's spelling; the loop below takes it apart to fill the
    // dialog, so both sides get the same numbers.
    struct Case {
        const char* name;
        const char* vary;   // NAME=KIND:...
        const char* inlet;  // "" for none
        bool fit;           // the fit's spread drawn too
        const char* said;   // in the message
    };
    const Case cases[] = {
        {"inlet varied without an inlet", "inlet=uniform:4:6", "", false, "входную запыленность"},
        {"inlet drawn above 1e6", "inlet=uniform:1:2e6", "5", false, "не больше 1e6"},
        {"median with the fit", "median=uniform:5:9", "", true, "медианы"},
        {"sigma with the fit", "sigma=normal:2.3:0.1", "", true, "sigma."},
    };
    // Tabs serve the paste and semicolons the file; the diameters and shares are the same in both.
    const QString lab = QStringLiteral("0.5\t0\n1\t0.8\n2\t5.9\n5\t31.8\n10\t64.2\n20\t88.6\n60\t100\n");
    QTemporaryDir dir;
    const QString labFile = dir.filePath("lab.csv");
    QFile file(labFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString(lab).replace(u'\t', u';').toUtf8());
    // Closing writes out what is still buffered, so that esp-batch, a separate process, finds the
    // whole file.
    file.close();
    form->SizeAnalysis1->trigger();
    form->SizeAnalysisDialog1->Paste(lab);
    // Two of the cases draw the fit's spread, so without a fit they would test nothing.
    ASSERT_TRUE(form->SizeAnalysisDialog1->Fit().has_value());
    form->Uncertainty1->trigger();
    designwindow::UncertaintyDialog* dialog = form->UncertaintyDialog1;
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string vary = c.vary;
        // "inlet=uniform:4:6" gives the name inlet and the parts uniform, 4 and 6.
        const std::string name = vary.substr(0, vary.find('='));
        const QStringList parts = QString::fromStdString(vary.substr(vary.find('=') + 1)).split(u':');
        // The dialog is shared by the cases, so each first sets every row back to not varied;
        // otherwise an earlier case's row could cause the refusal.
        for (designwindow::UncertaintyDialog::Row& r : dialog->rows) r.kind->setCurrentIndex(0);
        Type(dialog->Inlet, c.inlet);
        dialog->VaryFit->setChecked(c.fit);
        // dialog->rows runs parallel to design::kVaryNames, so the index of the name is the index
        // of its row.
        for (std::size_t i = 0; i < std::size(design::kVaryNames); ++i) {
            if (design::kVaryNames[i] != name) continue;
            designwindow::UncertaintyDialog::Row& r = dialog->rows[i];
            r.kind->setCurrentIndex(parts[0] == "uniform" ? 1 : parts[0] == "normal" ? 2 : 3);
            // Part 0 is the kind, so part k fills field k - 1: for uniform:4:6, field 0 gets 4 and
            // field 1 gets 6.
            for (qsizetype k = 1; k < parts.size(); ++k)
                Type(r.numbers[static_cast<std::size_t>(k - 1)], parts[k].toStdString().c_str());
        }
        EXPECT_FALSE(dialog->RunButton->isEnabled());
        // isVisibleTo asks whether the label would show with its dialog, so the check holds
        // whether or not the dialog itself is on screen.
        EXPECT_TRUE(dialog->LoadingProblem->isVisibleTo(dialog));
        EXPECT_NE(dialog->LoadingProblem->text().toStdString().find(c.said), std::string::npos)
            << dialog->LoadingProblem->text().toStdString();

        // Three samples keep the run short if esp-batch should wrongly accept the combination.
        std::vector<std::string> args{"--vary", vary, "--samples", "3"};
        if (*c.inlet) args.insert(args.end(), {"--inlet", c.inlet});
        if (c.fit) args.insert(args.end(), {"--vary", "fit", "--size-analysis", labFile.toStdString()});
        EXPECT_EQ(runbatch::RunBatch(args).status, 2);
    }
}

// The uncertainty dialog runs the Monte Carlo esp-batch --vary runs: the
// same seed gives the same probability, percentiles and sensitivity.
TEST_F(WindowTest, UncertaintyDialogGivesWhatEspBatchVaryGives) {
    Type(form->Edmax, "20");
    Type(form->Edelta, "0.5");
    form->Uncertainty1->trigger();
    designwindow::UncertaintyDialog* dialog = form->UncertaintyDialog1;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->RunButton->isEnabled()) << "nothing varies yet";
    // Returns a reference so that the caller changes the dialog's own row. An unknown name falls
    // back to the first row without failing, so spell names as in kVaryNames.
    const auto row = [&](std::string_view name) -> designwindow::UncertaintyDialog::Row& {
        for (std::size_t i = 0; i < std::size(design::kVaryNames); ++i)
            if (design::kVaryNames[i] == name) return dialog->rows[i];
        return dialog->rows[0];
    };
    row("kw").kind->setCurrentIndex(1);  // uniform, centred on the window's 0.5
    // Choosing the kind has already filled the fields: 0.45 is a tenth below the window's 0.5. The
    // typed bounds then replace them.
    EXPECT_EQ(row("kw").numbers[0]->text().toStdString(), "0.45");
    Type(row("kw").numbers[0], "0.4");
    Type(row("kw").numbers[1], "0.6");
    row("field").kind->setCurrentIndex(2);  // normal
    Type(row("field").numbers[0], "100");
    Type(row("field").numbers[1], "5");
    Type(dialog->Inlet, "5");
    Type(dialog->Limit, "4400");
    // The sample count and the seed must equal those passed to esp-batch below, or the two would
    // draw different samples.
    dialog->Samples->setValue(200);
    dialog->Seed->setValue(7);
    ASSERT_TRUE(dialog->RunButton->isEnabled());
    QTest::mouseClick(dialog->RunButton, Qt::LeftButton);
    for (int i = 0; i < 100000 && dialog->Running(); ++i) QTest::qWait(2);
    ASSERT_FALSE(dialog->Running());
    ASSERT_TRUE(dialog->Summary().has_value());
    const design::UncertaintySummary& s = *dialog->Summary();

    const QJsonObject u = runbatch::Json(runbatch::RunBatch(
        {"--max-diameter", "20", "--step", "0.5", "--vary", "field=normal:100:5", "--vary", "kw=uniform:0.4:0.6",
         "--inlet", "5", "--limit", "4400", "--samples", "200", "--seed", "7", "--format", "json"}))["uncertainty"]
                              .toObject();
    // JSON holds each statistic's six digits as a number.
    const auto same = [](double mine, const QJsonValue& batch) {
        // The dialog's figure goes through the same rounding to text and back, which makes exact
        // equality fair; the unrounded double would differ in its later digits.
        EXPECT_EQ(std::stod(design::StatisticText(mine)), batch.toDouble());
    };
    same(s.probability, u["meets_probability"]);
    // Element 1 is the upper end of the interval.
    same(s.interval.high, u["meets_interval"].toArray()[1]);
    same(s.total->p50, u["total"].toObject()["p50"]);
    same(s.outlet->p95, u["outlet"].toObject()["p95"]);
    const QJsonArray sensitivity = u["sensitivity"].toArray();
    // Stops here on a mismatch, since the loop indexes both lists by position. It thereby also
    // checks that the inputs are ranked in the same order.
    ASSERT_EQ(s.swings.size(), static_cast<std::size_t>(sensitivity.size()));
    for (std::size_t i = 0; i < s.swings.size(); ++i) {
        EXPECT_EQ(s.swings[i].name, runbatch::Text(sensitivity[static_cast<int>(i)].toObject()["name"]));
        same(s.swings[i].swing, sensitivity[static_cast<int>(i)].toObject()["swing"]);
    }
    const std::string report = dialog->ResultText->toPlainText().toStdString();
    EXPECT_NE(report.find("вероятность " + design::StatisticText(s.probability)), std::string::npos) << report;
    EXPECT_EQ(report.find("--"), std::string::npos) << report;
}

// A solve on a dust whose every trial sweeps for minutes: closing the
// dialog's owner stops it inside the trial. The clock guards against the
// old wait of many minutes; it is no speed figure.
TEST_F(WindowTest, ClosingStopsASolveInsideItsTrial) {
    // 500 divided by 0.0006 is about 833,000 diameter steps, which is what makes a single trial
    // slow.
    Type(form->Edmax, "500");
    Type(form->Edelta, "0.0006");
    form->SolveForTarget1->trigger();
    designwindow::SolveDialog* dialog = form->SolveDialog1;
    ASSERT_NE(dialog, nullptr);
    // A converging solve looks for settings of its own; turned off, the solve keeps the slow ones
    // typed above.
    dialog->Converged->setChecked(false);
    QTest::mouseClick(dialog->SolveButton, Qt::LeftButton);
    ASSERT_TRUE(dialog->Solving());
    // Without this pause the stop could arrive before the trial has begun, and the test would pass
    // without reaching inside it.
    QTest::qWait(300);  // well inside the first trial's sweep
    const auto start = std::chrono::steady_clock::now();
    // Destroys the window while the solve runs. The dialog goes with it, so the dialog pointer
    // must not be used after this line.
    form.reset();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << "the window waited for the trial to end";
}

}  // namespace
