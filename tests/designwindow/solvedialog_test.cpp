// "Solve for a target..." driven from the window as a user drives it: the
// menu's action, the dialog's fields and buttons, Enter, Esc and Tab. Its
// answers are checked against the built esp-batch on the same texts.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "calc/run.h"
#include "calc/textbits.h"
#include "designwindow/solvedialog.h"
#include "tests/batch/runbatch.h"
#include "tests/mainwindow/windowfixture.h"
#include "words/english.h"
#include "words/problems.h"

namespace {

// The settings that keep a solve quick: a table of ten rows to 5 µm, or of
// forty to 20 µm where a target needs most of the dust counted.
struct Design {
    const char* dmax;
    const char* step;
};
constexpr Design kShort{"5", "0.5"};
constexpr Design kLong{"20", "0.5"};
constexpr Design kMiddle{"10", "0.5"};  // counts 99.0 %: enough for 0.9, with a note and a warning

class SolveDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        UseDesign(kShort);
        form->SolveForTarget1->trigger();
        dialog = form->SolveDialog1;
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        QApplication::setActiveWindow(dialog);
        // As esp-batch --solve without --converge, unless a test asks for it.
        dialog->Converged->setChecked(false);
    }

    void UseDesign(const Design& d) {
        Type(form->Edmax, d.dmax);
        Type(form->Edelta, d.step);
    }

    // Chooses the input by its option name, as the list offers it.
    void Choose(const std::string& option) {
        for (std::size_t i = 0; i < std::size(design::kSolvables); ++i)
            if (design::kSolvables[i].name == option) dialog->Box->setCurrentIndex(static_cast<int>(i));
    }
    // A click on a choice's round mark.
    static void Pick(QRadioButton* choice) {
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
        ASSERT_TRUE(choice->isChecked());
    }
    void AskTarget(const char* target) {
        Pick(dialog->ByTarget);
        Type(dialog->Target, target);
    }
    void AskLimit(const char* inlet, const char* limit) {
        Pick(dialog->ByLimit);
        Type(dialog->Inlet, inlet);
        Type(dialog->Limit, limit);
    }

    // Lets the solve run to its end (a guard against a hang, not a timing).
    void WaitForEnd() {
        for (int i = 0; i < 100000 && dialog->Solving(); ++i) QTest::qWait(2);
        ASSERT_FALSE(dialog->Solving()) << "the solve did not end";
    }
    void SolveAndWait() {
        ASSERT_TRUE(dialog->SolveButton->isEnabled());
        QTest::mouseClick(dialog->SolveButton, Qt::LeftButton);
        WaitForEnd();
    }

    std::string AnswerText() const { return dialog->AnswerText->toPlainText().toStdString(); }

    // What the window shows that a solve must leave alone.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (QLineEdit* e : {form->Edmed, form->Esigma, form->Edmax, form->Edelta, form->Evjaz, form->EL, form->EH,
                             form->EE, form->EVG, form->Eeta})
            shown.push_back(e->text().toStdString());
        for (int r = 0; r < form->SG1->RowCount(); ++r) {
            const std::vector<std::string> row = Row(r);
            shown.insert(shown.end(), row.begin(), row.end());
        }
        return shown;
    }

    designwindow::SolveDialog* dialog = nullptr;
};

// The lines of esp-batch's standard error that warn, without their prefix.
std::vector<std::string> BatchWarnings(const std::string& err) {
    std::vector<std::string> warnings;
    const std::string prefix = "esp-batch: warning: ";
    for (const std::string& line : runbatch::Lines(err))
        if (line.starts_with(prefix)) warnings.push_back(line.substr(prefix.size()));
    return warnings;
}
// The dialog's lines that warn, counted.
std::size_t DialogWarnings(const std::string& report) {
    std::size_t count = 0;
    for (const std::string& line : runbatch::Lines(report)) count += line.starts_with("предупреждение: ");
    return count;
}

// The dialog speaks Russian: no option name and no English sentence.
void ExpectRussian(const std::string& report) {
    EXPECT_EQ(report.find("--"), std::string::npos) << report;
    for (const char* english : {"warning", "no answer", "gives a total", "the table", "raise", "Outlet"})
        EXPECT_EQ(report.find(english), std::string::npos) << english << " in " << report;
}

struct SolveCase {
    const char* name;
    Design design;
    const char* option;  // the input solved for
    const char* target;  // or nullptr for ...
    const char* inlet;   // ... an inlet and a limit
    const char* limit;
    const char* kw = nullptr;  // Kw typed into the window first, if any
};

