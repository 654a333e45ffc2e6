// esp-batch's physics beyond the window's model, as a user meets it: the
// options' bad texts and combinations are usage errors naming the option and
// what it takes; options that change nothing leave every byte as it was; the
// results reach JSON, studies, solves, converged runs and the Monte Carlo.

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using namespace runbatch;

// Each case is a whole run that must stop with a usage error. The message is checked in two parts:
// how it begins, and a piece further on that says what was wrong with this input.
TEST(Physics, BadTextsAndCombinationsAreUsageErrorsNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string begins;  // the message's start: the option and what it takes
        std::string tells;   // and what is wrong
    };
    // Fields are counted from 1 in the messages, so in 5:300,, the empty one is field 2. Several
    // rows sit right on a limit: a sneakage of 1, a length of 0 and a sigma1 of 1 are all refused.
    // The row 5:3OO has two letters O in place of zeros, which a reader that stops at the first
    // non-digit would take as 3.
    const Case cases[] = {
        {{"--fields", "15"}, "--fields takes LENGTH:FIELD", "field 1, '15', is not LENGTH:FIELD"},
        {{"--fields", "5:"}, "--fields takes LENGTH:FIELD", "the field of field 1, '', is not a number above 0"},
        {{"--fields", "5:300,,"}, "--fields takes LENGTH:FIELD", "field 2 is empty"},
        {{"--fields", "5:300,4:250:1"}, "--fields takes LENGTH:FIELD", "field 2, '4:250:1', is not LENGTH:FIELD"},
        {{"--fields", "0:300"}, "--fields takes LENGTH:FIELD", "the length of field 1, '0', is not a number above 0"},
        {{"--fields", "5:-300"}, "--fields takes LENGTH:FIELD", "the field of field 1, '-300', is not a number"},
        {{"--fields", "5:3OO"}, "--fields takes LENGTH:FIELD", "the field of field 1, '3OO'"},
        {{"--sneakage", "1"}, "--sneakage takes the share of the gas that bypasses each field", "not '1'"},
        {{"--sneakage", "-0.1"}, "--sneakage takes", "not '-0.1'"},
        {{"--sneakage", "0,1"}, "--sneakage takes", "not '0,1'"},
        {{"--rapping", "1.5"}, "--rapping takes the share of the last field's catch re-entrained", "not '1.5'"},
        {{"--dust", "weibull:1:2"}, "--dust takes log-normal, rosin-rammler:D:N", "not 'weibull:1:2'"},
        {{"--dust", "rosin-rammler:5"}, "--dust rosin-rammler takes 2 numbers (rosin-rammler:d:n)", "not 1"},
        {{"--dust", "bimodal:0.3:1:1.5:10"}, "--dust bimodal takes 5 numbers", "not 4"},
        {{"--dust", "log-normal:2"}, "--dust log-normal takes 0 numbers", "not 1"},
        {{"--dust", "rosin-rammler:0:1.5"}, "--dust rosin-rammler: d takes a number above 0", "not '0'"},
        {{"--dust", "rosin-rammler:5:-1"}, "--dust rosin-rammler: n takes a number above 0", "not '-1'"},
        {{"--dust", "bimodal:1.2:1:1.5:10:2"}, "--dust bimodal: w takes a share from 0 to 1", "not '1.2'"},
        {{"--dust", "bimodal:0.3:1:1:10:2"}, "--dust bimodal: sigma1 takes a number above 1", "not '1'"},
        {{"--dust", "measured"}, "--dust measured uses the points of --size-analysis", "give one"},
        {{"--slip", "cunningham:0"}, "--slip takes cunningham, or cunningham:LAMBDA", "not 'cunningham:0'"},
        {{"--slip", "cunningham:"}, "--slip takes cunningham", "not 'cunningham:'"},
        {{"--slip", "stokes"}, "--slip takes cunningham", "not 'stokes'"},
        {{"--fields", "5:300", "--length", "10"},
         "--fields gives each field's length and field strength",
         "leave out --length and --field"},
        {{"--fields", "5:300", "--field", "300"}, "--fields gives each field's length", "leave out"},
        {{"--fields", "5:300", "--solve", "length", "--target", "0.9"},
         "--solve length does not go with --fields",
         "solve for kw"},
        {{"--dust", "rosin-rammler:5:1.5", "--median", "3"},
         "--dust rosin-rammler gives the dust",
         "leave out --median and --sigma"},
        {{"--dust", "rosin-rammler:5:1.5", "--vary", "median=uniform:1:2"},
         "--vary median is the log-normal's",
         "not with --dust rosin-rammler"},
        {{"--vary", "sneakage=uniform:0:1.2"}, "--vary sneakage draws shares from 0 to", "up to but not including 1"},
        {{"--vary", "rosin-rammler-n=uniform:1:2"},
         "--vary rosin-rammler-n is a part of --dust rosin-rammler",
         "not given"},
        {{"--dust", "bimodal:0.3:1:1.5:10:2", "--vary", "bimodal-sigma2=uniform:0.5:3"},
         "--vary bimodal-sigma2 draws from 0.5 to",
         "takes a number above 1"},
    };
    for (const Case& c : cases) {
        // Joins the arguments into one text, so that a failure shows which case it belongs to.
        const std::string joined = [&] {
            std::string j;
            for (const std::string& a : c.args) j += a + " ";
            return j;
        }();
        const Result r = RunBatch(c.args);
        // Status 2 marks a usage error, as opposed to a run that started and then went wrong.
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_TRUE(r.err.starts_with("esp-batch: " + c.begins)) << joined << "\n" << r.err;
        EXPECT_NE(r.err.find(c.tells), std::string::npos) << joined << "\n" << r.err;
        // Standard output must stay empty, so a script that reads it never gets partial results
        // from a refused command.
        EXPECT_TRUE(r.out.empty()) << joined;
    }
}

