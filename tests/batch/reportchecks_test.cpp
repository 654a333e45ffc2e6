// The report's numbers worked out another way: each band's share from the
// log-normal's own erfc between the step ends its band holds, where steps'
// middles fall on band edges; the row of all the dust against the run's
// total over M, with a tail beyond dmax large enough to tell M from the
// counted share; and the command line the report names, given to a POSIX
// shell, reading back as the very arguments of the run.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/reportpdf.h"
#include "tests/batch/runbatch.h"

namespace {

using runbatch::Json;
using runbatch::kM;
using runbatch::Result;

// The log-normal's share of all the dust below d, as the program's density describes it.
double Below(double d, double median, double sigma) {
    if (d <= 0) return 0;
    return kM * 0.5 * std::erfc(-std::log(d / median) / std::log(sigma) / std::sqrt(2.0));
}

class ReportChecks : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    Result RunInFolder(const std::vector<std::string>& args) {
        return runbatch::RunBatch(args, QProcessEnvironment::systemEnvironment(), dir_.path());
    }
    QTemporaryDir dir_;
};

// A step belongs to the band that holds its middle, d - delta/2, the band's
// lower edge included. Each band's expected dust is written out by hand as
// the step ends (from, to] of the steps whose middles it holds; the share is
// then the log-normal's between them.
TEST_F(ReportChecks, BandSharesAreTheDustBetweenTheStepsWhoseMiddlesTheyHold) {
    struct Band {
        double low, high;
        double from, to;  // from == to: no step's middle lies in the band
    };
    struct Case {
        const char* step;
        const char* dmax;
        std::vector<Band> bands;
    };
    const std::vector<Case> cases = {
        // Middles 0.1, 0.3, 0.5, ...: the first step's middle is the edge 0.1,
        // the third's the edge 0.5. Fifty steps of 0.2 add up to a hair below
        // 10, so the sweep takes a 51st to 10.2, which the last band holds.
        {"0.2",
         "10",
         {{0, 0.1, 0, 0},
          {0.1, 0.2, 0, 0.2},
          {0.2, 0.5, 0.2, 0.4},
          {0.5, 1, 0.4, 1},
          {1, 2, 1, 2},
          {2, 5, 2, 5},
          {5, 10, 5, 10.2}}},
        // Middles 0.5, 1.5, ...: the first on the edge 0.5.
        {"1",
         "10",
         {{0, 0.1, 0, 0},
          {0.1, 0.2, 0, 0},
          {0.2, 0.5, 0, 0},
          {0.5, 1, 0, 1},
          {1, 2, 1, 2},
          {2, 5, 2, 5},
          {5, 10, 5, 10}}},
        // Middles 1, 3, 5, ...: on the edges 1 and 5.
        {"2",
         "20",
         {{0, 0.1, 0, 0},
          {0.1, 0.2, 0, 0},
          {0.2, 0.5, 0, 0},
          {0.5, 1, 0, 0},
          {1, 2, 0, 2},
          {2, 5, 2, 4},
          {5, 10, 4, 10},
          {10, 20, 10, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("step ") + c.step + ", dmax " + c.dmax);
        // The finest integral tolerance, so that a share holds its six printed digits.
        const Result r =
            RunInFolder({"--step", c.step, "--max-diameter", c.dmax, "--tolerance", "1", "--report", "r.pdf"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<reportpdf::BandRow> bands = reportpdf::Bands(reportpdf::PdfText(Path("r.pdf"), true));
        ASSERT_EQ(bands.size(), c.bands.size());
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const Band& e = c.bands[i];
            EXPECT_EQ(bands[i].low, e.low);
            EXPECT_EQ(bands[i].high, e.high);
            const double share = Below(e.to, 2, 2) - Below(e.from, 2, 2);
            EXPECT_NEAR(bands[i].share, share, 2e-5 * share + 1e-12) << e.low << " to " << e.high;
        }
    }
}

// The row of all the dust: the share M the density describes, the run's
// total over M as its mean efficiency (not the total over the counted
// share), the penetration M - total let through and the outlet of the run.
// dmax 10 leaves about 1 % of the dust beyond, so the two means differ in
// the third digit.
TEST_F(ReportChecks, AllTheDustRowIsTheRunsTotalOverTheWholeDust) {
    struct Case {
        std::vector<std::string> args;
        double inlet;
    };
    const std::vector<Case> cases = {
        {{"--max-diameter", "10", "--step", "0.1", "--inlet", "10"}, 10},
        {{"--median", "8", "--sigma", "2.5", "--field", "300", "--length", "20", "--max-diameter", "20", "--step",
          "0.25", "--inlet", "12"},
         12},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "json", "--report", "r.pdf"});
        const Result r = RunInFolder(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const double total = Json(r)["total_value"].toDouble();
        const std::vector<double> all = reportpdf::RowNumbers(reportpdf::PdfText(Path("r.pdf"), true), "All the dust");
        ASSERT_EQ(all.size(), 4u);
        EXPECT_NEAR(all[0], kM, 1e-5);
        EXPECT_NEAR(all[1], total / kM, 1e-5 * total) << "the mean efficiency of all the dust is the total over M";
        EXPECT_NEAR(all[2], kM - total, 1e-5 * (kM - total));
        const double outlet = 1000 * c.inlet * (1 - total / kM);
        EXPECT_NEAR(all[3], outlet, 1e-5 * outlet);
    }
}

// The command the report names, run by sh and by bash, gives the program
// exactly the arguments of the run: a file name with an apostrophe, blanks,
// a dollar, quotes, a backslash and Cyrillic letters, and an empty text.
TEST_F(ReportChecks, CommandLineReadsBackThroughAShellAsTheSameArguments) {
    const char* const lab = "d,share\n1,10\n2,40\n5,80\n10,95\n";
    const std::vector<std::vector<std::string>> cases = {
        {"--size-analysis", "lab's sizes.csv", "--max-diameter", "20", "--step", "0.5"},
        {"--size-analysis", "пыль $HOME \"x\" a\\b `id` *.csv", "--as-typed", "--kw", "", "--max-diameter", "20",
         "--step", "0.5"},
    };
    // In the shell's path, an esp-batch that prints each argument it is given, ended by a NUL.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("bin")));
    QFile stand(Path(QStringLiteral("bin/esp-batch")));
    ASSERT_TRUE(stand.open(QIODevice::WriteOnly));
    stand.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done\n");
    stand.close();
    stand.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[1]);
        QFile file(Path(QString::fromStdString(args[1])));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lab);
        file.close();
        std::vector<std::string> reported = args;
        reported.insert(reported.end(), {"--report", "r.pdf"});
        const Result r = RunInFolder(reported);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string command = reportpdf::CommandLine(reportpdf::PdfText(Path("r.pdf")));
        ASSERT_TRUE(command.starts_with("esp-batch ")) << command;
        for (const char* shell : {"sh", "bash"}) {
            QProcess p;
            p.setWorkingDirectory(dir_.path());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PATH"), Path(QStringLiteral("bin")) + u':' + env.value(QStringLiteral("PATH")));
            p.setProcessEnvironment(env);
            p.start(QString::fromUtf8(shell), {QStringLiteral("-c"), QString::fromStdString(command)});
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << shell << ": " << p.readAllStandardError().toStdString();
            const std::string out = p.readAllStandardOutput().toStdString();
            std::vector<std::string> back;
            for (std::size_t from = 0, at; (at = out.find('\0', from)) != std::string::npos; from = at + 1)
                back.push_back(out.substr(from, at - from));
            EXPECT_EQ(back, args) << shell << " reads " << command;
        }
    }
}

}  // namespace
