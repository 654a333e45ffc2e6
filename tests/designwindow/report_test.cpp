// Design, Save report...: the window's report of a design holds the same
// numbers as esp-batch --report's of the same design (the total in full,
// the outlet, the band table, the fit), in Russian; its command line, run,
// prints the total the window shows; a report that cannot be written is
// told and leaves nothing.

#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "designwindow/sizeanalysisdialog.h"
#include "designwindow/solvedialog.h"
#include "designwindow/uncertaintydialog.h"
#include "tests/batch/runbatch.h"
#include "tests/mainwindow/windowfixture.h"
#include "tests/support/reportpdf.h"

namespace {

// The rest of the line after label, trimmed.
std::string After(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return {};
    std::istringstream rest(text.substr(at + label.size(), text.find('\n', at) - at - label.size()));
    std::string first;
    rest >> first;
    return first;
}

// The band table's rows, each its texts from the band's edges on.
std::vector<std::vector<std::string>> BandRows(const std::string& text) {
    static const QRegularExpression row(
        QStringLiteral(R"(^\s*([0-9.e+-]+)\s*–\s*([0-9.e+-]+)\s+(\S+)\s+(\S+)\s+(\S+)(?:\s+(\S+))?\s*$)"));
    std::vector<std::vector<std::string>> rows;
    for (const QString& line : QString::fromStdString(text).split(u'\n')) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch()) continue;
        std::vector<std::string> cells;
        for (int i = 1; i <= m.lastCapturedIndex(); ++i) cells.push_back(m.captured(i).toStdString());
        rows.push_back(cells);
    }
    return rows;
}

// The command the report names, its words after the caption up to a blank line.
std::vector<std::string> Command(const std::string& text, const std::string& caption) {
    const std::size_t at = text.find(caption);
    if (at == std::string::npos) return {};
    const std::size_t from = text.find('\n', at) + 1;
    std::istringstream words(text.substr(from, text.find("\n\n", from) - from));
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    return args;
}

// Runs the uncertainty dialog's Monte Carlo and hides the dialog; true when
// it gave a summary.
bool RunToTheEnd(designwindow::UncertaintyDialog* dialog) {
    QTest::mouseClick(dialog->RunButton, Qt::LeftButton);
    for (int i = 0; i < 100000 && dialog->Running(); ++i) QTest::qWait(2);
    dialog->hide();
    return dialog->Summary().has_value();
}

const char* const kLab =
    "d;share\n0,5;0\n1;0,8\n2;5,9\n3;13,2\n5;31,8\n7,5;49,1\n10;64,2\n15;79,3\n20;88,6\n30;95,0\n60;100\n";

struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> typed;  // option, text
    const char* inlet = nullptr;                             // given in the solve dialog, with the limit
    const char* limit = nullptr;
    bool lab = false;  // the dust fitted in the size analysis dialog
};

class WindowReport : public WindowTest, public ::testing::WithParamInterface<Case> {
protected:
    QLineEdit* Box(const std::string& option) {
        for (const calc::InputInfo& info : calc::kInputs)
            if (info.option == option) return form->EditOf(info.box);
        return nullptr;
    }
    QTemporaryDir dir_;
};

