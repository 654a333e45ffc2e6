// esp-batch at its edges: each case its least command line, the status it
// must exit with and a piece of the message it must give; no output holds
// nan or inf where a number stands, and JSON parses.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using namespace runbatch;

using Files = std::vector<std::pair<std::string, std::string>>;

// A folder of the case's files; esp-batch runs in it.
class Folder {
public:
    explicit Folder(const Files& files) {
        EXPECT_TRUE(dir_.isValid());
        for (const auto& [name, text] : files) Write(name, text);
    }
    void Write(const std::string& name, const std::string& text) {
        QFile file(dir_.filePath(QString::fromStdString(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    Result RunInFolder(const std::vector<std::string>& args) const {
        return RunBatch(args, QProcessEnvironment::systemEnvironment(), dir_.path());
    }
    void MakeFolder(const std::string& name) { EXPECT_TRUE(QDir(dir_.path()).mkdir(QString::fromStdString(name))); }

private:
    QTemporaryDir dir_;
};

// nan or inf where a number would stand: "nan", "-nan", "inf", "-inf" as a
// word of their own (not "information").
bool HasNonFiniteNumber(const std::string& text) {
    static const std::regex word("(^|[^A-Za-z_])[-+]?(nan|inf|infinity)([^A-Za-z_]|$)", std::regex::icase);
    return std::regex_search(text, word);
}

void ExpectCleanOutput(const Result& r, const std::vector<std::string>& args) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_FALSE(HasNonFiniteNumber(r.out)) << shown << "\n" << r.out;
    EXPECT_FALSE(HasNonFiniteNumber(r.err)) << shown << "\n" << r.err;
    EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << shown << "\n" << r.err;
}

bool AsksJson(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--format" && args[i + 1] == "json") return true;
    return false;
}

bool IsStudy(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--study") return true;
    return false;
}

// JSON Lines for a study, one document otherwise.
void ExpectJsonParses(const Result& r, const std::vector<std::string>& args) {
    if (!AsksJson(args) || r.out.empty()) return;
    if (!IsStudy(args)) {
        Json(r);
        return;
    }
    for (const std::string& line : Lines(r.out)) {
        QJsonParseError error;
        QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    }
}

TEST(Edges, EachCaseExitsWithItsStatusAndMessage) {
    struct Case {
        std::vector<std::string> args;
        Files files;
        int status;
        std::string message;  // a piece of standard error
    };
    const std::string sweep = "--max-diameter";
    const Case cases[] = {
        // A folder for a study or a size analysis.
        {{"--study", "folder"}, {}, 2, "esp-batch: folder: Is a directory"},
        {{"--size-analysis", "folder"}, {}, 2, "Is a directory"},
        {{"--vary", "kw=uniform:0.4:0.6", "--samples", "3", "--summarize", "folder"},
         {},
         2,
         "esp-batch: folder: Is a directory"},
        // Tolerances below what the sums resolve.
        {{"--converge", "--converge-tolerance", "1e-12", "--format", "json"},
         {},
         2,
         "esp-batch: --converge-tolerance takes a number from 1e-9 and below 1, such as 0.01, not '1e-12'"},
        {{"--study", "s.csv", "--converge", "--converge-tolerance", "9.9e-10", "--format", "json"},
         {{"s.csv", "median\n2\n"}},
         2,
         "--converge-tolerance takes a number from 1e-9"},
        // Loadings whose outlet cannot be finite.
        {{"--inlet", "1e306", "--limit", "50"},
         {},
         2,
         "esp-batch: --inlet takes the loading in g/m³, a number above 0 and at most 1e6 such as 12, not '1e306'"},
        {{"--inlet", "1000001", "--format", "json"}, {}, 2, "at most 1e6"},
        {{"--study", "s.csv", "--format", "json", "--max-diameter", "20", "--step", "0.5"},
         {{"s.csv", "median,inlet\n2,1e306\n"}},
         6,
         "line 2: the inlet '1e306' is not a number above 0 and at most 1e6 (g/m³); the line does not run"},
        // Draws that overflow.
        {{"--vary", "kw=uniform:-1e308:1e308"},
         {},
         2,
         "--vary kw takes uniform:LOW:HIGH with numbers of at most 1e300 in size ('-1e308' is larger)"},
        {{"--vary", "inlet=uniform:1e300:1e308", "--inlet", "12"}, {}, 2, "numbers of at most 1e300 in size"},
        {{"--vary", "inlet=uniform:1e6:1e300", "--inlet", "12"}, {}, 2, "--vary inlet draws loadings up to"},
        {{"--vary", "inlet=normal:9e5:1e5", "--inlet", "12"}, {}, 2, "above the 1e6 an inlet may be"},
        {{"--vary", "length=triangular:1:2:1e301"}, {}, 2, "at most 1e300 in size ('1e301' is larger)"},
        // Studies that are none.
        {{"--study", "/dev/null"}, {}, 2, "esp-batch: /dev/null: the study is empty"},
        {{"--study", "empty.csv"}, {{"empty.csv", ""}}, 2, "esp-batch: empty.csv: the study is empty"},
        {{"--study", "bom.csv"}, {{"bom.csv", "\xEF\xBB\xBF"}}, 2, "esp-batch: bom.csv: the study is empty"},
        {{"--study", "blank.csv"},
         {{"blank.csv", "\n\n"}},
         2,
         "esp-batch: blank.csv: the study is empty: a header line of input option names is expected"},
        {{"--study", "unknown.csv"},
         {{"unknown.csv", "\nmedian,colour\n2,red\n"}},
         2,
         "esp-batch: unknown.csv: line 2: unknown column 'colour'"},
        {{"--study", "fitted.csv", "--size-analysis", "lab.csv"},
         {{"fitted.csv", "median,length\n3,15\n"}, {"lab.csv", kLabTable}},
         2,
         "line 1: the column 'median' is given by --size-analysis"},
        {{"--study", "fitted.csv", "--size-analysis", "lab.csv", "--format", "json"},
         {{"fitted.csv", "length,sigma\n15,2\n"}, {"lab.csv", kLabTable}},
         2,
         "the column 'sigma' is given by --size-analysis"},
        {{"--median", "3", "--size-analysis", "lab.csv"}, {{"lab.csv", kLabTable}}, 2, "leave out --median"},
        // A step of 0.
        {{"--step", "0"}, {}, 2, "esp-batch: --step"},
        // A comma file's decimal comma, which the spreadsheet kind would give back with a point.
        {{"--study", "c.csv", "--format", "csv-decimal-comma", "--as-typed", sweep, "20"},
         {{"c.csv", "median,length\n2,\"2,47\"\n"}},
         6,
         "line 2: '2,47' has a decimal comma, but in a comma-separated file the point is the only decimal "
         "separator"},
    };
    for (const Case& c : cases) {
        Folder folder(c.files);
        folder.MakeFolder("folder");
        const Result r = folder.RunInFolder(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, c.status) << shown << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
        ExpectCleanOutput(r, c.args);
        ExpectJsonParses(r, c.args);
    }
}

// The fault the window shows for a step of 0, as typed: the program's own prefix before it.
TEST(Edges, AsTypedStepZeroIsTheProgramsMessage) {
    const Result r = RunBatch({"--as-typed", "--step", "0"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("esp-batch: Floating point division by zero."), std::string::npos) << r.err;
    for (const std::string& line : Lines(r.err)) EXPECT_TRUE(line.starts_with("esp-batch: ")) << line;
    ExpectCleanOutput(r, {});
}

// The largest loading read gives a finite outlet: 1000 x inlet x (1 - total / M).
TEST(Edges, TheLargestInletGivesAFiniteOutlet) {
    const std::vector<std::string> args = {"--inlet", "1e6", "--limit", "50", "--format", "json"};
    const Result r = RunBatch(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const QJsonObject j = Json(r);
    ASSERT_TRUE(j["outlet"].isDouble()) << r.out;
    const double total = j["total_value"].toDouble();
    const double described = std::sqrt(2 * 3.14159265358979323846 / 6.2832);
    EXPECT_NEAR(j["outlet"].toDouble(), 1e9 * (1 - total / described), 1e9 * 1e-12);
    ExpectCleanOutput(r, args);
}

// Draws at the widest bounds allowed stay finite, and each drawn text reads
// back as the double it was written from.
TEST(Edges, DrawsAtTheWidestBoundsReadBackAsWritten) {
    const std::vector<std::string> args = {
        "--vary", "length=uniform:-1e300:1e300", "--samples", "20", "--format", "csv", "--as-typed"};
    const Result r = RunBatch(args);
    ExpectCleanOutput(r, args);
    const std::vector<std::string> lines = Lines(r.out, "\r\n");
    ASSERT_EQ(lines.size(), 21u) << r.out << r.err;
    EXPECT_TRUE(lines[0].starts_with("sample,length,")) << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string text = lines[i].substr(lines[i].find(',') + 1,
                                                 lines[i].find(',', lines[i].find(',') + 1) - lines[i].find(',') - 1);
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        ASSERT_EQ(ec, std::errc()) << text;
        EXPECT_EQ(end, text.data() + text.size()) << text;
        EXPECT_TRUE(std::isfinite(value) && std::fabs(value) <= 1e300) << text;
        char back[32];
        const auto written = std::to_chars(back, back + sizeof back, value);
        EXPECT_EQ(std::string(back, written.ptr), text);
    }
}

// A study read back from its own output runs the same designs with the same
// statuses: an invalid line stays invalid with its message.
TEST(Edges, AStudyReadsBackAsTheSameDesigns) {
    struct Case {
        std::string study;
        std::vector<std::string> options;
        std::string separator;  // of the lines written
        int status;
        std::size_t invalid;  // lines written invalid
    };
    const Case cases[] = {
        {"median,length\n2,15\n2,abc\n3,\"2,47\"\n2,15,9\n", {"--format", "csv"}, "\r\n", 6, 3},
        {"median,length\n2,15\n2,abc\n3,\"2,47\"\n", {"--format", "csv", "--as-typed"}, "\r\n", 0, 0},
        {"median,length\n2,15\n3,\"2,47\"\n", {"--format", "csv-decimal-comma", "--as-typed"}, "\r\n", 6, 1},
        {"median;length\n2;15\n3;2,47\n2;x\n", {"--format", "csv-decimal-comma"}, "\r\n", 6, 1},
    };
    for (const Case& c : cases) {
        Folder folder({{"first.csv", c.study}});
        std::vector<std::string> args = {"--study", "first.csv", "--max-diameter", "20", "--step", "0.5"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result first = folder.RunInFolder(args);
        EXPECT_EQ(first.status, c.status) << c.study << first.err;
        ExpectCleanOutput(first, args);
        folder.Write("second.csv", first.out);
        args[1] = "second.csv";
        const Result second = folder.RunInFolder(args);
        EXPECT_EQ(second.status, c.status) << c.study << second.err;
        EXPECT_EQ(second.out, first.out) << c.study;
        // The invalid lines are told again, at the same lines with the same messages.
        std::string told = Unwarned(first.err);
        for (std::size_t at = told.find("first.csv"); at != std::string::npos; at = told.find("first.csv", at))
            told.replace(at, 9, "second.csv");
        EXPECT_EQ(Unwarned(second.err), told);
        std::size_t invalid = 0;
        for (const std::string& line : Lines(first.out, c.separator))
            invalid += line.find("invalid") != std::string::npos;
        EXPECT_EQ(invalid, c.invalid) << first.out;
    }
}

// --vary tells the nominal design's warnings and counts the drawn values
// that warn, one line a drawn input; the count is checked against the
// samples' own drawn values.
TEST(Edges, VaryTellsTheNominalWarningsAndCountsTheDrawnOnes) {
    const std::vector<std::string> vary = {"--vary", "kw=uniform:0.9:1.2", "--samples", "60", "--step", "0.5"};
    std::vector<std::string> csv = vary;
    csv.insert(csv.end(), {"--format", "csv"});
    const Result samples = RunBatch(csv);
    const std::vector<std::string> lines = Lines(samples.out, "\r\n");
    ASSERT_EQ(lines.size(), 61u) << samples.err;
    int above = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t from = lines[i].find(',') + 1;
        above += std::stod(lines[i].substr(from, lines[i].find(',', from) - from)) > 1;
    }
    ASSERT_GT(above, 0);
    ASSERT_LT(above, 60);
    const std::string counted = "kw drawn with a warning in " + std::to_string(above) + " of 60 samples";
    EXPECT_NE(samples.err.find(counted), std::string::npos) << samples.err;

    for (const char* format : {"table", "json"}) {
        std::vector<std::string> args = vary;
        args.insert(args.end(), {"--format", format});
        const Result r = RunBatch(args);
        EXPECT_EQ(r.status, 0) << r.err;
        ExpectCleanOutput(r, args);
        ExpectJsonParses(r, args);
        std::size_t drawnLines = 0;
        for (const std::string& line : Lines(r.err)) drawnLines += line.find("kw drawn") != std::string::npos;
        EXPECT_EQ(drawnLines, 1u) << r.err;
        EXPECT_NE(r.err.find(counted), std::string::npos) << r.err;
        // The default dmax counts half the dust: the plain run's tail warning, at the nominal design.
        EXPECT_NE(r.err.find("esp-batch: warning: at the nominal design: the table counts"), std::string::npos)
            << r.err;
        if (std::string(format) == "json") {
            const QJsonArray warnings = Json(r)["warnings"].toArray();
            bool tail = false, drawn = false;
            for (const QJsonValue& w : warnings) {
                tail = tail || Text(w).starts_with("at the nominal design: the table counts");
                drawn = drawn || Text(w).starts_with(counted);
            }
            EXPECT_TRUE(tail && drawn) << r.out;
        }
    }
    // A plain run of the nominal design warns of its tail as well.
    const Result plain = RunBatch({"--step", "0.5"});
    EXPECT_NE(plain.err.find("the table counts"), std::string::npos) << plain.err;
}

}  // namespace