class SolveLikeBatch : public SolveDialogTest, public ::testing::WithParamInterface<SolveCase> {};

// The dialog finds what esp-batch --solve finds: the answer (or the same
// reason there is none, said in Russian) and the same warnings; a found
// value typed into the window runs the design to the total the answer names.
TEST_P(SolveLikeBatch, SaysWhatEspBatchPrintsAndUsesTheValue) {
    const SolveCase& c = GetParam();
    UseDesign(c.design);
    std::vector<std::string> args = {"--max-diameter", c.design.dmax, "--step",    c.design.step,
                                     "--solve",        c.option,      "--as-typed"};
    if (c.kw) {
        Type(form->EditKW, c.kw);
        args.insert(args.end(), {"--kw", c.kw});
    }
    Choose(c.option);
    if (c.target) {
        AskTarget(c.target);
        args.insert(args.end(), {"--target", c.target});
    } else {
        AskLimit(c.inlet, c.limit);
        args.insert(args.end(), {"--inlet", c.inlet, "--limit", c.limit});
    }
    const std::vector<std::string> before = Shown();
    SolveAndWait();
    EXPECT_EQ(Shown(), before) << "the window changed before the answer was used";

    const runbatch::Result table = runbatch::RunBatch(args);
    args.insert(args.end(), {"--format", "json"});
    const QJsonObject json = runbatch::Json(runbatch::RunBatch(args));
    const std::string report = AnswerText();
    ExpectRussian(report);
    // The same warnings, each told in the dialog's words and in esp-batch's.
    EXPECT_EQ(words::English(dialog->Warnings()), BatchWarnings(table.err));
    EXPECT_EQ(DialogWarnings(report), dialog->Warnings().size());

    if (table.status == 5) {  // no answer: the same cause
        EXPECT_TRUE(dialog->AnswerValue().empty());
        EXPECT_FALSE(dialog->UseButton->isEnabled());
        ASSERT_TRUE(dialog->Problem().has_value());
        EXPECT_EQ(words::English(*dialog->Problem()), runbatch::Text(json["error"]));
        EXPECT_TRUE(runbatch::Lines(report).at(0).starts_with("Ответа нет: ")) << report;
        return;
    }
    ASSERT_EQ(table.status, 0) << table.err;
    const std::string value = runbatch::Text(json["value"]);
    ASSERT_EQ(dialog->AnswerValue(), value);
    EXPECT_NE(report.find(" = " + value), std::string::npos) << report;
    EXPECT_NE(report.find(runbatch::Text(json["total"])), std::string::npos) << report;
    ASSERT_TRUE(dialog->UseButton->isEnabled());
    EXPECT_TRUE(dialog->UseButton->isDefault());

    QTest::mouseClick(dialog->UseButton, Qt::LeftButton);
    const design::Solvable& solved = *design::FindSolvable(c.option);
    QLineEdit* box = solved.box == calc::Input::EL    ? form->EL
                     : solved.box == calc::Input::EVG ? form->EVG
                     : solved.box == calc::Input::EE  ? form->EE
                     : solved.box == calc::Input::EH  ? form->EH
                                                      : form->EditKW;
    EXPECT_EQ(box->text().toStdString(), value);
    // The answer's total is told with as many decimals as the target needs;
    // the window shows it with Eeta's five.
    EXPECT_EQ(calc::TrimBlanks(Total()), calc::TrimBlanks(calc::TotalText(std::stod(runbatch::Text(json["total"])))))
        << "the window did not run the answer";
    EXPECT_NE(Shown(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolveLikeBatch,
                         ::testing::Values(SolveCase{"length", kLong, "length", "0.9", nullptr, nullptr},
                                           SolveCase{"velocity", kLong, "gas-velocity", "0.95", nullptr, nullptr},
                                           SolveCase{"spacing", kLong, "spacing", "0.8", nullptr, nullptr},
                                           SolveCase{"calibration", kLong, "kw", "0.85", nullptr, nullptr},
                                           SolveCase{"limit", kLong, "field", nullptr, "10", "1500"},
                                           SolveCase{"kw_read_in_part", kLong, "length", "0.9", nullptr, nullptr,
                                                     "0.5x"},
                                           SolveCase{"table_counts_little", kMiddle, "length", "0.9", nullptr, nullptr},
                                           SolveCase{"table_too_short", kShort, "length", "0.99", nullptr, nullptr}),
                         [](const ::testing::TestParamInfo<SolveCase>& info) { return std::string(info.param.name); });

TEST_F(SolveDialogTest, DigitsReachTheAnswer) {
    UseDesign(kLong);
    Choose("length");
    AskTarget("0.9");
    dialog->Digits->setValue(6);
    SolveAndWait();
    const QJsonObject json =
        runbatch::Json(runbatch::RunBatch({"--max-diameter", "20", "--step", "0.5", "--solve", "length", "--target",
                                           "0.9", "--digits", "6", "--format", "json"}));
    EXPECT_EQ(dialog->AnswerValue(), runbatch::Text(json["value"]));
}

// A stopped solve shows nothing it found and leaves the window as it was,
// whether it is stopped by the button (the dialog stays) or by Esc (it
// closes). The stop comes before the dialog hears of any trial, so that
// even a solve done by then counts as stopped.
TEST_F(SolveDialogTest, StoppingLeavesTheWindowAlone) {
    for (const bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "button");
        form->SolveForTarget1->trigger();
        UseDesign(kLong);
        Calculate();
        const std::vector<std::string> before = Shown();
        Choose("length");
        AskTarget("0.9");
        QTest::mouseClick(dialog->SolveButton, Qt::LeftButton);
        ASSERT_TRUE(dialog->Solving());
        EXPECT_TRUE(dialog->CancelButton->isEnabled());
        EXPECT_FALSE(dialog->SolveButton->isEnabled());
        if (byEsc)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
        EXPECT_EQ(dialog->isVisible(), !byEsc);
        WaitForEnd();
        EXPECT_TRUE(dialog->AnswerValue().empty());
        EXPECT_FALSE(dialog->UseButton->isEnabled());
        EXPECT_TRUE(dialog->SolveButton->isEnabled());
        EXPECT_TRUE(AnswerText().empty());
        EXPECT_EQ(Shown(), before);
    }
}

// Closing the window while a solve runs: the dialog goes only after its
// thread has ended, and nothing reaches it afterwards.
TEST_F(SolveDialogTest, WindowClosedWhileSolving) {
    UseDesign(kLong);
    Choose("length");
    AskTarget("0.9");
    QTest::mouseClick(dialog->SolveButton, Qt::LeftButton);
    ASSERT_TRUE(dialog->Solving());
    form.reset();
    QTest::qWait(20);  // queued calls of the ended thread, if any were left, would land here
}

struct BadField {
    const char* name;
    const char* target;  // typed in target mode, or nullptr for ...
    const char* inlet;   // ... an inlet and a limit
    const char* limit;
    const char* faulty;  // "target", "inlet" or "limit": whose label speaks
};

class BadInput : public SolveDialogTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadInput, DisablesSolveAndSaysWhyBesideTheField) {
    const BadField& c = GetParam();
    if (c.target)
        AskTarget(c.target);
    else
        AskLimit(c.inlet, c.limit);
    QLabel* const labels[] = {dialog->TargetError, dialog->InletError, dialog->LimitError};
    const std::string names[] = {"target", "inlet", "limit"};
    for (std::size_t i = 0; i < 3; ++i) {
        const bool speaks = names[i] == c.faulty;
        EXPECT_EQ(!labels[i]->isHidden(), speaks) << names[i];
        EXPECT_EQ(labels[i]->text().isEmpty(), !speaks) << names[i];
    }
    EXPECT_FALSE(dialog->SolveButton->isEnabled());
    // Enter does not start a solve either.
    QTest::keyClick(c.target ? dialog->Target : dialog->Limit, Qt::Key_Return);
    EXPECT_FALSE(dialog->Solving());

