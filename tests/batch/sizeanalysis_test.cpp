// --size-analysis end to end: the fit is told, then the run is the one the
// fitted texts give when typed.

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using namespace runbatch;

const std::string kReport =
    "Size analysis lab.csv: shares read as percent, 6 points used, 2 left out with a share of 0 or 100 % "
    "(lines 2, 9)\n"
    "Fitted log-normal: median 6.66342 µm (Edmed), sigma 2.89557 (Esigma)\n"
    "Fit: r2 0.998141, largest deviation in share 0.0287055\n"
    "95 % intervals: median 6.15429 to 7.21466 µm, sigma 2.7267 to 3.09854\n";

// Gives each test a temporary folder that is also the program's working directory. Files are
// therefore named by bare name, and the messages show "lab.csv" without a folder that changes from
// run to run.
class SizeAnalysisRun : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Writes the file into the test's folder; the program runs there.
    std::string Write(const std::string& name, const std::string& text) {
        // Opened without the Text flag, so a byte order mark and CRLF line ends reach the disk as
        // given. The file closes when this function returns, before the program is started.
        QFile file(dir_.filePath(QString::fromStdString(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return name;
    }

    Result RunInFolder(const std::vector<std::string>& args) {
        return RunBatch(args, QProcessEnvironment::systemEnvironment(), dir_.path());
    }

private:
    QTemporaryDir dir_;
};

// Shared by the fitted and the typed runs, so that they differ in nothing but where median and
// sigma come from.
const std::vector<std::string> kSweep = {"--max-diameter", "50", "--step", "5"};

TEST_F(SizeAnalysisRun, EveryFormatTellsTheFitAndRunsTheFittedTexts) {
    const std::vector<std::string> fitted = With({"--size-analysis", Write("lab.csv", kLabTable)}, kSweep);
    const std::vector<std::string> typed = With({"--median", "6.66342", "--sigma", "2.89557"}, kSweep);

    const Result table = RunInFolder(fitted);
    const Result typedTable = RunInFolder(typed);
    ASSERT_EQ(table.status, 0) << table.err;
    // kReport already ends its last line, so the added line end is a blank line between the fit
    // and the table.
    EXPECT_EQ(table.out, kReport + "\n" + typedTable.out);
    EXPECT_EQ(Unwarned(table.err), "");

    const Result csv = RunInFolder(With(fitted, {"--format", "csv"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, RunInFolder(With(typed, {"--format", "csv"})).out);
    // In CSV the fit goes to standard error, which leaves standard output the same bytes as the
    // typed run's.
    EXPECT_EQ(Unwarned(csv.err), kReport);

    const Result json = RunInFolder(With(fitted, {"--format", "json"}));
    ASSERT_EQ(json.status, 0) << json.err;
    const std::string typedJson = RunInFolder(With(typed, {"--format", "json"})).out;
    // The fit comes first, on a line of its own; the run's own fields follow unchanged.
    ASSERT_TRUE(json.out.starts_with("{\n  \"fit\": {")) << json.out;
    // The output opens with "{" and a line end at index 1, so the search from 2 finds the end of
    // the fit's line. What follows, with "{" put back in front, must be the typed run's whole
    // output.
    const std::size_t fitEnd = json.out.find('\n', 2);
    EXPECT_EQ("{" + json.out.substr(fitEnd), typedJson);

    const QJsonObject fit = Json(json)["fit"].toObject();
    // The fit's numbers carry more digits than the texts the run uses: 6.66341614393 here is
    // "6.66342" in median_text below, the very text typed above.
    EXPECT_NEAR(fit["median"].toDouble(), 6.66341614393, 1e-10);
    EXPECT_NEAR(fit["sigma"].toDouble(), 2.89557096107, 1e-10);
    EXPECT_NEAR(fit["r2"].toDouble(), 0.998141334445, 1e-11);
    EXPECT_NEAR(fit["max_deviation"].toDouble(), 0.0287055357056, 1e-11);
    EXPECT_EQ(fit["points_used"].toInt(), 6);
    EXPECT_EQ(fit["points_left_out"].toInt(), 2);
    EXPECT_EQ(fit["left_out_lines"].toArray(), QJsonArray({2, 9}));
    EXPECT_EQ(Text(fit["share_unit"]), "percent");
    EXPECT_EQ(Text(fit["median_text"]), "6.66342");
    EXPECT_EQ(Text(fit["sigma_text"]), "2.89557");
}

TEST_F(SizeAnalysisRun, ASpreadsheetsDecimalCommaExportRunsAsThePointTable) {
    // The byte order mark is a literal of its own because a hex escape takes every hex digit after
    // it: joined to the next text, \xBF would swallow the D of "Diameter".
    const std::string export_ =
        "\xEF\xBB\xBF"
        "Diameter, um;Cumulative undersize, %\r\n0,5;0 %;\r\n1;4,2 %;\r\n2;12,8 %;\r\n"
        "5;38,5 %;\r\n10;62,0 %;\r\n20;84,1 %;\r\n50;97,6 %;\r\n100;100 %;\r\n";
    const Result r = RunInFolder(With({"--size-analysis", Write("lab.csv", export_)}, kSweep));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kReport + "\n" + RunInFolder(With({"--median", "6.66342", "--sigma", "2.89557"}, kSweep)).out);
}

TEST_F(SizeAnalysisRun, FractionsAndNothingLeftOut) {
    // None of the three shares is 0 or 1, so the first line ends right after the points used, with
    // no clause on points left out.
    const Result r = RunInFolder({"--size-analysis", Write("sieve.txt", "1 0.2\n3 0.5\n9 0.8\n")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("Size analysis sieve.txt: shares read as fractions, 3 points used\n")) << r.out;
}

TEST_F(SizeAnalysisRun, ABadFileEndsTheProgramBeforeTheRun) {
    struct Case {
        std::string text;
        std::string message;  // after "esp-batch: bad.csv: "
    };
    const Case cases[] = {
        {"d,R\n1,0.1\n2,O.4\n", "line 3: the share 'O.4' is not a number (the decimal separator is the point)"},
        {"1,10\n2,45\n3,40\n",
         "line 3: the share '40' is below '45' on line 2: cumulative shares must not fall as the "
         "diameter grows"},
        {"1,0\n2,0,5\n",
         "line 2: 2 columns expected (the diameter and the share), found 3 (in a comma-separated "
         "file the point is the only decimal separator; separate the columns with semicolons to write "
         "decimal commas)"},
        {"", "the file holds no data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = RunInFolder({"--size-analysis", Write("bad.csv", c.text), "--format", "json"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // The whole of standard error is compared, so a fault in the file brings no hint to try
        // --help, unlike a usage error.
        EXPECT_EQ(r.err, "esp-batch: bad.csv: " + c.message + "\n");
    }
    // "." is the run's own folder, a path that exists but is no file. The reason after the path is
    // left open here.
    for (const char* path : {"missing.csv", "."}) {
        const Result r = RunInFolder({"--size-analysis", path});
        EXPECT_EQ(r.status, 2) << path;
        EXPECT_EQ(r.out, "") << path;
        EXPECT_TRUE(r.err.starts_with("esp-batch: " + std::string(path) + ": ")) << r.err;
    }
}

}  // namespace
