// "Will it meet the limit" through the built esp-batch: the outlet of a run
// and of a solve, the usage errors, the Monte Carlo's bytes on one and two
// threads, and shards that add up to the whole.

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using runbatch::Json;
using runbatch::kCounted;
using runbatch::kShare;
using runbatch::Lines;
using runbatch::RunBatch;
using runbatch::Text;

// The list is taken by value, so a caller's own vector stays unchanged. The shared options of
// kCounted come after the case's own, and kShare is the divisor that goes with them in the outlet
// check below.
std::vector<std::string> Counted(std::vector<std::string> more) {
    more.insert(more.end(), kCounted.begin(), kCounted.end());
    return more;
}

TEST(Limit, TheOutletFollowsTheFullTotalAndExceedingStillExitsZero) {
    struct Case {
        const char* limit;
        bool meets;
    };
    // An inlet of 10 g/m³ is 10000 mg/m³. A limit of 9000 is met once a tenth is collected, while
    // 50 would take 99.5 %.
    for (const Case c : {Case{"9000", true}, Case{"50", false}}) {
        const auto r = RunBatch(Counted({"--inlet", "10", "--limit", c.limit, "--format", "json"}));
        // Exceeding the limit is an answer, not a failure, so the status is 0 in both cases and a
        // script has to read the verdict.
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject j = Json(r);
        const double total = j["total_value"].toDouble();
        // The total is divided by kShare before it is applied to the inlet in mg/m³. If that
        // quotient were 0.2, the outlet would be 10000 x 0.8 = 8000.
        EXPECT_NEAR(j["outlet"].toDouble(), 10000 * (1 - total / kShare), 1e-9);
        EXPECT_EQ(j["limit"].toDouble(), std::stod(c.limit));
        EXPECT_EQ(j["meets"].toBool(), c.meets);
        EXPECT_EQ(Text(j["verdict"]), c.meets ? "meets" : "exceeds");
        const auto table = RunBatch(Counted({"--inlet", "10", "--limit", c.limit}));
        const std::vector<std::string> lines = Lines(table.out);
        ASSERT_FALSE(lines.empty());
        // The table writes the outlet to six significant digits, so the expected text is formatted
        // the same way from the full JSON number.
        EXPECT_EQ(lines.back(), "Outlet: " + QString::number(j["outlet"].toDouble(), 'g', 6).toStdString() +
                                    " mg/m³ (limit " + c.limit + " mg/m³): " + (c.meets ? "meets" : "exceeds"));
    }
    const QJsonObject without = Json(RunBatch(Counted({"--inlet", "10", "--format", "json"})));
    // With no limit to compare against, the answer is null and not false, which would read as
    // exceeding.
    EXPECT_TRUE(without["limit"].isNull());
    EXPECT_TRUE(without["meets"].isNull());
}

