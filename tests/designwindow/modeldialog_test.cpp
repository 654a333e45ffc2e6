// Design, Model...: a model typed into the dialog makes the window compute
// what esp-batch computes with the same options (the table, the total, the
// totals after each field, the warnings' count), its report holds those
// numbers and its command, run by a shell, prints them again; a refused text
// shows why beside its field and changes nothing; the window's own model
// brings back the window's own results.

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "designwindow/modeldialog.h"
#include "designwindow/sizeanalysisdialog.h"
#include "mainwindow/warningsline.h"
#include "tests/batch/runbatch.h"
#include "tests/mainwindow/windowfixture.h"
#include "tests/support/reportpdf.h"

namespace {

// The rest of the line after label, trimmed of the blanks before it.
std::string RestOfLine(const std::string& text, const std::string& label) {
    // Gives an empty string when the label is absent. If the text ends without a line break, the
    // length reckoned from npos is far too large and substr cuts it at the end of the text.
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return {};
    std::string rest = text.substr(at + label.size(), text.find('\n', at) - at - label.size());
    // A rest made of blanks alone becomes empty: the search gives npos, and erase then removes the
    // whole string.
    rest.erase(0, rest.find_first_not_of(' '));
    return rest;
}

// The command the report names: its words after the caption up to a blank line.
std::string Command(const std::string& text) {
    // The report wraps a long command over several lines. Reading it word by word and joining with
    // single blanks makes it one line for the shell: "a --b" and "1" on the next line become "a
    // --b 1". Runs of blanks inside a quoted argument would shrink to one.
    const std::size_t at = text.find("Все числа отчёта даёт команда");
    if (at == std::string::npos) return {};
    const std::size_t from = text.find('\n', at) + 1;
    std::istringstream words(text.substr(from, text.find("\n\n", from) - from));
    std::string command;
    for (std::string w; words >> w;) command += (command.empty() ? "" : " ") + w;
    return command;
}

// The line of esp-batch's table output that starts with lead, without it.
std::string LineAfter(const std::string& out, const std::string& lead) {
    // Blanks after lead are kept, unlike in RestOfLine, so callers must spell out the padding, as
    // in "Total efficiency:    ". The first matching line wins, and an empty string means that
    // none matched.
    for (const std::string& line : runbatch::Lines(out))
        if (line.starts_with(lead)) return line.substr(lead.size());
    return {};
}

// Fractional shares of a lab's cumulative analysis, the file esp-batch reads.
const char* const kLabFractions = "d,share\n1,0.05\n2,0.15\n4,0.35\n8,0.6\n16,0.82\n32,0.95\n";

// One model told twice: as the texts typed into the dialog and as the options given to esp-batch.
// The two must describe the same model, or the comparison of their results means nothing.
struct ModelCase {
    const char* name;
    const char* fields;
    const char* sneakage;
    const char* rapping;
    int dust;  // in the order of calc::DustKinds(): log-normal, rosin-rammler, bimodal, measured
    std::vector<const char*> parts;
    const char* lambda;  // nullptr: the window's slip term
    std::vector<std::string> options;
    const char* modelLine;  // the window's line, before the totals
};

// Kept apart from the other cases because the tests of refused texts also use it, as the good
// model to start from.
const ModelCase kThreeFields{
    "ThreeFieldsRosinRammler",
    "5:300,5:280,5:260",
    "0.05",
    "0.1",
    1,
    {"8", "1.1"},
    nullptr,
    {"--fields", "5:300,5:280,5:260", "--sneakage", "0.05", "--rapping", "0.1", "--dust", "rosin-rammler:8:1.1"},
    "Модель: 3 поля, байпас газа 0.05, вторичный унос 0.1, пыль Розина–Раммлера d 8 мкм, "
    "n 1.1"};

class ModelDialogTest : public WindowTest, public ::testing::WithParamInterface<ModelCase> {
protected:
    // Gives the window the dmax and step that the tests pass to esp-batch as --max-diameter 40 and
    // --step 0.1. Change them together, or the totals and tables no longer match.
    void SetUp() override {
        WindowTest::SetUp();
        Type(form->Edmax, "40");
        Type(form->Edelta, "0.1");
    }

