// The Monte Carlo's summary read back from its samples (--summarize), the
// esp-batch guide's recipe of shards with GNU parallel, the probability of meeting
// counted on the full totals, and --vary with --converge, through the built
// esp-batch.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using runbatch::Fields;
using runbatch::Json;
using runbatch::kShare;
using runbatch::Lines;
using runbatch::RunBatch;
using runbatch::Text;
using runbatch::With;

// The stream is a temporary, so it is flushed and closed at the end of this statement, and a
// program started next reads the full text. Binary mode keeps the CRLF line ends of the samples as
// they are. An existing file is replaced, which lets the cases below reuse one path.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// With two drawn inputs a CSV line has six fields: the sample's number, kw, field, the total at
// index 3, the outlet at index 4 and one more. The refusal test edits lines by these positions, so
// adding or removing a --vary here shifts them.
const std::vector<std::string> kSmall = {
    "--max-diameter",      "20",      "--step", "0.5",     "--vary", "kw=uniform:0.4:0.6", "--vary",
    "field=normal:100:40", "--inlet", "10",     "--limit", "8800",   "--samples",          "40"};

// The commands of esp-batch's guide's recipe that joins shards with GNU
// parallel and summarizes them: the lines after `run=` to the end of its
// block, the run and the shard count set by the caller.
std::vector<std::string> GuideRecipe() {
    // A guide that cannot be opened gives no lines, so the result is empty and the caller's check
    // for two commands fails instead of running an empty script.
    std::ifstream in(ESP_BATCH_GUIDE);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first line that opens with run=" marks the recipe; an earlier mention of run= inside
        // other text does not match, because the test is on the start of the line.
        if (!lines[i].starts_with("run=\"")) continue;
        std::vector<std::string> commands;
        // The closing fence ends the block. Lines that set n are dropped, since the caller writes
        // its own n=4 ahead of the commands.
        for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with("```"); ++j)
            if (!lines[j].starts_with("n=")) commands.push_back(lines[j]);
        return commands;
    }
    return {};
}

TEST(Summarize, TheGuidesRecipeWithParallelGivesTheOneProcessSummaryByteForByte) {
    const std::vector<std::string> recipe = GuideRecipe();
    ASSERT_EQ(recipe.size(), 2u) << "the guide's recipe: parallel, then --summarize";
    // The guide's wording is pinned because the result depends on it: --keep-order prints the
    // shards in job order, not in the order they finish, and --summarize takes samples only in
    // sequence.
    EXPECT_NE(recipe[0].find("parallel --keep-order esp-batch $run --format csv --shard {}/$n"), std::string::npos);
    EXPECT_NE(recipe[1].find("esp-batch $run --summarize"), std::string::npos);
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    if (parallel.isEmpty()) {
        // Where the variable is set, even to an empty text, a missing GNU parallel fails the test;
        // elsewhere it only skips it, so a machine meant to have the tool cannot pass by skipping.
        if (std::getenv("ESP_REQUIRE_PARALLEL")) FAIL() << "GNU parallel is not on PATH (scripts/setup.sh installs it)";
        GTEST_SKIP() << "GNU parallel is not on PATH: scripts/setup.sh installs it";
    }
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The built program's directory goes first, so that the bare esp-batch in the recipe finds
    // this build before an installed one.
    env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(ESP_BATCH_PROGRAM)).absolutePath() +
                                           QDir::listSeparator() + env.value(QStringLiteral("PATH")));
    // GNU parallel's notice about citing it stays away.
    env.insert(QStringLiteral("HOME"), dir.path());
    // The directory has to exist before the next line, as an output stream creates a file but not
    // the directories above it.
    QDir(dir.path()).mkpath(QStringLiteral(".parallel"));
    WriteFile(dir.filePath(QStringLiteral(".parallel/will-cite")).toStdString(), "");
    for (const char* format : {"table", "json"}) {
        std::string run;
        for (const std::string& a : kSmall) run += a + " ";
        // The recipe's shard command adds --format csv after $run, so it carries two formats and
        // relies on the later one counting. That is why the samples come out as CSV although $run
        // asks for a table or JSON.
        run += std::string("--format ") + format;
        // With set -e a failing shard command ends the script before the summary, and bash's exit
        // code shows it. The recipe leaves $run unquoted, so the shell splits it at blanks; this
        // works because no argument in kSmall contains one.
        std::string script = "set -e\nrun=\"" + run + "\"\nn=4\n";
        for (const std::string& command : recipe) script += command + "\n";
        QProcess bash;
        bash.setProcessEnvironment(env);
        bash.setWorkingDirectory(dir.path());
        bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromStdString(script)});
        // A limit of -1 waits as long as the shards need, where the default would give up after 30
        // seconds.
        ASSERT_TRUE(bash.waitForFinished(-1));
        const std::string summarized = bash.readAllStandardOutput().toStdString();
        EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
        const auto one = RunBatch(With(kSmall, {"--format", format}));
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(summarized, one.out) << format;
        // The shards' samples are the whole run's.
        std::ifstream joined(dir.filePath(QStringLiteral("samples.csv")).toStdString(), std::ios::binary);
        // The extra parentheses round the first iterator keep this a variable; without them the
        // line would declare a function named bytes.
        const std::string bytes((std::istreambuf_iterator<char>(joined)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, RunBatch(With(kSmall, {"--format", "csv"})).out);
    }
}

