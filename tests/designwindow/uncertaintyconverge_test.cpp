// The uncertainty dialog's converged Monte Carlo against esp-batch --vary
// --converge run as a process on the same inputs, its refusals against
// esp-batch's, and its cancel.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designwindow/sizeanalysisdialog.h"
#include "designwindow/uncertaintydialog.h"
#include "tests/batch/runbatch.h"
#include "tests/mainwindow/windowfixture.h"

namespace {

// Drives the uncertainty dialog through its own widgets and holds its converged run against an
// esp-batch process given the same inputs. The helpers open the dialog, type a --vary
// specification into the matching row and wait for a run to end. One test compares numbers,
// settings and report text, one compares the refusals of both programs, and one cancels a run. The
// fields must be filled before RunButton is clicked, and the results are read only after Running()
// has turned false.
class ConvergedUncertainty : public WindowTest {
protected:
    // Goes through the menu action as a user would, then hands back the form's pointer. Callers
    // assert that it is not null before using it.
    designwindow::UncertaintyDialog* Open() {
        form->Uncertainty1->trigger();
        return form->UncertaintyDialog1;
    }
    // Relies on dialog->rows standing in the same order as design::kVaryNames, since the index
    // found in one is used in the other. An unknown name fails the test but still returns the
    // first row, because a reference has to refer to something.
    static designwindow::UncertaintyDialog::Row& RowOf(designwindow::UncertaintyDialog* dialog, std::string_view name) {
        for (std::size_t i = 0; i < std::size(design::kVaryNames); ++i)
            if (design::kVaryNames[i] == name) return dialog->rows[i];
        ADD_FAILURE() << "no row " << name;
        return dialog->rows[0];
    }
    // NAME=KIND:A:B[:C] as --vary writes it, typed into the row.
    static void Vary(designwindow::UncertaintyDialog* dialog, const std::string& vary) {
        // Cuts at the first '=': "kw=uniform:0.4:0.6" gives the name "kw" and the parts "uniform",
        // "0.4" and "0.6".
        const std::string name = vary.substr(0, vary.find('='));
        const QStringList parts = QString::fromStdString(vary.substr(vary.find('=') + 1)).split(u':');
        designwindow::UncertaintyDialog::Row& r = RowOf(dialog, name);
        // The numbers follow the order of the kind list, where index 0 is what the refusal test
        // selects to clear a row. Any word other than uniform or normal selects 3, so a misspelt
        // kind is not reported here.
        r.kind->setCurrentIndex(parts[0] == "uniform" ? 1 : parts[0] == "normal" ? 2 : 3);
        // Part 0 is the kind, so the numbers start one place lower: 0.4 goes to numbers[0] and 0.6
        // to numbers[1].
        for (qsizetype k = 1; k < parts.size(); ++k)
            Type(r.numbers[static_cast<std::size_t>(k - 1)], parts[k].toStdString().c_str());
    }
    static void Wait(designwindow::UncertaintyDialog* dialog) {
        // qWait keeps the event loop turning, so the dialog can take in the end of its run. The
        // count bounds the wait at a little over half an hour, and running out is silent, which is
        // why callers check Running() afterwards.
        for (int i = 0; i < 1000000 && dialog->Running(); ++i) QTest::qWait(2);
    }
};

// kw uniform 0.4 to 0.6, 50 samples of seed 3, inlet 10 g/m³ and limit
// 900 mg/m³, converged: every number of the summary, the settings and the
// bounds are esp-batch's.
TEST_F(ConvergedUncertainty, GivesWhatEspBatchVaryConvergeGives) {
    designwindow::UncertaintyDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Converge->text().toStdString(), "Подобрать dmax, шаг и точность (сходимость)");
    EXPECT_FALSE(dialog->Converge->isChecked()) << "a plain Monte Carlo unless asked";
    Vary(dialog, "kw=uniform:0.4:0.6");
    Type(dialog->Inlet, "10");
    Type(dialog->Limit, "900");
    dialog->Samples->setValue(50);
    dialog->Seed->setValue(3);
    dialog->Converge->setChecked(true);
    // A click on a disabled button does nothing, so the test stops here and prints the dialog's
    // own complaint.
    ASSERT_TRUE(dialog->RunButton->isEnabled()) << dialog->LoadingProblem->text().toStdString();
    QTest::mouseClick(dialog->RunButton, Qt::LeftButton);
    Wait(dialog);
    ASSERT_FALSE(dialog->Running());
    // Both optionals are checked before the references below are taken from them. On failure the
    // status text tells why the run gave no summary.
    ASSERT_TRUE(dialog->Summary().has_value()) << dialog->Status->text().toStdString();
    ASSERT_TRUE(dialog->LastConverged().has_value());
    const design::UncertaintySummary& s = *dialog->Summary();
    const design::ConvergedSamples& c = *dialog->LastConverged();