    // The menu action must return while the dialog stays open, since the tests go on typing into
    // it. The form keeps the pointer, and a test may call this again later to reopen the dialog.
    designwindow::ModelDialog* Open() {
        form->Model1->trigger();
        return form->ModelDialog1;
    }

    // Types as a user would, through key events, so the edit signals that setText leaves out are
    // sent too. The old text is deleted first, because an empty text sends no keys and must still
    // leave the field empty.
    static void Put(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }

    // Types the case into the dialog.
    void TypeModel(designwindow::ModelDialog* d, const ModelCase& c) {
        // The dust's kind is chosen before its parts are typed, and the slip term before lambda.
        // Parts beyond those the case lists keep what they held, and the gas and charging fields
        // are not touched.
        Put(d->Fields, c.fields);
        Put(d->Sneakage, c.sneakage);
        Put(d->Rapping, c.rapping);
        d->DustKind->setCurrentIndex(c.dust);
        for (std::size_t i = 0; i < c.parts.size(); ++i) Put(d->Parts[i], c.parts[i]);
        d->Slip->setCurrentIndex(c.lambda ? 1 : 0);
        if (c.lambda) Put(d->Lambda, c.lambda);
    }

    // Starts at row 1, leaving out the grid's first row, so that the result lines up with the rows
    // in esp-batch's JSON.
    std::vector<std::vector<std::string>> Table() const {
        std::vector<std::vector<std::string>> rows;
        for (int r = 1; r < form->SG1->RowCount(); ++r) rows.push_back(Row(r));
        return rows;
    }