// Here the shards stay in separate files and --summarize is given once per file, without a shell
// or GNU parallel. The summary has to match a single run in its output, exit status and error
// text, also where samples fail to complete.
TEST(Summarize, ShardFilesInOrderGiveTheOneProcessSummary) {
    QTemporaryDir dir;
    const std::string lab = dir.filePath("lab.csv").toStdString();
    WriteFile(lab, "d;R %\n1;4.2\n2;12.8\n5;38.5\n10;62.0\n20;84.1\n50;97.6\n");
    // The status is that of the whole run and of the summary alike: 6 is expected where some
    // samples do not complete, so a summary has to carry that outcome over from the samples it
    // reads.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"two inputs, an inlet and a limit", kSmall, 0},
        // A sigma drawn at or below 1 ends on a message page: not completed.
        {"samples that do not complete",
         {"--max-diameter", "20", "--step", "0.5", "--vary", "sigma=uniform:0.5:1.5", "--inlet", "10", "--limit",
          "100000", "--samples", "30", "--as-typed"},
         6},
        {"the fit and a drawn inlet",
         {"--max-diameter", "20", "--step", "0.5", "--size-analysis", lab, "--vary", "fit", "--vary",
          "inlet=uniform:8:12", "--inlet", "10", "--samples", "25", "--seed", "9"},
         0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> files;
        for (const char* shard : {"1/3", "2/3", "3/3"}) {
            // The name takes the size before the push, so the shards become part-1.csv, part-2.csv
            // and part-3.csv. The next case writes over the same three files.
            files.push_back(dir.filePath(QStringLiteral("part-%1.csv").arg(files.size() + 1)).toStdString());
            WriteFile(files.back(), RunBatch(With(c.args, {"--format", "csv", "--shard", shard})).out);
        }
        for (const char* format : {"table", "json"}) {
            const auto one = RunBatch(With(c.args, {"--format", format}));
            EXPECT_EQ(one.status, c.status) << c.what << "\n" << one.err;
            std::vector<std::string> args = With(c.args, {"--format", format});
            // The files follow in shard order, 1/3 to 3/3, since the samples must continue from
            // one file into the next.
            for (const std::string& f : files) args.insert(args.end(), {"--summarize", f});
            const auto summarized = RunBatch(args);
            EXPECT_EQ(summarized.status, c.status) << c.what << "\n" << summarized.err;
            EXPECT_EQ(summarized.out, one.out) << c.what << " " << format;
            EXPECT_EQ(runbatch::Unwarned(summarized.err), runbatch::Unwarned(one.err)) << c.what;
        }
    }
}