    const runbatch::Result batch =
        runbatch::RunBatch({"--vary", "kw=uniform:0.4:0.6", "--samples", "50", "--seed", "3", "--inlet", "10",
                            "--limit", "900", "--converge", "--format", "json"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    const QJsonObject u = runbatch::Json(batch)["uncertainty"].toObject();
    const QJsonObject conv = u["converged"].toObject();
    ASSERT_FALSE(conv.isEmpty()) << batch.out;

    // Each statistic as JSON holds it: six significant digits.
    const auto six = [](double v) { return std::stod(design::StatisticText(v)); };
    const QJsonObject total = u["total"].toObject(), outlet = u["outlet"].toObject();
    // Values passed through six() are rounded the way the JSON rounds them, while the nominal
    // results and bounds are compared unrounded. The dialog counts samples from 0 and esp-batch
    // from 1, hence the + 1: index 0 is sample 1.
    const struct {
        const char* what;
        double mine;
        QJsonValue batch;
    } statistics[] = {
        {"probability", six(s.probability), u["meets_probability"]},
        {"interval low", six(s.interval.low), u["meets_interval"].toArray()[0]},
        {"interval high", six(s.interval.high), u["meets_interval"].toArray()[1]},
        {"total mean", six(s.total->mean), total["mean"]},
        {"total sd", six(s.total->sd), total["sd"]},
        {"total 5 %", six(s.total->p5), total["p5"]},
        {"total 50 %", six(s.total->p50), total["p50"]},
        {"total 95 %", six(s.total->p95), total["p95"]},
        {"outlet mean", six(s.outlet->mean), outlet["mean"]},
        {"outlet 5 %", six(s.outlet->p5), outlet["p5"]},
        {"outlet 95 %", six(s.outlet->p95), outlet["p95"]},
        {"nominal total", *s.nominalTotal, u["nominal_total"]},
        {"nominal outlet", *s.nominalOutlet, u["nominal_outlet"]},
        {"meeting", static_cast<double>(s.tally.meeting), u["meets_count"]},
        {"completed", static_cast<double>(s.count - s.tally.unfinished), u["completed"]},
        {"nominal bound", c.nominalBound, conv["nominal_bound"]},
        {"extremes bound", *c.extremesBound, conv["extremes_bound"]},
        {"bound", c.Bound(), conv["bound"]},
        {"lowest sample", static_cast<double>(*c.lowest + 1), conv["lowest_sample"]},
        {"highest sample", static_cast<double>(*c.highest + 1), conv["highest_sample"]},
        {"reruns", static_cast<double>(c.reruns), conv["reruns"]},
    };
    for (const auto& st : statistics) {
        SCOPED_TRACE(st.what);
        ASSERT_TRUE(st.batch.isDouble()) << batch.out;
        EXPECT_EQ(st.mine, st.batch.toDouble());
    }
    // The settings are compared as text, so they must be spelled alike and not merely be equal as
    // numbers.
    EXPECT_EQ(c.settings.maxDiameter, runbatch::Text(conv["max_diameter"]));
    EXPECT_EQ(c.settings.step, runbatch::Text(conv["step"]));
    EXPECT_EQ(c.settings.tolerance, runbatch::Text(conv["tolerance"]));
    const QJsonArray sensitivity = u["sensitivity"].toArray();
    // Equal sizes are required before the loop, which indexes both lists together and so also
    // checks their order.
    ASSERT_EQ(s.swings.size(), static_cast<std::size_t>(sensitivity.size()));
    for (std::size_t i = 0; i < s.swings.size(); ++i) {
        const QJsonObject b = sensitivity[static_cast<int>(i)].toObject();
        EXPECT_EQ(s.swings[i].name, runbatch::Text(b["name"]));
        // Only the swing is rounded in the JSON; the totals at both ends are compared as they are.
        EXPECT_EQ(six(s.swings[i].swing), b["swing"].toDouble());
        EXPECT_EQ(s.swings[i].low.trial.etaTotal, b["total_low"].toDouble());
        EXPECT_EQ(s.swings[i].high.trial.etaTotal, b["total_high"].toDouble());
    }

    // The report says the settings and the bounds in Russian, and no option.
    const std::string report = dialog->ResultText->toPlainText().toStdString();
    // Built from esp-batch's values, so the report is checked against the other process and not
    // against the dialog's own result.
    const std::string settings = "dmax " + runbatch::Text(conv["max_diameter"]) + ", шаг " +
                                 runbatch::Text(conv["step"]) + ", погрешность " + runbatch::Text(conv["tolerance"]);
    EXPECT_NE(report.find("Настройки по сходимости: " + settings + "; граница погрешности "), std::string::npos)
        << report;
    EXPECT_NE(report.find(" на крайних выборках (" + std::to_string(conv["lowest_sample"].toInt()) + " и " +
                          std::to_string(conv["highest_sample"].toInt())),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("вероятность " + design::StatisticText(s.probability)), std::string::npos) << report;
    // Every option starts with two dashes, so their absence shows that no command-line wording
    // reached the report.
    EXPECT_EQ(report.find("--"), std::string::npos) << report;
    EXPECT_EQ(dialog->Status->text().toStdString(), "Готово.");
}

// With converge asked, a combination esp-batch refuses shows its message
// in Russian beside the fields and runs nothing, and esp-batch refuses it
// with its own sentence.
TEST_F(ConvergedUncertainty, RefusesWhatEspBatchRefuses) {
    struct Case {
        const char* name;
        const char* vary;  // NAME=KIND:...
        const char* inlet;
        const char* limit;
        bool fit;
        const char* russian;  // the whole message beside the fields
        const char* english;  // the first line of esp-batch's standard error
    };
    const Case cases[] = {
        {"inlet varied without an inlet", "inlet=uniform:4:6", "", "", false,
         "Для разброса запыленности задайте входную запыленность.",
         "esp-batch: --vary inlet needs --inlet, the nominal loading"},
        {"inlet drawn above 1e6", "inlet=uniform:1:2e6", "5", "", false,
         "Распределение запыленности доходит до 1999999.9999999998 г/м³, а запыленность не больше 1e6.",
         "esp-batch: --vary inlet draws loadings up to 1999999.9999999998 g/m³, above the 1e6 an inlet may be, from "
         "'uniform:1:2e6'"},
        {"limit without an inlet", "kw=uniform:0.4:0.6", "", "900", false, "Для предела нужна входная запыленность.",
         "esp-batch: --limit needs --inlet, the loading the outlet is reckoned from"},
        {"limit no cleaning needs", "kw=uniform:0.4:0.6", "10", "20000", false,
         "Предел не ниже выброса без очистки (1000 × запыленность): проверять нечего.",
         "esp-batch: --limit 20000 is at or above 1000 x --inlet 10 = 10000 mg/m³: the outlet, 1000 x inlet x (1 - "
         "total), can never exceed it, so no cleaning is needed; check the units (inlet in g/m³, limit in mg/m³)"},
        {"median with the fit", "median=uniform:5:9", "", "", true,
         "Погрешность подбора уже задаёт медиану и sigma: уберите распределение медианы.",
         "esp-batch: --vary fit draws the median and sigma: leave out --vary median"},
        {"sigma with the fit", "sigma=normal:2.3:0.1", "", "", true,
         "Погрешность подбора уже задаёт медиану и sigma: уберите распределение sigma.",
         "esp-batch: --vary fit draws the median and sigma: leave out --vary sigma"},
    };
    // The same two columns serve both programs: tabs for pasting into the dialog, semicolons for
    // the file esp-batch reads.
    const QString lab = QStringLiteral("0.5\t0\n1\t0.8\n2\t5.9\n5\t31.8\n10\t64.2\n20\t88.6\n60\t100\n");
    QTemporaryDir dir;
    const QString labFile = dir.filePath("lab.csv");
    QFile file(labFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString(lab).replace(u'\t', u';').toUtf8());
    // Closing writes out what is still buffered, so the separate process finds the whole file.
    file.close();
    form->SizeAnalysis1->trigger();
    form->SizeAnalysisDialog1->Paste(lab);
    // The last two cases tick VaryFit, so a fit has to exist before the uncertainty dialog is
    // used.
    ASSERT_TRUE(form->SizeAnalysisDialog1->Fit().has_value());
    designwindow::UncertaintyDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One dialog serves all the cases and Vary sets a single row, so a distribution left from
        // the case before could bring up another message.
        for (designwindow::UncertaintyDialog::Row& r : dialog->rows) r.kind->setCurrentIndex(0);
        Type(dialog->Inlet, c.inlet);
        Type(dialog->Limit, c.limit);
        dialog->VaryFit->setChecked(c.fit);
        dialog->Converge->setChecked(true);
        Vary(dialog, c.vary);
        // isVisibleTo asks whether the label would show whenever the dialog does, so the answer
        // does not depend on the dialog being on screen.
        EXPECT_TRUE(dialog->LoadingProblem->isVisibleTo(dialog));
        EXPECT_EQ(dialog->LoadingProblem->text().toStdString(), c.russian);
        EXPECT_FALSE(dialog->RunButton->isEnabled());
        // Clicked although disabled, to prove that no run starts and no summary appears.
        QTest::mouseClick(dialog->RunButton, Qt::LeftButton);
        EXPECT_FALSE(dialog->Running());
        EXPECT_FALSE(dialog->Summary().has_value());

        std::vector<std::string> args{"--vary", c.vary, "--samples", "3", "--converge"};
        // Tests the first character: an empty string leaves the option out altogether, matching
        // the blank field in the dialog.
        if (*c.inlet) args.insert(args.end(), {"--inlet", c.inlet});
        if (*c.limit) args.insert(args.end(), {"--limit", c.limit});
        // The fit is a second --vary beside the case's own, which is the combination being
        // refused.
        if (c.fit) args.insert(args.end(), {"--vary", "fit", "--size-analysis", labFile.toStdString()});
        const runbatch::Result batch = runbatch::RunBatch(args);
        EXPECT_EQ(batch.status, 2);
        // Without a line break find gives npos, and substr then takes the whole text.
        EXPECT_EQ(batch.err.substr(0, batch.err.find('\n')), c.english);
    }
}

// Cancel stops a converged Monte Carlo, whether still converging or running
// its samples: nothing is shown as its summary.
TEST_F(ConvergedUncertainty, CancelStopsIt) {
    designwindow::UncertaintyDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Vary(dialog, "kw=uniform:0.4:0.6");
    // Enough samples that the run should still be going when Cancel is clicked.
    dialog->Samples->setValue(1000000);
    dialog->Converge->setChecked(true);
    QTest::mouseClick(dialog->RunButton, Qt::LeftButton);
    // Without a run under way the checks after Cancel would prove nothing.
    ASSERT_TRUE(dialog->Running());
    // The choice is locked while a run goes on, and the last check sees it released.
    EXPECT_FALSE(dialog->Converge->isEnabled());
    QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
    // Cancel need not take effect at once, so the end of the run is awaited before the results are
    // looked at.
    Wait(dialog);
    ASSERT_FALSE(dialog->Running());
    EXPECT_FALSE(dialog->Summary().has_value());
    // The converged settings are withheld along with the summary, so no half of a cancelled run
    // remains to be read.
    EXPECT_FALSE(dialog->LastConverged().has_value());
    EXPECT_EQ(dialog->Status->text().toStdString(), "Расчет прерван.");
    EXPECT_TRUE(dialog->RunButton->isEnabled());
    EXPECT_TRUE(dialog->Converge->isEnabled());
}

}  // namespace
