// The window as trustworthy as esp-batch: the warnings of each run named
// below the controls, "Converge..." choosing the settings esp-batch
// --converge chooses, and a stop that reaches inside a slow trial. Each is
// checked against the built esp-batch on the same texts.

#include <QLabel>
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
#include "designwindow/solvedialog.h"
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
    const runbatch::Result r = runbatch::RunBatch(all);
    std::vector<std::string> warnings;
    const std::string prefix = "esp-batch: warning: ";
    for (const std::string& line : runbatch::Lines(r.err))
        if (line.starts_with(prefix)) warnings.push_back(line.substr(prefix.size()));
    return warnings;
}

struct WarnCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> typed;  // option, text
    std::set<WarningKind> kinds;
};

class WarningsLine : public WindowTest, public ::testing::WithParamInterface<WarnCase> {
protected:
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
    for (const auto& [option, text] : c.typed) {
        Type(Box(option), text);
        args.insert(args.end(), {std::string("--") + option, text});
    }
    Calculate();
    std::set<WarningKind> kinds;
    for (const design::Warning& w : form->RunWarnings()) kinds.insert(w.kind);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(words::English(form->RunWarnings()), BatchWarnings(args));
    const std::string line = form->Warnings1->text().toStdString();
    const std::string list = form->Warnings1->List().toStdString();
    EXPECT_EQ(line.empty(), c.kinds.empty()) << line;
    EXPECT_EQ(form->Warnings1->Warnings().size(), form->RunWarnings().size());
    EXPECT_EQ(list.find("--"), std::string::npos) << list;
    EXPECT_EQ(form->Warnings1->focusPolicy(), Qt::NoFocus);
}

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
        WarnCase{"page", {{"sigma", "1"}}, {WarningKind::Page}}),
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
    Type(form->Edmed, "1.5");
    Type(form->Esigma, "2.2");
    form->Converge1->trigger();
    designwindow::ConvergeDialog* dialog = form->ConvergeDialog1;
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->StartButton, Qt::LeftButton);
    for (int i = 0; i < 100000 && dialog->Converging(); ++i) QTest::qWait(2);
    ASSERT_FALSE(dialog->Converging());
    const QJsonObject json =
        runbatch::Json(runbatch::RunBatch({"--median", "1.5", "--sigma", "2.2", "--converge", "--format", "json"}));
    const QJsonObject converged = json["converged"].toObject();
    EXPECT_EQ(form->Edmax->text().toStdString(), runbatch::Text(converged["max_diameter"]));
    EXPECT_EQ(form->Edelta->text().toStdString(), runbatch::Text(converged["step"]));
    EXPECT_EQ(form->SEpint->text().toStdString(), runbatch::Text(converged["tolerance"]));
    const std::string total(calc::TrimBlanks(runbatch::Text(json["total"])));
    EXPECT_EQ(calc::TrimBlanks(Total()), total);
    const std::string answer = dialog->Answer->text().toStdString();
    EXPECT_NE(answer.find(total + " ± "), std::string::npos) << answer;
    EXPECT_TRUE(form->RunWarnings().empty()) << words::JoinedEnglish(form->RunWarnings());
}

// A solve on a dust whose every trial sweeps for minutes: closing the
// dialog's owner stops it inside the trial. The clock guards against the
// old wait of many minutes; it is no speed figure.
TEST_F(WindowTest, ClosingStopsASolveInsideItsTrial) {
    Type(form->Edmax, "500");
    Type(form->Edelta, "0.0006");
    form->SolveForTarget1->trigger();
    designwindow::SolveDialog* dialog = form->SolveDialog1;
    ASSERT_NE(dialog, nullptr);
    dialog->Converged->setChecked(false);
    QTest::mouseClick(dialog->SolveButton, Qt::LeftButton);
    ASSERT_TRUE(dialog->Solving());
    QTest::qWait(300);  // well inside the first trial's sweep
    const auto start = std::chrono::steady_clock::now();
    form.reset();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << "the window waited for the trial to end";
}

}  // namespace