TEST(Limit, SolvingForTheLimitTakesItsTargetAndMeetsIt) {
    const auto r = RunBatch(Counted({"--solve", "length", "--inlet", "8", "--limit", "30", "--format", "json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject j = Json(r);
    // An inlet of 8 g/m³ is 8000 mg/m³, so the limit leaves 30 / 8000 = 0.00375 and the target is
    // 0.99625. The comparison is exact.
    EXPECT_EQ(j["target"].toDouble(), 1 - 30.0 / 8000);
    EXPECT_TRUE(j["meets"].toBool());
    // The solved length goes back in as the text that was printed. A plain run with it must meet
    // the limit and give exactly the same outlet, so the printed digits have to be the ones that
    // the solve worked with.
    const auto run =
        RunBatch(Counted({"--length", Text(j["value"]), "--inlet", "8", "--limit", "30", "--format", "json"}));
    EXPECT_TRUE(Json(run)["meets"].toBool());
    EXPECT_EQ(Json(run)["outlet"].toDouble(), j["outlet"].toDouble());
    const auto text = RunBatch(Counted({"--solve", "length", "--inlet", "8", "--limit", "30"}));
    EXPECT_NE(text.out.find("The target 0.99625 is 1 - 30 mg/m³ / (1000 x 8 g/m³)"), std::string::npos) << text.out;
}

TEST(Limit, BadInputIsAUsageErrorNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is a part of the text expected on stderr. The file a.csv is not created here: a
    // bad --shard has to be reported for itself, not as a study that cannot be read. The
    // triangular case is written LOW:MODE:HIGH, so 10:30:20 puts the mode 30 above the high end
    // 20.
    const Case cases[] = {
        {{"--inlet", "0"}, "--inlet takes the loading in g/m³"},
        {{"--inlet", "10", "--limit", "-5"}, "--limit takes the concentration in mg/m³"},
        {{"--limit", "50"}, "--limit needs --inlet"},
        {{"--solve", "length", "--target", "0.9", "--inlet", "10", "--limit", "50"}, "--target and --limit both"},
        {{"--solve", "length", "--inlet", "10"}, "--solve needs --target"},
        {{"--vary", "width=uniform:1:2"}, "--vary takes NAME=DIST"},
        {{"--vary", "kw"}, "--vary takes NAME=DIST"},
        {{"--vary", "kw=uniform:0.4:0.6", "--vary", "kw=normal:0.5:0.1"}, "--vary names kw twice"},
        {{"--vary", "kw=uniform:0.6:0.4"}, "--vary kw takes uniform:LOW:HIGH with LOW at most HIGH"},
        {{"--vary", "field=normal:100:-3"}, "--vary field takes normal:MEAN:SD with an SD of 0 or more"},
        {{"--vary", "length=triangular:10:30:20"}, "MODE between LOW and HIGH"},
        {{"--vary", "kw=uniform:0.4:0.6", "--samples", "0"}, "--samples takes a count from 1"},
        {{"--study", "a.csv", "--shard", "0/3"}, "--shard takes K/N"},
        {{"--study", "a.csv", "--shard", "4/3"}, "--shard takes K/N"},
        {{"--vary", "fit"}, "--vary fit draws the median and sigma from the fit of --size-analysis"},
        {{"--vary", "kw=uniform:0.4:0.6", "--solve", "length", "--target", "0.5"}, "--vary does not go with --solve"},
        {{"--vary", "kw=uniform:0.4:0.6", "--graph", "1"}, "--vary draws no graph of the table"},
        {{"--vary", "kw=uniform:0.4:0.6", "--plot", "a.png", "--format", "csv"}, "the picture comes with the summary"},
        {{"--vary", "inlet=uniform:8:12"}, "--vary inlet needs --inlet"},
        {{"--vary", "kw=uniform:0.4:0.6", "--shard", "1/2"}, "--shard splits"},
        {{"--seed", "3"}, "--samples and --seed belong to --vary"},
    };
    for (const Case& c : cases) {
        const auto r = RunBatch(c.args);
        // Contradictory options count as usage errors just like malformed values, with the same
        // status 2.
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
    }
}

TEST(Vary, TheSameSeedGivesTheSameBytesOnOneThreadOrTwoAndShardsAddUpToTheWhole) {
    const std::vector<std::string> vary = Counted({"--vary", "kw=uniform:0.4:0.6", "--vary", "field=normal:100:40",
                                                   "--inlet", "10", "--limit", "8800", "--samples", "50"});
    // Each call starts from a fresh copy of the shared options, so the runs differ in nothing but
    // what is added here.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = vary;
        args.insert(args.end(), more.begin(), more.end());
        return RunBatch(args);
    };
    for (const char* format : {"table", "json", "csv"}) {
        const auto one = with({"--format", format, "--jobs", "1"});
        const auto two = with({"--format", format, "--jobs", "2"});
        EXPECT_EQ(one.status, 0) << one.err;
        // The output is compared byte for byte, so neither the values nor the order of the samples
        // may depend on which thread worked them out.
        EXPECT_EQ(one.out, two.out) << format;
    }
    const auto whole = with({"--format", "csv"});
    std::string joined;
    // Fifty samples do not divide evenly by three, so a split that dropped or repeated one at a
    // border would show. The heading may come from one shard alone. No --seed is given, so
    // separate processes must also start from the same default seed.
    for (const char* shard : {"1/3", "2/3", "3/3"}) joined += with({"--format", "csv", "--shard", shard}).out;
    EXPECT_EQ(joined, whole.out);
    // The heading and fifty samples.
    EXPECT_EQ(Lines(whole.out, "\r\n").size(), 51u);
    EXPECT_EQ(Lines(whole.out, "\r\n")[0], "sample,kw,field,total,outlet,status");

    const QJsonObject u = Json(with({"--format", "json"}))["uncertainty"].toObject();
    EXPECT_EQ(u["samples"].toInt(), 50);
    const double p = u["meets_probability"].toDouble();
    const QJsonArray interval = u["meets_interval"].toArray();
    // The interval has to enclose the estimate it belongs to, whatever the share turns out to be.
    EXPECT_LE(interval[0].toDouble(), p);
    EXPECT_GE(interval[1].toDouble(), p);
    const QJsonObject total = u["total"].toObject();
    EXPECT_LE(total["p5"].toDouble(), total["p50"].toDouble());
    EXPECT_LE(total["p50"].toDouble(), total["p95"].toDouble());
    const QJsonArray swings = u["sensitivity"].toArray();
    // One entry for each --vary, asserted before the two are indexed.
    ASSERT_EQ(swings.size(), 2);
    EXPECT_EQ(Text(swings[0].toObject()["name"]), "field");  // the larger swing first
    EXPECT_GE(swings[0].toObject()["swing"].toDouble(), swings[1].toObject()["swing"].toDouble());
}

TEST(Vary, PlotDrawsTheDistributionAndTheSensitivityInTheKindItsNameAsks) {
    QTemporaryDir dir;
    // This run brings its own options instead of kCounted. They must raise no warning, because
    // stderr is expected to be empty below.
    const std::vector<std::string> run = {
        "--max-diameter",     "20",        "--step", "0.5", "--inlet", "12", "--limit", "5000", "--vary",
        "kw=uniform:0.4:0.6", "--samples", "50"};
    for (const char* name : {"mc.png", "mc.svg"}) {
        const std::string path = dir.filePath(name).toStdString();
        std::vector<std::string> args = run;
        args.insert(args.end(), {"--plot", path});
        const auto r = RunBatch(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "") << name;
        // The file is read as raw bytes once, and the same string then serves as an image or as
        // text.
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (std::string(name).ends_with(".png")) {
            // Decoding from the bytes with the format named checks the content, not just the
            // extension.
            const QImage image = QImage::fromData(QByteArray::fromStdString(bytes), "PNG");
            EXPECT_EQ(image.size(), QSize(1000, 500));
        } else {
            EXPECT_NE(bytes.find("<svg"), std::string::npos);
            EXPECT_NE(bytes.find("Outlet, mg/m³: 50 samples"), std::string::npos);
            // The input as the window names it, the probability of meeting written on the histogram.
            EXPECT_NE(bytes.find(">Kw<"), std::string::npos);
            EXPECT_NE(bytes.find("Meets the limit: probability"), std::string::npos);
        }
    }
}

TEST(Vary, SamplesThatDoNotCompleteAreCountedAsNotMeeting) {
    // A sigma drawn at or below 1 ends on a message page.
    const auto r = RunBatch(Counted({"--vary", "sigma=uniform:0.5:1.5", "--inlet", "10", "--limit", "100000",
                                     "--samples", "40", "--format", "json", "--as-typed"}));
    // Status 6 says that some of the work did not complete. The summary is printed all the same.
    EXPECT_EQ(r.status, 6);
    EXPECT_NE(r.err.find("samples did not complete, counted as not meeting the limit"), std::string::npos) << r.err;
    const QJsonObject u = Json(r)["uncertainty"].toObject();
    const int unfinished = u["not_completed"].toInt();
    // Half of the sigma range lies at or below 1, so a run of 40 without an unfinished sample
    // would mean that the draw is wrong.
    EXPECT_GT(unfinished, 0);
    EXPECT_EQ(u["completed"].toInt() + unfinished, 40);
    // The divisor is the 40 samples asked for, not the completed ones. With 18 unfinished the
    // probability would be 22 / 40 = 0.55.
    EXPECT_DOUBLE_EQ(u["meets_probability"].toDouble(), (40.0 - unfinished) / 40);
}

TEST(Vary, FitDrawsTheMedianAndSigmaTogetherFromTheFitsUncertainty) {
    QTemporaryDir dir;
    const std::string lab = dir.filePath("lab.csv").toStdString(), two = dir.filePath("two.csv").toStdString();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the program reads it. This one has a heading, semicolons and percentages; the next
    // has commas, fractions and no heading.
    std::ofstream(lab) << "d;R %\n1;4.2\n2;12.8\n5;38.5\n10;62.0\n20;84.1\n50;97.6\n";
    std::ofstream(two) << "1,0.2\n4,0.7\n";
    const auto r = RunBatch(Counted({"--size-analysis", lab, "--vary", "fit", "--samples", "200", "--format", "csv"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out, "\r\n");
    ASSERT_EQ(lines.size(), 201u);
    // A single --vary fit gives two columns, the median and the sigma.
    EXPECT_EQ(lines[0], "sample,median,sigma,total,outlet,status");
    // The fit's 95 % intervals: median 6.154 to 7.215, sigma 2.727 to 3.099. Most
    // draws fall inside them, and not every one.
    int inside = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The three commas enclose the second and third fields, which are the median and the
        // sigma.
        const std::size_t a = lines[i].find(','), b = lines[i].find(',', a + 1), c = lines[i].find(',', b + 1);
        const double median = std::stod(lines[i].substr(a + 1, b - a - 1));
        const double sigma = std::stod(lines[i].substr(b + 1, c - b - 1));
        inside += median > 6.154 && median < 7.215 && sigma > 2.727 && sigma < 3.099;
    }
    // If the two were independent, about 0.95 x 0.95 x 200 = 180 draws would be inside both
    // intervals, and 150 leaves room for chance. Fewer than 200 shows that the draws reach beyond
    // the intervals.
    EXPECT_GT(inside, 150);
    EXPECT_LT(inside, 200);

    // A line with two parameters passes exactly through two points, which leaves no scatter to
    // estimate an uncertainty from.
    const auto n = RunBatch({"--size-analysis", two, "--vary", "fit"});
    EXPECT_EQ(n.status, 2);
    EXPECT_NE(n.err.find("it needs three or more"), std::string::npos) << n.err;
    // The fit already draws the median, so a second distribution for it is refused.
    const auto both = RunBatch({"--size-analysis", lab, "--vary", "fit", "--vary", "median=uniform:1:2"});
    EXPECT_EQ(both.status, 2);
}

TEST(Study, ShardsOfAStudyAddUpToTheWholeAndLinesCarryTheirInletAndLimit) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("designs.csv").toStdString();
    {
        // The inner block closes the file before the first run reads it.
        std::ofstream file(path);
        file << "field,inlet,limit\n";
        // Ten designs with fields from 60 to 150, inlets from 5 to 14 and an empty limit, which
        // falls back to the --limit of the command line.
        for (int i = 0; i < 10; ++i) file << 60 + 10 * i << "," << 5 + i << ",\n";
        file << "100,0,50\n";
    }
    for (const char* format : {"csv", "json", "csv-decimal-comma"}) {
        const auto whole = RunBatch(Counted({"--study", path, "--limit", "4000", "--format", format}));
        EXPECT_EQ(whole.status, 6) << format;  // the inlet 0 cannot run
        std::string joined;
        for (const char* shard : {"1/4", "2/4", "3/4", "4/4"})
            joined += RunBatch(Counted({"--study", path, "--limit", "4000", "--format", format, "--shard", shard})).out;
        // Eleven designs over four shards give uneven parts. Joined as they are, they must equal
        // the whole, so whatever stands there once, such as a heading or a byte order mark, may
        // come from one shard alone.
        EXPECT_EQ(joined, whole.out) << format;
    }
    // Without --format a study prints CSV, with its lines ending in CR LF.
    const auto r = RunBatch(Counted({"--study", path, "--limit", "4000"}));
    const std::vector<std::string> lines = Lines(r.out, "\r\n");
    // The heading and eleven designs: the one that cannot run still gets its line.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "field,inlet,limit,total,coverage,rows,status,error,warnings,outlet,meets");
    // The first design, run by itself with the command line's limit, has to agree with its line in
    // the study.
    const auto alone =
        Json(RunBatch(Counted({"--field", "60", "--inlet", "5", "--limit", "4000", "--format", "json"})));
    // The list starts with one empty field, so an empty cell such as the limit keeps its place.
    // Quotes are not handled, and the count of eleven below would catch a stray comma.
    std::vector<std::string> f(1);
    for (char c : lines[1]) {
        if (c == ',')
            f.emplace_back();
        else
            f.back() += c;
    }
    ASSERT_EQ(f.size(), 11u);
    const std::string total = Text(alone["total"]);
    // The study writes the total without the padding on the left that a single run gives it.
    EXPECT_EQ(f[3], total.substr(total.find_first_not_of(' ')));
    EXPECT_EQ(f[6], "completed");
    // The outlet is compared exactly, so the study has to write enough digits for the number to be
    // read back unchanged.
    EXPECT_EQ(std::stod(f[9]), alone["outlet"].toDouble());
    EXPECT_EQ(f[10], alone["meets"].toBool() ? "true" : "false");
    EXPECT_NE(r.err.find("line 12: the inlet '0' is not a number above 0"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// The percentile p of values by linear interpolation between the ordered
// values (rank (n - 1) p), the common "type 7" definition.
double Type7(std::vector<double> values, double p) {
    // The values come in as a copy, so the caller's order is kept. There must be at least one,
    // because size() - 1 below would wrap round for an empty list.
    std::sort(values.begin(), values.end());
    // For 80 values and p = 0.05 the rank is 79 x 0.05 = 3.95: the result lies 0.95 of the way
    // from the value at index 3 to the one at index 4.
    const double rank = (static_cast<double>(values.size()) - 1) * p;
    const std::size_t below = static_cast<std::size_t>(std::floor(rank));
    // At p = 1 the rank is the last index, and the next one would be past the end.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (rank - static_cast<double>(below)) * (values[above] - values[below]);
}

// The summary's statistics worked out here from the samples it lists: the
// share meeting the limit with its Wilson score interval at 95 %, the
// mean, the standard deviation and the percentiles of the totals.
TEST(Vary, TheSummaryIsTheStatisticsOfTheSamplesListed) {
    const std::vector<std::string> vary = Counted({"--vary", "kw=uniform:0.4:0.6", "--vary", "field=normal:100:40",
                                                   "--inlet", "10", "--limit", "9000", "--samples", "80"});
    // The samples and the summary come from two separate runs with the same options and the same
    // default seed, so both describe the same 80 draws.
    std::vector<std::string> csv = vary, json = vary;
    csv.insert(csv.end(), {"--format", "csv"});
    json.insert(json.end(), {"--format", "json"});
    const std::vector<std::string> lines = Lines(RunBatch(csv).out, "\r\n");
    ASSERT_EQ(lines.size(), 81u);
    std::vector<double> totals;
    int meets = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = runbatch::Fields(lines[i]);
        ASSERT_EQ(f.size(), 6u) << lines[i];
        totals.push_back(std::stod(f[3]));
        // The outlet is the fifth field, and one exactly at the limit counts as meeting it.
        meets += std::stod(f[4]) <= 9000;
    }
    // Both outcomes have to occur. With a share of 0 or 1 the term p (1 - p) vanishes and the
    // interval formula is hardly tested.
    ASSERT_GT(meets, 0);
    ASSERT_LT(meets, 80);

    const QJsonObject u = Json(RunBatch(json))["uncertainty"].toObject();
    // z is the 97.5 % point of the normal distribution, which leaves 2.5 % on either side. n is a
    // double, so meets / n is not an integer division.
    const double n = 80, p = meets / n, z = 1.959963984540054;
    EXPECT_EQ(u["meets_count"].toInt(), meets);
    EXPECT_DOUBLE_EQ(u["meets_probability"].toDouble(), p);
    // With p = 0.5 and n = 80 the centre stays at 0.5 and the half width is about 0.107, so the
    // interval runs from 0.393 to 0.607. For other shares the centre is drawn towards one half.
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z / (1 + z * z / n) * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
    const QJsonArray interval = u["meets_interval"].toArray();
    // The statistics are written to six significant digits.
    const auto six = [](double written, double worked) { EXPECT_NEAR(written, worked, 5e-6 * std::fabs(worked)); };
    six(interval[0].toDouble(), centre - half);
    six(interval[1].toDouble(), centre + half);

    double sum = 0;
    for (double t : totals) sum += t;
    const double mean = sum / n;
    double squares = 0;
    for (double t : totals) squares += (t - mean) * (t - mean);
    const QJsonObject total = u["total"].toObject();
    six(total["mean"].toDouble(), mean);
    // The divisor is n - 1 = 79, the standard deviation of a sample. Dividing by 80 would differ
    // by about 0.6 %, far outside the tolerance.
    six(total["sd"].toDouble(), std::sqrt(squares / (n - 1)));
    six(total["p5"].toDouble(), Type7(totals, 0.05));
    // The rank is 79 x 0.5 = 39.5, so the median is halfway between the 40th and 41st ordered
    // totals.
    six(total["p50"].toDouble(), Type7(totals, 0.5));
    six(total["p95"].toDouble(), Type7(totals, 0.95));
}

}  // namespace