// Sneakage and rapping of 0, the log-normal dust and the window's slip named
// outright are the window's model: every byte of every output is the same.
TEST(Physics, NothingChangedLeavesEveryByte) {
    // One run for each way through the program: table, JSON, CSV, a converged run, a solve and a
    // Monte Carlo. The last can match byte for byte only if its draws repeat from run to run.
    const std::vector<std::vector<std::string>> runs = {
        {"--max-diameter", "20", "--step", "0.1"},
        {"--max-diameter", "20", "--step", "0.1", "--format", "json"},
        {"--max-diameter", "5", "--step", "0.1", "--format", "csv"},
        {"--median", "8", "--sigma", "2.5", "--field", "300", "--length", "60", "--converge", "--format", "json"},
        {"--solve", "length", "--target", "0.995", "--max-diameter", "20", "--step", "0.1", "--format", "json"},
        {"--max-diameter", "20", "--step", "0.1", "--vary", "kw=uniform:0.4:0.6", "--samples", "40"},
    };
    const std::vector<std::vector<std::string>> nothing = {
        {"--sneakage", "0"},
        {"--rapping", "0"},
        {"--sneakage", "0", "--rapping", "0", "--dust", "log-normal", "--slip", "window"},
    };
    // The plain run is made once and serves as the yardstick for its three variants, which makes
    // 24 runs in all.
    for (const auto& run : runs) {
        const Result plain = RunBatch(run);
        ASSERT_EQ(plain.status, 0);
        for (const auto& extra : nothing) {
            const Result same = RunBatch(With(run, extra));
            // Status and error output are compared along with the results, so an added warning
            // would fail the test too.
            EXPECT_EQ(same.status, plain.status) << extra.front();
            EXPECT_EQ(same.out, plain.out) << run.front() << " with " << extra.front();
            EXPECT_EQ(same.err, plain.err) << run.front() << " with " << extra.front();
        }
    }
}