TEST_P(WindowReport, HoldsTheNumbersOfEspBatchsReport) {
    const Case& c = GetParam();
    std::vector<std::string> args;
    for (const auto& [option, text] : c.typed) {
        Type(Box(option), text);
        args.insert(args.end(), {std::string("--") + option, text});
    }
    if (c.lab) {
        const QString lab = dir_.filePath("lab.csv");
        QFile f(lab);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLab);
        f.close();
        form->SizeAnalysis1->trigger();
        ASSERT_TRUE(form->SizeAnalysisDialog1->Open(lab));
        QTest::mouseClick(form->SizeAnalysisDialog1->UseButton, Qt::LeftButton);
        args.insert(args.end(), {"--size-analysis", lab.toStdString()});
    }
    if (c.inlet) {
        form->SolveForTarget1->trigger();
        form->SolveDialog1->ByLimit->setChecked(true);
        form->SolveDialog1->Inlet->setText(c.inlet);
        form->SolveDialog1->Limit->setText(c.limit);
        form->SolveDialog1->hide();
        args.insert(args.end(), {"--inlet", c.inlet, "--limit", c.limit});
    }
    Calculate();
    const QString windowPdf = dir_.filePath("window.pdf"), batchPdf = dir_.filePath("batch.pdf");
    const exports::Saved saved = form->SaveReportTo(windowPdf);
    ASSERT_FALSE(saved) << saved->reason.toStdString();
    std::vector<std::string> withReport = args;
    withReport.insert(withReport.end(), {"--report", batchPdf.toStdString()});
    const runbatch::Result batch = runbatch::RunBatch(withReport);
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::string w = reportpdf::PdfText(windowPdf, true), b = reportpdf::PdfText(batchPdf, true);

    // In Russian, with the same numbers.
    EXPECT_NE(w.find("Исходные данные"), std::string::npos);
    EXPECT_EQ(After(w, "Степень очистки, полностью"), After(b, "Total efficiency, in full"));
    EXPECT_FALSE(After(b, "Total efficiency, in full").empty());
    EXPECT_EQ(After(w, "Степень очистки, как в окне"), form->Eeta->text().trimmed().toStdString());
    EXPECT_EQ(After(w, "Учтённая доля пыли (R при dmax)"), After(b, "Share of the dust counted (R at dmax)"));
    const std::vector<std::vector<std::string>> wb = BandRows(w), bb = BandRows(b);
    EXPECT_GE(wb.size(), 3u);
    EXPECT_EQ(wb, bb);
    EXPECT_EQ(After(w, "Вся пыль"), After(b, "All the dust"));
    EXPECT_FALSE(After(w, "Вся пыль").empty());
    if (c.inlet) {
        EXPECT_EQ(After(w, "Выброс   "), After(b, "Outlet "));
        EXPECT_FALSE(After(w, "Выброс   ").empty());
    }
    if (c.lab) {
        EXPECT_EQ(After(w, "r² прямой"), After(b, "r² of the line"));
        EXPECT_EQ(After(w, "Медиана, мкм"), After(b, "Fitted median, µm"));
        EXPECT_FALSE(After(w, "r² прямой").empty());
    }

    // The window's command prints the total the window shows.
    const std::vector<std::string> command = Command(w, "Все числа отчёта даёт команда");
    ASSERT_GT(command.size(), 28u);
    EXPECT_EQ(command.front(), "esp-batch");
    const runbatch::Result again = runbatch::RunBatch(std::vector<std::string>(command.begin() + 1, command.end()));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("Total efficiency:    " + form->Eeta->text().trimmed().toStdString()), std::string::npos)
        << again.out.substr(again.out.size() > 300 ? again.out.size() - 300 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowReport,
    ::testing::Values(
        Case{"typed",
             {{"median", "8"},
              {"sigma", "2.5"},
              {"field", "300"},
              {"length", "20"},
              {"kw", "0.7496"},
              {"max-diameter", "60"},
              {"step", "0.25"}}},
        Case{"limit",
             {{"median", "8"},
              {"sigma", "2.5"},
              {"field", "300"},
              {"length", "20"},
              {"max-diameter", "40"},
              {"step", "0.5"}},
             "12",
             "50"},
        Case{"lab", {{"field", "300"}, {"length", "20"}, {"max-diameter", "100"}, {"step", "0.5"}}, "12", "50", true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A Monte Carlo made in the Uncertainty dialog on the window's texts goes
// into the window's report: its summary, its picture, and a command line
// that, run, gives the probability and the percentiles the report shows.
TEST_F(WindowTest, ReportHoldsTheUncertaintyDialogsMonteCarlo) {
    Type(form->Edmax, "20");
    Type(form->Edelta, "0.5");
    Calculate();
    form->Uncertainty1->trigger();
    designwindow::UncertaintyDialog* dialog = form->UncertaintyDialog1;
    ASSERT_NE(dialog, nullptr);
    const auto row = [&](std::string_view name) -> designwindow::UncertaintyDialog::Row& {
        for (std::size_t i = 0; i < std::size(design::kVaryNames); ++i)
            if (design::kVaryNames[i] == name) return dialog->rows[i];
        return dialog->rows[0];
    };
    row("kw").kind->setCurrentIndex(1);  // uniform
    Type(row("kw").numbers[0], "0.4");
    Type(row("kw").numbers[1], "0.6");
    Type(dialog->Inlet, "5");
    Type(dialog->Limit, "4400");
    dialog->Samples->setValue(60);
    dialog->Seed->setValue(3);
    ASSERT_TRUE(RunToTheEnd(dialog));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("mc.pdf");
    const exports::Saved saved = form->SaveReportTo(pdf);
    ASSERT_FALSE(saved) << saved->reason.toStdString();
    const std::string w = reportpdf::PdfText(pdf, true);
    EXPECT_NE(w.find("Метод Монте-Карло"), std::string::npos) << w;
    EXPECT_NE(w.find("Выборок"), std::string::npos) << w;

    const std::vector<std::string> command = Command(w, "Все числа отчёта даёт команда");
    ASSERT_FALSE(command.empty());
    std::vector<std::string> args(command.begin() + 1, command.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "--vary"), args.end()) << w;
    args.insert(args.end(), {"--format", "json"});
    const runbatch::Result batch = runbatch::RunBatch(args);
    ASSERT_EQ(batch.status, 0) << batch.err;
    // The numbers as esp-batch writes them, taken from its JSON text.
    const auto number = [&](const char* pattern) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromUtf8(pattern)).match(QString::fromStdString(batch.out));
        return m.hasMatch() ? m.captured(1).toStdString() : std::string();
    };
    const std::string probability = number(R"("meets_probability": ([0-9.e+-]+))");
    const std::string median = number(R"("outlet": \{[^}]*"p50": ([0-9.e+-]+))");
    ASSERT_FALSE(probability.empty());
    EXPECT_EQ(After(w, "вероятность"), probability + ",") << w;
    EXPECT_NE(w.find("медиана " + median), std::string::npos) << median << "\n" << w;
    // The outlet row is the Monte Carlo's loading and limit.
    EXPECT_FALSE(After(w, "Выброс   ").empty()) << w;
}