    // Put right, the message goes and Solve comes back, as the text changes.
    if (c.target)
        Type(dialog->Target, "0.5");
    else
        AskLimit("10", "50");
    for (QLabel* label : labels) EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(dialog->SolveButton->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput,
                         ::testing::Values(BadField{"target_one", "1", nullptr, nullptr, "target"},
                                           BadField{"target_zero", "0", nullptr, nullptr, "target"},
                                           BadField{"target_negative", "-0.5", nullptr, nullptr, "target"},
                                           BadField{"target_above_one", "1.5", nullptr, nullptr, "target"},
                                           BadField{"target_comma", "0,99", nullptr, nullptr, "target"},
                                           BadField{"target_words", "high", nullptr, nullptr, "target"},
                                           BadField{"target_empty", "", nullptr, nullptr, "target"},
                                           BadField{"inlet_zero", nullptr, "0", "50", "inlet"},
                                           BadField{"inlet_words", nullptr, "lots", "50", "inlet"},
                                           BadField{"limit_negative", nullptr, "10", "-3", "limit"},
                                           BadField{"limit_empty", nullptr, "10", "", "limit"},
                                           BadField{"limit_above_inlet", nullptr, "0.01", "50", "limit"}),
                         [](const ::testing::TestParamInfo<BadField>& info) { return std::string(info.param.name); });

// Enter solves, then uses the answer; a changed question drops the answer
// and Enter solves again.
TEST_F(SolveDialogTest, EnterSolvesThenUses) {
    UseDesign(kLong);
    Choose("length");
    AskTarget("0.9");
    EXPECT_TRUE(dialog->SolveButton->isDefault());
    QTest::keyClick(dialog->Target, Qt::Key_Return);
    WaitForEnd();
    const std::string value = dialog->AnswerValue();
    ASSERT_FALSE(value.empty());

    Type(dialog->Target, "0.91");
    EXPECT_TRUE(dialog->AnswerValue().empty());
    EXPECT_FALSE(dialog->UseButton->isEnabled());
    EXPECT_TRUE(dialog->SolveButton->isDefault());
    Type(dialog->Target, "0.9");
    QTest::keyClick(dialog->Target, Qt::Key_Return);
    WaitForEnd();
    ASSERT_EQ(dialog->AnswerValue(), value);

    QTest::keyClick(dialog->UseButton, Qt::Key_Return);
    EXPECT_EQ(form->EL->text().toStdString(), value);
}

// Converging, the dialog answers what esp-batch --converge --solve answers,
// with its bound, and Use types the settings the answer holds at with it;
// the dialog then steps aside so that the window's results show.
TEST_F(SolveDialogTest, ConvergedSolveAnswersAsEspBatchAndTypesItsSettings) {
    UseDesign(kLong);
    Choose("length");
    AskTarget("0.9");
    dialog->Converged->setChecked(true);
    SolveAndWait();
    const QJsonObject json =
        runbatch::Json(runbatch::RunBatch({"--max-diameter", "20", "--step", "0.5", "--solve", "length", "--target",
                                           "0.9", "--converge", "--format", "json"}));
    const std::string value = runbatch::Text(json["value"]);
    ASSERT_EQ(dialog->AnswerValue(), value);
    ASSERT_TRUE(dialog->ConvergedAt().has_value());
    const QJsonObject converged = json["converged"].toObject();
    const design::ConvergeSettings& at = dialog->ConvergedAt()->settings;
    EXPECT_EQ(at.maxDiameter, runbatch::Text(converged["max_diameter"]));
    EXPECT_EQ(at.step, runbatch::Text(converged["step"]));
    EXPECT_EQ(at.tolerance, runbatch::Text(converged["tolerance"]));
    EXPECT_DOUBLE_EQ(dialog->ConvergedAt()->bound, converged["bound"].toDouble());
    EXPECT_NE(dialog->Headline->text().toStdString().find(" ± "), std::string::npos);
    ExpectRussian(AnswerText());

    QTest::mouseClick(dialog->UseButton, Qt::LeftButton);
    EXPECT_EQ(form->EL->text().toStdString(), value);
    EXPECT_EQ(form->Edmax->text().toStdString(), at.maxDiameter);
    EXPECT_EQ(form->Edelta->text().toStdString(), at.step);
    EXPECT_EQ(form->SEpint->text().toStdString(), at.tolerance);
    EXPECT_FALSE(dialog->isVisible()) << "the dialog hides the window's results";
    EXPECT_EQ(calc::TrimBlanks(Total()), calc::TrimBlanks(calc::TotalText(std::stod(runbatch::Text(json["total"])))));
}

// Tab reaches every control that takes input, in the order of the dialog.
TEST_F(SolveDialogTest, TabReachesEveryControl) {
    UseDesign(kLong);
    AskLimit("10", "1500");
    SolveAndWait();
    ASSERT_TRUE(dialog->UseButton->isEnabled());
    std::set<QWidget*> reached;
    QApplication::setActiveWindow(dialog);
    dialog->Box->setFocus();
    for (int i = 0; i < 40; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        reached.insert(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->Box, dialog->ByLimit, dialog->Inlet, dialog->Limit,
                                                      dialog->Digits, dialog->Converged, dialog->SolveButton,
                                                      dialog->AnswerText, dialog->UseButton, dialog->CloseButton})
        EXPECT_TRUE(reached.count(w)) << w->metaObject()->className() << " " << w->objectName().toStdString();
}

}  // namespace