TEST(Physics, JsonTellsTheInputsAndTheTotalAfterEachField) {
    const Result r =
        RunBatch({"--max-diameter", "40", "--step", "0.1", "--fields", "4:300,4:250,3:200", "--sneakage", "0.03",
                  "--rapping", "0.2", "--dust", "rosin-rammler:6:1.3", "--slip", "cunningham:0.1", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject doc = Json(r);
    const QJsonObject inputs = doc["inputs"].toObject();
    // The inputs come back as the texts that were typed, not as parsed numbers written out anew.
    EXPECT_EQ(Text(inputs["fields"]), "4:300,4:250,3:200");
    EXPECT_EQ(Text(inputs["sneakage"]), "0.03");
    EXPECT_EQ(Text(inputs["rapping"]), "0.2");
    EXPECT_EQ(Text(inputs["dust"]), "rosin-rammler:6:1.3");
    EXPECT_EQ(Text(inputs["slip"]), "cunningham:0.1");
    const QJsonArray totals = doc["field_totals"].toArray();
    // Three fields were given, so three totals are due; the assertion guards the indexing below.
    ASSERT_EQ(totals.size(), 3);
    // Each field collects more; the last, with its re-entrainment, is the total.
    EXPECT_LT(totals[0].toDouble(), totals[1].toDouble());
    // Exact equality is meant: the total and the last field's figure have to be the same number,
    // not two separate calculations that nearly agree.
    EXPECT_EQ(totals[2].toDouble(), doc["total_value"].toDouble());
    // Rapping gives back a share of what the last field took: the total
    // lies between the two fields' totals and that of no rapping.
    const Result none =
        RunBatch({"--max-diameter", "40", "--step", "0.1", "--fields", "4:300,4:250,3:200", "--sneakage", "0.03",
                  "--dust", "rosin-rammler:6:1.3", "--slip", "cunningham:0.1", "--format", "json"});
    const QJsonArray unrapped = Json(none)["field_totals"].toArray();
    ASSERT_EQ(unrapped.size(), 3);
    // Rapping acts on the last field alone, so the total after the second field must not move at
    // all.
    EXPECT_EQ(unrapped[1].toDouble(), totals[1].toDouble());
    const double lost = unrapped[2].toDouble() - totals[2].toDouble();
    // With a rapping share of 0.2, a fifth of the last field's gain is lost. If the totals without
    // rapping were 0.90 and then 0.95, the gain would be 0.05, the loss 0.01 and the rapped total
    // 0.94. The tolerance covers rounding in the subtractions.
    EXPECT_NEAR(lost, 0.2 * (unrapped[2].toDouble() - unrapped[1].toDouble()), 1e-12);
}

TEST(Physics, StudiesSolvesAndConvergedRunsTakeIt) {
    QTemporaryDir dir;
    const std::string study = dir.filePath("designs.csv").toStdString();
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the run below opens it. An empty cell leaves that input as the command
    // line or the stored value has it.
    std::ofstream(study) << "kw,sneakage,dust\n0.5,,\n0.5,0.1,\n0.5,,rosin-rammler:5:1.5\n0.5,2,\n";
    const Result s = RunBatch({"--study", study, "--max-diameter", "40", "--step", "0.1", "--fields", "5:200,5:200"});
    EXPECT_EQ(s.status, 6) << s.err;  // the line of sneakage 2 cannot run
    const std::vector<std::string> lines = Lines(s.out, "\r\n");
    // One heading line and four designs: the design that cannot run still gets its own line and
    // does not stop the others.
    ASSERT_EQ(lines.size(), 5u);
    // The study's own columns come first and the results after them, which puts the total at index
    // 3, where the helper below reads it.
    EXPECT_EQ(lines[0], "kw,sneakage,dust,total,coverage,rows,status,error,warnings,field_totals");
    EXPECT_NE(lines[4].find("invalid"), std::string::npos);
    EXPECT_NE(lines[4].find("the column sneakage takes"), std::string::npos) << lines[4];
    // Each line is the run of the same design alone.
    const auto total = [](const std::string& line) { return Fields(line)[3]; };
    // Runs one design by itself with the study's common options and returns the total as printed,
    // the text after the last blank of its line. It passes no --kw, so the comparison relies on
    // the stored value being the 0.5 that the study names.
    const auto alone = [&](const std::vector<std::string>& more) {
        const Result r = RunBatch(With({"--max-diameter", "40", "--step", "0.1", "--fields", "5:200,5:200"}, more));
        // This has to be an EXPECT, because a fatal assertion returns without a value and cannot
        // be used in a lambda that returns a string.
        EXPECT_EQ(r.status, 0);
        for (const std::string& line : Lines(r.out))
            if (line.starts_with("Total efficiency:")) return line.substr(line.find_last_of(' ') + 1);
        // Reached when no total was printed; the empty text then fails the comparison. Naming the
        // type keeps both returns alike, as the deduced return type requires.
        return std::string();
    };
    // Totals are compared as texts, so the study has to print the same digits as the single run.
    EXPECT_EQ(total(lines[1]), alone({}));
    EXPECT_EQ(total(lines[2]), alone({"--sneakage", "0.1"}));
    EXPECT_EQ(total(lines[3]), alone({"--dust", "rosin-rammler:5:1.5"}));

    // A solve for Kw reaches the target, its neighbour does not.
    const Result solve =
        RunBatch({"--dust", "rosin-rammler:5:1.5", "--fields", "5:200,5:200", "--sneakage", "0.02", "--solve", "kw",
                  "--target", "0.9", "--max-diameter", "60", "--step", "0.1", "--format", "json"});
    ASSERT_EQ(solve.status, 0) << solve.err;
    const QJsonObject answer = Json(solve);
    // Both totals arrive as texts and are converted first. The target must lie between them:
    // reached by the answer, missed by the neighbouring value.
    EXPECT_GE(std::stod(Text(answer["total"])), 0.9);
    EXPECT_LT(std::stod(Text(answer["neighbour_total"])), 0.9);

    // A converged run gives a bound, a small share of the penetration.
    const Result c = RunBatch({"--dust", "bimodal:0.3:1:1.5:10:2", "--fields", "4:300,4:250", "--rapping", "0.1",
                               "--converge", "--format", "json"});
    ASSERT_EQ(c.status, 0) << c.err;
    const QJsonObject converged = Json(c)["converged"].toObject();
    // The bound is measured against what escapes, not what is caught. With a total of 0.95 the
    // penetration is 0.05, so the bound may be at most 0.0005.
    EXPECT_LE(converged["bound"].toDouble(), 0.01 * (1 - Json(c)["total_value"].toDouble()));
}

TEST(Physics, MeasuredDustNeedsEndSegmentsThatRise) {
    QTemporaryDir dir;
    const std::string flat = dir.filePath("flat.csv").toStdString();
    // The last segment runs from 0.4 to 0.4. Its slope is zero, so there is nothing to continue
    // beyond the last point, and the run is refused.
    std::ofstream(flat) << "d,R\n1,0.1\n2,0.4\n5,0.4\n";
    const Result r = RunBatch({"--dust", "measured", "--size-analysis", flat});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--dust measured continues the first and the last segment"), std::string::npos) << r.err;
    const std::string lab = dir.filePath("lab.csv").toStdString();
    // These points are in percent and rise in both end segments, so the same options are accepted.
    std::ofstream(lab) << "d,R\n0.5,0\n1,4.2\n2,12.8\n5,38.5\n10,62.0\n20,84.1\n50,97.6\n100,100\n";
    const Result m = RunBatch(
        {"--dust", "measured", "--size-analysis", lab, "--max-diameter", "200", "--step", "0.5", "--format", "json"});
    ASSERT_EQ(m.status, 0) << m.err;
    const QJsonObject doc = Json(m);
    EXPECT_EQ(Text(doc["inputs"].toObject()["dust"]), "measured");
    // The passage at 10 µm is the lab's 62 % (the table's rows end on it).
    for (const QJsonValue row : doc["rows"].toArray()) {
        // Cells are padded texts, hence the trimming. Cell 0 is the diameter and cell 2 the
        // passage, which is a share, so the 62.0 of the file has to appear as 0.62.
        const QJsonArray cells = row.toArray();
        if (cells[0].toString().trimmed() == "10.00") {
            EXPECT_NEAR(cells[2].toString().trimmed().toDouble(), 0.62, 1e-5);
        }
    }
}

}  // namespace

namespace {

using namespace runbatch;

// Each sample of a Monte Carlo that draws the physics' inputs is the run of
// its drawn texts alone.
TEST(Physics, SamplesAreTheRunsOfTheirDraws) {
    // Shared by the Monte Carlo and the single runs, so the two differ in nothing but the drawn
    // inputs.
    const std::vector<std::string> common = {"--max-diameter", "60",          "--step", "0.25",
                                             "--fields",       "5:250,5:200", "--dust", "rosin-rammler:6:1.4"};
    std::vector<std::string> args = common;
    for (const char* more : {"--vary", "sneakage=uniform:0:0.2", "--vary", "rosin-rammler-n=uniform:1:2", "--vary",
                             "rapping=triangular:0:0.1:0.3", "--samples", "4", "--format", "csv"})
        args.emplace_back(more);
    const Result r = RunBatch(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out, "\r\n");
    ASSERT_EQ(lines.size(), 5u);
    // Drawn inputs stand in the order of their --vary options, which fixes the indices used below:
    // 1 to 3 for the draws and 4 for the total.
    EXPECT_EQ(lines[0], "sample,sneakage,rosin-rammler-n,rapping,total,outlet,status");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        std::vector<std::string> alone = common;
        // The drawn exponent is put into a second --dust, after the one in the common options, so
        // this relies on the later of two equal options taking effect.
        alone.insert(alone.end(),
                     {"--sneakage", f[1], "--dust", "rosin-rammler:6:" + f[2], "--rapping", f[3], "--format", "json"});
        const Result one = RunBatch(alone);
        ASSERT_EQ(one.status, 0) << one.err;
        // Exact equality asks two things of the CSV: the draws must be written with enough digits
        // to repeat the run, and the total must read back as the same double.
        EXPECT_EQ(std::stod(f[4]), Json(one)["total_value"].toDouble()) << lines[i];
    }
}

}  // namespace