// A Monte Carlo that draws the fit's own spread: the command names the file
// of the lab's points, which the window does not keep, and the report says
// so; with the points saved under that name it gives the report's numbers.
TEST_F(WindowTest, ReportOfTheFitsSpreadNamesTheLabsFile) {
    QTemporaryDir dir;
    const QString lab = dir.filePath("lab.csv");
    QFile file(lab);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLab);
    file.close();
    Type(form->Edmax, "20");
    Type(form->Edelta, "0.5");
    form->SizeAnalysis1->trigger();
    ASSERT_TRUE(form->SizeAnalysisDialog1->Open(lab));
    QTest::mouseClick(form->SizeAnalysisDialog1->UseButton, Qt::LeftButton);
    form->Uncertainty1->trigger();
    designwindow::UncertaintyDialog* dialog = form->UncertaintyDialog1;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->VaryFit->isEnabled());
    dialog->VaryFit->setChecked(true);
    Type(dialog->Inlet, "5");
    Type(dialog->Limit, "3667");
    dialog->Samples->setValue(40);
    dialog->Seed->setValue(5);
    ASSERT_TRUE(RunToTheEnd(dialog));

    const QString pdf = dir.filePath("fit.pdf");
    const exports::Saved saved = form->SaveReportTo(pdf);
    ASSERT_FALSE(saved) << saved->reason.toStdString();
    const std::string w = reportpdf::PdfText(pdf, true);
    EXPECT_NE(w.find("окно не хранит"), std::string::npos) << w;
    std::vector<std::string> args = Command(w, "Все числа отчёта даёт команда");
    ASSERT_FALSE(args.empty());
    args.erase(args.begin());
    const auto named = std::find(args.begin(), args.end(), "--size-analysis");
    ASSERT_NE(named, args.end()) << w;
    ASSERT_NE(named + 1, args.end());
    EXPECT_EQ(*(named + 1), "дисперсный-состав.csv");
    *(named + 1) = lab.toStdString();
    EXPECT_NE(std::find(args.begin(), args.end(), "fit"), args.end()) << w;
    args.insert(args.end(), {"--format", "json"});
    const runbatch::Result batch = runbatch::RunBatch(args);
    ASSERT_EQ(batch.status, 0) << batch.err;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"("meets_probability": ([0-9.e+-]+))"))
                                          .match(QString::fromStdString(batch.out));
    ASSERT_TRUE(m.hasMatch()) << batch.out;
    EXPECT_EQ(After(w, "вероятность"), m.captured(1).toStdString() + ",") << w;
}

// A file that cannot be written: the reason, and nothing left in its place.
TEST_F(WindowTest, ReportNotWrittenLeavesNothing) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder.pdf");
    for (const QString& path : {dir.filePath("missing/r.pdf"), dir.filePath("folder.pdf")}) {
        const exports::Saved saved = form->SaveReportTo(path);
        ASSERT_TRUE(saved) << path.toStdString();
        EXPECT_FALSE(saved->reason.isEmpty());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_EQ(QDir(dir.filePath("folder.pdf")).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

}  // namespace