    // Holds the lab's file and the report, and serves as the folder the shell runs in. It is
    // removed with the fixture.
    QTemporaryDir dir_;
};

TEST_P(ModelDialogTest, GivesWhatEspBatchGivesWithTheSameOptions) {
    const ModelCase& c = GetParam();
    // Kept without a format, since the same arguments are run twice: with JSON for full numbers,
    // then as a table for the printed line of totals.
    std::vector<std::string> args = {"--max-diameter", "40", "--step", "0.1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (c.dust == 3) {
        const QString lab = dir_.filePath("lab.csv");
        QFile f(lab);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLabFractions);
        // Closing writes out what is still buffered before the dialog and esp-batch read the file.
        f.close();
        form->SizeAnalysis1->trigger();
        ASSERT_TRUE(form->SizeAnalysisDialog1->Open(lab));
        form->SizeAnalysisDialog1->hide();
        args.insert(args.end(), {"--size-analysis", lab.toStdString()});
    }
    designwindow::ModelDialog* d = Open();
    TypeModel(d, c);
    // Asks isHidden and not isVisible: a label in a closed dialog is not visible either, so the
    // check could pass for the wrong reason.
    for (QLabel* problem : {d->FieldsProblem, d->SneakageProblem, d->RappingProblem, d->DustProblem, d->SlipProblem})
        EXPECT_TRUE(problem->isHidden()) << problem->text().toStdString();
    // A click on a disabled button does nothing, and the test would go on to compare the window's
    // old results.
    ASSERT_TRUE(d->OkButton->isEnabled());
    QTest::mouseClick(d->OkButton, Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(form->Session().Model().Plain());

    std::vector<std::string> json = args;
    json.insert(json.end(), {"--format", "json"});
    const runbatch::Result batch = runbatch::RunBatch(json);
    ASSERT_EQ(batch.status, 0) << batch.err;
    const QJsonObject o = runbatch::Json(batch);
    std::vector<std::vector<std::string>> rows;
    // Cells are turned into text, because the window's grid holds text and is compared cell by
    // cell.
    for (const QJsonValue& row : o["rows"].toArray()) {
        rows.emplace_back();
        for (const QJsonValue& cell : row.toArray()) rows.back().push_back(runbatch::Text(cell));
    }
    // Stops two empty or cut-off tables from passing as equal. A dmax of 40 at a step of 0.1 makes
    // about 400 rows.
    ASSERT_GT(rows.size(), 300u);
    EXPECT_EQ(Table(), rows);
    EXPECT_EQ(Total(), runbatch::Text(o["total"]));
    // An exact comparison: the JSON must write the double with enough digits to read back as the
    // same value.
    EXPECT_EQ(form->State().etaTotal, o["total_value"].toDouble());
    std::vector<double> fieldTotals;
    for (const QJsonValue& t : o["field_totals"].toArray()) fieldTotals.push_back(t.toDouble());
    EXPECT_EQ(form->FieldTotals(), fieldTotals);
    // The number of warnings is compared here, not their wording.
    EXPECT_EQ(form->Warnings1->Warnings().size(), static_cast<std::size_t>(o["warnings"].toArray().size()));

    // The line beside the warnings names the model and its totals as
    // esp-batch's table output prints them.
    const runbatch::Result table = runbatch::RunBatch(args);
    ASSERT_EQ(table.status, 0) << table.err;
    const std::string totals = LineAfter(table.out, "Total after each field: ");
    ASSERT_FALSE(totals.empty()) << table.out;
    EXPECT_TRUE(form->ModelLine1->isVisible());
    EXPECT_EQ(form->ModelLine1->text().toStdString(),
              std::string(c.modelLine) + "; общая эффективность после каждого поля: " + totals);

    // The report holds the same numbers; its command, run by a shell, prints them.
    const QString pdf = dir_.filePath("window.pdf");
    // The result is empty when the report was saved and holds the reason when it was not, hence
    // the ASSERT_FALSE.
    const exports::Saved saved = form->SaveReportTo(pdf);
    ASSERT_FALSE(saved) << saved->reason.toStdString();
    const std::string text = reportpdf::PdfText(pdf, true);
    // The total in full as esp-batch's JSON writes it.
    const std::string fullTotal = RestOfLine(batch.out, "\"total_value\": ");
    ASSERT_FALSE(fullTotal.empty());
    // The comma is added because the rest of the JSON line includes the one after the number. This
    // relies on total_value not being the last member of its object.
    EXPECT_EQ(RestOfLine(text, "Степень очистки, полностью") + ",", fullTotal);
    EXPECT_EQ(RestOfLine(text, "Степень очистки после каждого поля"), totals);
    const std::string command = Command(text);
    if (c.dust == 3) {
        // The window keeps no file name: the report names the file it needs.
        EXPECT_NE(text.find("для измеренной пыли команде нужен файл дисперсный-состав.csv"), std::string::npos);
        // The shell runs in the folder of a copy of the lab's file of that name.
        ASSERT_TRUE(QFile::copy(dir_.filePath("lab.csv"), dir_.filePath("дисперсный-состав.csv")));
    }
    // Runs in the temporary folder, where the measured dust's file now lies under the name the
    // command gives without a path.
    const runbatch::Result again = runbatch::Shell(command, dir_.path());
    ASSERT_EQ(again.status, 0) << command << "\n" << again.err;
    // The window's total can be padded with blanks on the left, which esp-batch's lead already
    // covers, so they are cut off first.
    EXPECT_EQ(LineAfter(again.out, "Total efficiency:    "), Total().substr(Total().find_first_not_of(' ')));
    EXPECT_EQ(LineAfter(again.out, "Total after each field: "), totals);
}

// The names become part of the test names, so they must be unique and hold just letters and
// digits. A share typed as 0 is left out of both the options and the model line, as with the
// sneakage of the second case and the rapping of the third.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelDialogTest,
    ::testing::Values(kThreeFields,
                      ModelCase{
                          "TwoFieldsBimodalCunningham",
                          "4:250,6:300",
                          "0",
                          "0.02",
                          2,
                          {"0.3", "2", "1.5", "12", "2.2"},
                          "0.07",
                          {"--fields", "4:250,6:300", "--rapping", "0.02", "--dust", "bimodal:0.3:2:1.5:12:2.2",
                           "--slip", "cunningham:0.07"},
                          "Модель: 2 поля, вторичный унос 0.02, пыль бимодальная w 0.3, median1 2 мкм, sigma1 1.5, "
                          "median2 12 мкм, sigma2 2.2, поправка Каннингема λ 0.07 мкм"},
                      ModelCase{"MeasuredDustInTwoFields",
                                "7.5:300,7.5:300",
                                "0.02",
                                "0",
                                3,
                                {},
                                nullptr,
                                {"--fields", "7.5:300,7.5:300", "--sneakage", "0.02", "--dust", "measured"},
                                "Модель: 2 поля, байпас газа 0.02, пыль по точкам дисперсного состава (6)"}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

// A refused text: its message beside its field, written out here by hand,
// and neither OK nor "Применить" can set the model.
struct Refusal {
    // The field number is used as an index into both the list of edits and the list of problem
    // labels, so those two lists must keep this order.
    const char* what;
    int field;  // 0 fields, 1 sneakage, 2 rapping, 3 the dust's first part, 4 lambda
    const char* text;
    const char* message;
};

// A name of its own lets these tests use TEST_F with the same fixture. They have no parameter, so
// they may not call GetParam.
class RefusedText : public ModelDialogTest {};

TEST_F(RefusedText, ShowsWhyBesideItsFieldAndChangesNothing) {
    // The messages count fields from 1. In "two numbers" the text "8:2" counts as two, and with
    // the 1.1 left in the second part that makes three where the kind needs two.
    const Refusal refusals[] = {
        {"empty field", 0, "5:300,,5:260", "поле 2 пусто: для каждого поля длина:напряженность через запятую"},
        {"no pair", 0, "5:300,5", "поле 2 «5» — не длина:напряженность (например 5:300)"},
        {"length", 0, "0:300", "длина поля 1 «0» — не число больше 0; пишите с точкой, например 4.5"},
        {"strength", 0, "5:300,5:x", "напряженность поля 2 «x» — не число больше 0; пишите с точкой, например 300"},
        {"decimal comma", 1, "0,05", "«0,05» — не доля от 0 до 1 (1 не входит); пишите с точкой, например 0.05"},
        {"whole share", 2, "1", "«1» — не доля от 0 до 1 (1 не входит); пишите с точкой, например 0.05"},
        {"negative share", 2, "-0.1", "«-0.1» — не доля от 0 до 1 (1 не входит); пишите с точкой, например 0.05"},
        {"size", 3, "0", "d, мкм «0»: нужно число больше 0; пишите с точкой"},
        {"two numbers", 3, "8:2", "нужно 2 числа, задано 3"},
        {"lambda", 4, "-1", "λ «-1» — не число больше 0 (длина свободного пробега, мкм; воздух при 20 °C — 0.0665)"},
    };
    // A model in force first: a refused text must leave it so.
    designwindow::ModelDialog* d = Open();
    TypeModel(d, kThreeFields);
    // Applies the model and leaves the dialog open for the refused texts that follow.
    QTest::mouseClick(d->ApplyButton, Qt::LeftButton);
    const std::string inForce = form->ModelLine1->text().toStdString();
    const std::string total = Total();
    // If the good model had not been taken, the checks below that nothing changed would prove
    // nothing.
    ASSERT_EQ(form->Session().Model().fieldsText, "5:300,5:280,5:260");
    const std::array<QLabel*, 5> problems = {d->FieldsProblem, d->SneakageProblem, d->RappingProblem, d->DustProblem,
                                             d->SlipProblem};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // Puts the good texts back and resets the slip term, so the field typed next is the one
        // wrong text in the dialog.
        TypeModel(d, kThreeFields);
        const std::array<QLineEdit*, 5> edits = {d->Fields, d->Sneakage, d->Rapping, d->Parts[0], d->Lambda};
        // Lambda counts just when the slip term that uses it is chosen, and the shared model
        // leaves that off.
        if (r.field == 4) d->Slip->setCurrentIndex(1);
        Put(edits[static_cast<std::size_t>(r.field)], r.text);
        for (std::size_t i = 0; i < problems.size(); ++i) {
            // The refused field's label must show and the other four must not, so a message beside
            // the wrong field fails too.
            EXPECT_EQ(problems[i]->isVisible(), static_cast<int>(i) == r.field) << i;
            if (static_cast<int>(i) == r.field) {
                EXPECT_EQ(problems[i]->text().toStdString(), r.message);
            }
        }
        EXPECT_FALSE(d->OkButton->isEnabled());
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        // The button is disabled, so the click must do nothing: the model, its line and the total
        // stay as they were recorded before the loop.
        QTest::mouseClick(d->ApplyButton, Qt::LeftButton);
        EXPECT_EQ(form->Session().Model().fieldsText, "5:300,5:280,5:260");
        EXPECT_EQ(form->Session().Model().sneakageText, "0.05");
        EXPECT_EQ(form->ModelLine1->text().toStdString(), inForce);
        EXPECT_EQ(Total(), total);
    }
}

// No size analysis has been opened in this test, so choosing measured dust is enough to be
// refused, with no text typed.
TEST_F(RefusedText, MeasuredDustWithoutPointsIsRefused) {
    designwindow::ModelDialog* d = Open();
    d->DustKind->setCurrentIndex(3);
    EXPECT_TRUE(d->DustProblem->isVisible());
    EXPECT_EQ(d->DustProblem->text().toStdString(),
              "введите точки в окне «Дисперсный состав пыли» (Design, Size analysis...)");
    EXPECT_FALSE(d->OkButton->isEnabled());
    EXPECT_TRUE(form->Session().Model().Plain());
}

// The window's own model brings back the window's own table, total,
// warnings and look.
TEST_F(RefusedText, WindowsOwnModelBringsBackTheWindowsOwnResults) {
    // The results to return to are recorded before a model is set.
    Calculate();
    const auto table = Table();
    const std::string total = Total();
    const std::vector<std::string> warnings = form->Warnings1->Warnings();
    ASSERT_FALSE(form->ModelLine1->isVisible());
    const QImage look = form->statusBar()->grab().toImage();

    designwindow::ModelDialog* d = Open();
    TypeModel(d, kThreeFields);
    QTest::mouseClick(d->OkButton, Qt::LeftButton);
    // The model must change the total, or getting the old total back at the end would show
    // nothing.
    ASSERT_NE(Total(), total);
    EXPECT_TRUE(form->ModelLine1->isVisible());

    d = Open();
    EXPECT_EQ(d->Fields->text().toStdString(), "5:300,5:280,5:260");  // the dialog shows the model in force
    // Resets the dialog's fields to the window's own model; the test then presses OK to put it in
    // force.
    QTest::mouseClick(d->WindowModelButton, Qt::LeftButton);
    EXPECT_TRUE(d->Fields->text().isEmpty());
    EXPECT_EQ(d->Sneakage->text().toStdString(), "0");
    EXPECT_EQ(d->DustKind->currentIndex(), 0);
    QTest::mouseClick(d->OkButton, Qt::LeftButton);
    EXPECT_TRUE(form->Session().Model().Plain());
    EXPECT_FALSE(form->ModelLine1->isVisible());
    // The window's own model has no totals after each field, so the list must be empty again and
    // not keep those of the three fields.
    EXPECT_TRUE(form->FieldTotals().empty());
    EXPECT_EQ(Table(), table);
    EXPECT_EQ(Total(), total);
    EXPECT_EQ(form->Warnings1->Warnings(), warnings);
    // Compares the status bar pixel by pixel, so a leftover gap or label from the model's line
    // would show.
    EXPECT_EQ(form->statusBar()->grab().toImage(), look);
}

// The gas and the charging typed into the dialog: the window computes what
// esp-batch computes with the same options, and a refused text shows why
// under them.
class GasAndCharging : public ModelDialogTest {};

// The fields, shares and dust are left as the dialog opens, so the esp-batch command names just
// the size range, the gas and the charging.
TEST_F(GasAndCharging, GivesWhatEspBatchGivesWithTheSameOptions) {
    designwindow::ModelDialog* d = Open();
    Put(d->GasTemperature, "150");
    // The choice is made by its place in the list. The check of Model().charging below fails if
    // the list is reordered, which would otherwise show up as a puzzling difference in totals.
    d->Charging->setCurrentIndex(3);
    Put(d->CurrentDensity, "0.3");
    Put(d->VelocitySd, "0.2");
    EXPECT_TRUE(d->GasProblem->isHidden()) << d->GasProblem->text().toStdString();
    ASSERT_TRUE(d->OkButton->isEnabled());
    QTest::mouseClick(d->OkButton, Qt::LeftButton);
    EXPECT_EQ(form->Session().Model().charging, calc::ChargingKind::FieldDiffusion);
    const runbatch::Result batch =
        runbatch::RunBatch({"--max-diameter", "40", "--step", "0.1", "--gas-temperature", "150", "--charging",
                            "field+diffusion", "--current-density", "0.3", "--velocity-sd", "0.2", "--format", "json"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    const QJsonObject o = runbatch::Json(batch);
    EXPECT_EQ(Total(), runbatch::Text(o["total"]));
    EXPECT_EQ(form->State().etaTotal, o["total_value"].toDouble());
    EXPECT_NE(form->ModelLine1->text().toStdString().find("зарядка ударная и диффузионная"), std::string::npos)
        << form->ModelLine1->text().toStdString();
}

TEST_F(GasAndCharging, RefusedTextsShowWhyUnderThem) {
    struct Case {
        const char* what;
        // A pointer to member lets the table name a field of the dialog before a dialog is open;
        // it is applied to the open one in the loop.
        QLineEdit* designwindow::ModelDialog::*edit;
        int charging;
        const char* text;
        const char* message;
    } const cases[] = {
        {"temperature", &designwindow::ModelDialog::GasTemperature, 0, "-300",
         "«-300»: нужна температура газа, °C, больше −273.15; пишите с точкой"},
        {"permittivity", &designwindow::ModelDialog::Permittivity, 0, "0.5",
         "«0.5»: нужна относительная диэлектрическая проницаемость не меньше 1; пишите с точкой"},
        {"no ions", &designwindow::ModelDialog::VelocitySd, 1, "0.1",
         "для зарядки частиц задайте концентрацию ионов или плотность тока короны"},
        {"list", &designwindow::ModelDialog::IonDensity, 1, "1e15,2e15",
         "задано 2 значений, а полей 1: одно значение для всех полей или по одному на поле"},
    };
    // The cases cover one value's range and two rules between fields. A velocity spread with
    // charging chosen needs an ion density or a current density, and neither is given. Two ion
    // densities are too many where the dialog counts one field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        designwindow::ModelDialog* d = Open();
        // Fills the dialog from a default model, which clears the text the case before left
        // behind; otherwise its message could show in place of the one expected.
        d->Show(calc::Model{});
        d->Charging->setCurrentIndex(c.charging);
        Put(d->*c.edit, c.text);
        EXPECT_TRUE(d->GasProblem->isVisible());
        EXPECT_EQ(d->GasProblem->text().toStdString(), c.message);
        EXPECT_FALSE(d->OkButton->isEnabled());
    }
    // OK was not pressed in this test, and typing refused texts alone must leave the window's own
    // model in force.
    EXPECT_TRUE(form->Session().Model().Plain());
}

}  // namespace