// Each case either damages a good CSV in one place or keeps it whole and changes an option of the
// run. The summary must then stop with status 2, name what differs and print nothing to standard
// output.
TEST(Summarize, RefusesLinesThatAreNotTheRunsSamples) {
    QTemporaryDir dir;
    const std::string whole = RunBatch(With(kSmall, {"--format", "csv"})).out;
    // The header is at index 0, so sample n is at index n and on line n + 1 of the file. The edits
    // below and the line numbers in the expected messages rest on this.
    std::vector<std::string> lines = Lines(whole, "\r\n");
    ASSERT_EQ(lines.size(), 41u);
    // Splitting took the line ends away, so they are put back here; an untouched list then reads
    // as a proper samples file.
    const auto joined = [&](std::vector<std::string> keep) {
        std::string text;
        for (const std::string& l : keep) text += l + "\r\n";
        return text;
    };
    std::vector<std::string> missing = lines, twice = lines, fewer = lines, otherDraw = lines, otherOutlet = lines;
    missing.erase(missing.begin() + 13);
    twice.insert(twice.begin() + 13, lines[12]);
    fewer.pop_back();
    std::vector<std::string> f = Fields(otherDraw[5]);
    // 0.5 lies inside the range 0.4 to 0.6, so a range check could not tell; the change shows only
    // when the value is drawn again from the seed.
    f[1] = "0.5";
    otherDraw[5] = f[0] + "," + f[1] + "," + f[2] + "," + f[3] + "," + f[4] + "," + f[5];
    f = Fields(otherOutlet[7]);
    // The outlet moves by 1, far more than the six decimals of to_string could lose, so rounding
    // alone cannot explain the difference. The total stays, and the two no longer agree.
    f[4] = std::to_string(std::stod(f[4]) + 1);
    otherOutlet[7] = f[0] + "," + f[1] + "," + f[2] + "," + f[3] + "," + f[4] + "," + f[5];
    std::vector<std::string> headless(lines.begin() + 1, lines.end());
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> more;  // options beside the run's
        const char* message;
    } cases[] = {
        {"another header", joined(lines), {"--vary", "length=uniform:10:20"}, "is not the run's"},
        {"no header", joined(headless), {}, "the samples begin with their header"},
        {"a sample missing", joined(missing), {}, "line 14: sample 13 is missing"},
        {"a sample twice", joined(twice), {}, "line 14: sample 12 again, after sample 12"},
        {"fewer than --samples", joined(fewer), {}, "hold 39 samples where --samples is 40: sample 40 is missing"},
        {"more than --samples", joined(lines), {"--samples", "30"}, "line 32: sample 31 beyond --samples 30"},
        {"another seed", joined(lines), {"--seed", "2"}, "sample 1 has kw "},
        {"a drawn value changed", joined(otherDraw), {}, "line 6: sample 5 has kw 0.5 where --seed 1 draws"},
        {"an outlet changed", joined(otherOutlet), {}, "line 8: sample 7 has the outlet"},
        {"another inlet", joined(lines), {"--inlet", "11"}, "give the run's --inlet"},
        {"other settings", joined(lines), {"--step", "0.25"}, "sample 1 runs here to the total"},
    };
    const std::string path = dir.filePath("samples.csv").toStdString();
    for (const auto& c : cases) {
        WriteFile(path, c.text);
        const auto r = RunBatch(With(With(kSmall, c.more), {"--summarize", path}));
        EXPECT_EQ(r.status, 2) << c.what << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
        // A refused file must leave no part of a summary behind that a script could take for a
        // result.
        EXPECT_EQ(r.out, "") << c.what;
    }
    // The path still holds the last case's intact samples, so these refusals come from the options
    // and not from the file's content.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } usage[] = {
        {{"--summarize", path}, "--summarize needs the run's --vary options"},
        {With(kSmall, {"--summarize", path, "--format", "csv"}), "--summarize prints the summary"},
    };
    for (const auto& u : usage) {
        const auto r = RunBatch(u.args);
        EXPECT_EQ(r.status, 2) << u.message;
        EXPECT_NE(r.err.find(u.message), std::string::npos) << r.err;
    }
}

// Both outlets are worked out here for each sample, from the total as printed and from the total
// rounded to five decimals. A limit is then chosen on which the two counts differ, and the program
// must give the count of the full totals.
TEST(Vary, TheProbabilityOfMeetingIsCountedOnTheFullTotals) {
    // At 100 g/m³ one unit of the fifth decimal of the total is 1 mg/m³: a
    // limit between a sample's outlet from its full total and from its
    // rounded total is decided differently by the two.
    const std::vector<std::string> run = {"--max-diameter",     "20",      "--step", "0.5",       "--vary",
                                          "kw=uniform:0.4:0.6", "--inlet", "100",    "--samples", "40"};
    const auto csv = RunBatch(With(run, {"--format", "csv"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> lines = Lines(csv.out, "\r\n");
    ASSERT_EQ(lines.size(), 41u);
    std::vector<long double> full, rounded;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        ASSERT_EQ(f.size(), 5u);
        // With one drawn input the total is at index 2 and the outlet at index 3, one place
        // earlier than in the lines of kSmall.
        const long double total = std::stold(f[2]);
        full.push_back(100000 * (1 - total / kShare));
        // Rounding to five decimals: a total of 0.987654 becomes 98765.4, then 98765, then
        // 0.98765. The factor 100000 in front is another one, the inlet of 100 g/m³ in mg/m³.
        rounded.push_back(100000 * (1 - std::round(total * 100000) / 100000 / kShare));
        // The CSV's own outlet confirms the formula for the full total before the limit is built
        // on it.
        EXPECT_NEAR(std::stod(f[3]), static_cast<double>(full.back()), 1e-9 * full.back()) << lines[i];
    }
    // The limit halfway between the two outlets of the sample where they
    // lie furthest apart.
    std::size_t far = 0;
    for (std::size_t i = 0; i < full.size(); ++i)
        if (std::fabs(full[i] - rounded[i]) > std::fabs(full[far] - rounded[far])) far = i;
    // A gap above 0.1 puts the halfway limit more than 0.05 from both outlets, far beyond what
    // turning it into a double and a text can shift.
    ASSERT_GT(std::fabs(full[far] - rounded[far]), 0.1L);
    const double limit = static_cast<double>((full[far] + rounded[far]) / 2);
    int byFull = 0, byRounded = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        // The comparison adds 1 or 0, and an outlet equal to the limit counts as meeting it.
        byFull += full[i] <= limit;
        byRounded += rounded[i] <= limit;
    }
    // One sample is sure to change sides, but another could change the opposite way and level the
    // counts, which would leave the test proving nothing.
    ASSERT_NE(byFull, byRounded) << "the case must tell the two apart";
    char text[64];
    // Seventeen significant digits bring a double back exactly, so the program compares with the
    // same limit as the loop above.
    std::snprintf(text, sizeof text, "%.17g", limit);
    const auto json = RunBatch(With(run, {"--limit", text, "--format", "json"}));
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject u = Json(json)["uncertainty"].toObject();
    EXPECT_EQ(u["meets_count"].toInt(), byFull);
    EXPECT_DOUBLE_EQ(u["meets_probability"].toDouble(), byFull / 40.0);
}

// The expected values come from three separate converged runs: the nominal design and the samples
// with the lowest and highest totals. The settings told must be the finest of the three, meaning
// the largest dmax and the smallest step and tolerance, and the bound the largest.
TEST(Vary, ConvergeReportsTheBoundAtTheNominalDesignAndAtTheExtremes) {
    // A total that spans 0.87 to 0.998: the highest needs finer settings
    // than the nominal design's.
    const std::vector<std::string> design = {"--median", "8",  "--sigma", "2.5", "--field", "300",
                                             "--length", "30", "--inlet", "10",  "--limit", "100"};
    const std::vector<std::string> run = With(
        design, {"--vary", "kw=uniform:0.4:0.9", "--vary", "length=uniform:10:60", "--samples", "40", "--converge"});
    const auto r = RunBatch(With(run, {"--format", "json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject u = Json(r)["uncertainty"].toObject();
    const QJsonObject c = u["converged"].toObject();
    // A missing or null member also turns into an empty object, so without this stop the
    // comparisons below would read zeros.
    ASSERT_FALSE(c.isEmpty()) << r.out;

    // Each design converged alone, as a plain run with --converge does.
    const auto convergedAlone = [&](const std::vector<std::string>& more) {
        // The options in more come after the design's, so a --length given there takes the place
        // of the design's 30.
        const QJsonObject j = Json(RunBatch(With(With(design, more), {"--converge", "--format", "json"})));
        return j["converged"].toObject();
    };
    const QJsonObject nominal = convergedAlone({});
    EXPECT_EQ(c["nominal_bound"].toDouble(), nominal["bound"].toDouble());
    const std::vector<std::string> samples = Lines(RunBatch(With(run, {"--format", "csv"})).out, "\r\n");
    ASSERT_EQ(samples.size(), 41u);
    // The bound starts at 0 because extremes_bound leaves the nominal design out, while the
    // settings start from the nominal ones, which may be the finest already.
    double extremes = 0, dmax = nominal["max_diameter"].toString().toDouble();
    double step = nominal["step"].toString().toDouble(), tolerance = nominal["tolerance"].toString().toDouble();
    for (const char* which : {"lowest_sample", "highest_sample"}) {
        // The members count samples from 1 and the header takes index 0, so the number serves as
        // the index unchanged. The fields follow the order of --vary: kw, then length.
        const std::vector<std::string> f = Fields(samples[static_cast<std::size_t>(c[which].toInt())]);
        const QJsonObject alone = convergedAlone({"--kw", f[1], "--length", f[2]});
        extremes = std::max(extremes, alone["bound"].toDouble());
        dmax = std::max(dmax, alone["max_diameter"].toString().toDouble());
        step = std::min(step, alone["step"].toString().toDouble());
        tolerance = std::min(tolerance, alone["tolerance"].toString().toDouble());
    }
    EXPECT_EQ(c["extremes_bound"].toDouble(), extremes);
    EXPECT_EQ(c["bound"].toDouble(), std::max(extremes, nominal["bound"].toDouble()));
    EXPECT_EQ(c["max_diameter"].toString().toDouble(), dmax);
    EXPECT_EQ(c["step"].toString().toDouble(), step);
    EXPECT_EQ(c["tolerance"].toString().toDouble(), tolerance);
    // The samples ran again exactly when the extremes asked for finer
    // settings than the nominal design's, as the highest total here does.
    const bool finer = Text(c["max_diameter"]) != Text(nominal["max_diameter"]) ||
                       Text(c["step"]) != Text(nominal["step"]) || Text(c["tolerance"]) != Text(nominal["tolerance"]);
    EXPECT_EQ(c["reruns"].toInt() > 0, finer);
    EXPECT_GT(c["reruns"].toInt(), 0) << "the case is chosen for a highest total that needs finer settings";
    // The totals are those of the settings told.
    const QJsonObject plain =
        Json(RunBatch(With(design, {"--max-diameter", Text(c["max_diameter"]), "--step", Text(c["step"]), "--tolerance",
                                    Text(c["tolerance"]), "--format", "json"})));
    // The nominal total is also that of the merged settings, not of those the nominal design
    // converged to by itself.
    EXPECT_EQ(u["nominal_total"].toDouble(), plain["total_value"].toDouble());
    // The lowest and highest samples are the extremes of the totals.
    const QJsonObject total = u["total"].toObject();
    EXPECT_LE(total["p5"].toDouble(), total["p95"].toDouble());

    const auto table = RunBatch(run);
    ASSERT_EQ(table.status, 0) << table.err;
    // The text stops before the bound's figure, whose printed form is not fixed here.
    const std::string line = "Converged: --max-diameter " + Text(c["max_diameter"]) + " --step " + Text(c["step"]) +
                             " --tolerance " + Text(c["tolerance"]) + ", bound ";
    EXPECT_NE(table.out.find(line), std::string::npos) << table.out;
    EXPECT_NE(table.out.find(" at the nominal design, "), std::string::npos) << table.out;

    // The samples as CSV run at the nominal design's settings; summarized,
    // they give the run's own summary, running again where it did.
    QTemporaryDir dir;
    const std::string path = dir.filePath("samples.csv").toStdString();
    const auto csv = RunBatch(With(run, {"--format", "csv"}));
    EXPECT_NE(csv.err.find("the samples run at the settings converged at the nominal design: --max-diameter " +
                           Text(nominal["max_diameter"])),
              std::string::npos)
        << csv.err;
    WriteFile(path, csv.out);
    // Comparing the output byte for byte also covers the converged member with its count of
    // reruns, so the summary must do the same reruns from samples made at the nominal settings.
    EXPECT_EQ(RunBatch(With(run, {"--summarize", path, "--format", "json"})).out, r.out);
}

}  // namespace
