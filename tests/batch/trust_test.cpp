// What esp-batch says when an answer is not to be trusted, and --converge,
// which finds settings that can be: the warnings, the members that let a
// result be reproduced, studies in every format, converged runs and solves.

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/textbits.h"
#include "tests/batch/runbatch.h"

namespace {

using namespace runbatch;

// The prefix is 20 characters long, which is what substr cuts off. Lines without it are passed
// over, so of a message that spans several lines only the first is kept; the rest has to be sought
// in the raw error text.
std::vector<std::string> Warnings(const Result& r) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(r.err))
        if (line.starts_with("esp-batch: warning: ")) found.push_back(line.substr(20));
    return found;
}

// The part may stand anywhere in a warning, so a caller can leave out a prefix such as the
// design's number.
bool HasWarning(const Result& r, const std::string& part) {
    for (const std::string& w : Warnings(r))
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// A dust whose table counts all but a negligible share with dmax 40.
const std::vector<std::string> kCountedTo40 = {"--max-diameter", "40", "--step", "0.5"};

// Each text is run beside one that the window reads as the same value, and output and status must
// agree. Where a number is read as it stands but is out of range, as -5 is, both lists are alike
// and the warning itself is the point.
TEST(Warnings, EachCaseIsToldAndChangesNothingElse) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> same;  // the texts as the window reads them
        std::string warning;
    };
    // The field in the first case is the digit 4 followed by two letters O, so reading stops after
    // the 4. In --decimals the whole 3.5 is turned down and 1 used, not 3.
    const Case cases[] = {
        {{"--field", "4OO", "--as-typed"},
         {"--field", "4"},
         "--field '4OO' reads as 4: the window reads the number at the start"},
        {{"--gas-velocity", "1,2", "--as-typed"}, {"--gas-velocity", "1"}, "--gas-velocity '1,2' reads as 1"},
        {{"--length", "-5", "--as-typed"}, {"--length", "-5", "--as-typed"}, "--length '-5' is zero or less"},
        {{"--kw", "1.5", "--as-typed"}, {"--kw", "1.5", "--as-typed"}, "--kw '1.5' is above 1"},
        {{"--viscosity", "0", "--as-typed"}, {"--viscosity", "0", "--as-typed"}, "--viscosity '0' is zero or less"},
        {{"--decimals", "3.5", "--as-typed"},
         {"--decimals", "1"},
         "--decimals '3.5' reads as 1: the box takes a whole number"},
    };
    for (const Case& c : cases) {
        // The shared dust settings keep the warning about the table's coverage out, so what is
        // found comes from the case's own option.
        const Result warned = RunBatch(With(kCountedTo40, c.args));
        const Result plain = RunBatch(With(kCountedTo40, c.same));
        EXPECT_TRUE(HasWarning(warned, c.warning)) << c.args[0] << "\n" << warned.err;
        EXPECT_EQ(warned.out, plain.out) << c.args[0];
        EXPECT_EQ(warned.status, plain.status) << c.args[0];
    }
    // Without an odd input standard error is empty, which shows that the shared settings add no
    // warning to the cases above.
    const Result clean = RunBatch(kCountedTo40);
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.err, "");
}

TEST(Warnings, TheTailIsWeighedAgainstThePenetration) {
    // The stored dmax counts half the dust.
    EXPECT_TRUE(HasWarning(RunBatch({}), "the table counts 50.0 % of the particles, up to dmax 2"));
    // 99.98 % counted is plenty beside a total of 0.9, not beside a target of 0.999.
    const std::vector<std::string> dust = {"--median",       "8",   "--sigma", "2.5", "--field", "300",
                                           "--max-diameter", "200", "--step",  "0.1"};
    EXPECT_FALSE(HasWarning(RunBatch(dust), "the table counts"));
    const Result solve = RunBatch(With(dust, {"--solve", "length", "--target", "0.999"}));
    ASSERT_EQ(solve.status, 0) << solve.err;
    EXPECT_TRUE(HasWarning(solve,
                           "the table counts 99.978 % of the particles, up to dmax 200: the share beyond it, "
                           "0.000221, is more than 1 % of the penetration 1 - target = 0.001"))
        << solve.err;
    // The coverage is also stated in the result itself, so it stays with the answer when standard
    // error is dropped.
    EXPECT_NE(solve.out.find("The table counts 99.978 % of the particles, up to dmax 200.\n"), std::string::npos)
        << solve.out;
    const Result json = RunBatch(With(dust, {"--solve", "length", "--target", "0.999", "--format", "json"}));
    // Exactly one entry: the same warning reaches the JSON, and no second one joins it.
    EXPECT_EQ(Json(json)["warnings"].toArray().size(), 1);
}

TEST(Warnings, APageIsToldAndCsvShowsItsLinesBeside) {
    const Result csv = RunBatch({"--sigma", "1", "--format", "csv", "--as-typed"});
    EXPECT_EQ(csv.status, 1);
    // The warning puts the page's lines together into one, which keeps it readable for a program
    // that takes standard error line by line.
    EXPECT_TRUE(HasWarning(csv, "the run ended on a message page: Среднеквадратическое отклонение (sigma)"));
    // The page's own line breaks and indent are looked for in the raw error text, because Warnings
    // drops lines without the prefix. The leading line break makes sure that the page starts on a
    // line of its own.
    EXPECT_NE(csv.err.find("\n     Среднеквадратическое\n     отклонение (sigma)\n     должно быть\n     больше "
                           "единицы!\n"),
              std::string::npos)
        << csv.err;
    const Result json = RunBatch({"--sigma", "1", "--format", "json", "--as-typed"});
    EXPECT_EQ(Json(json)["warnings"].toArray().size(), 1);
}

TEST(Json, TheTotalsValueAndTheInputsReproduceTheResult) {
    const Result r =
        RunBatch(With(kCountedTo40, {"--field", "4OO", "--length", "30", "--format", "json", "--as-typed"}));
    const QJsonObject o = Json(r);
    ASSERT_TRUE(o["total_value"].isDouble());
    const double total = o["total_value"].toDouble();
    // The total's text has five decimals, so it may lie up to half a unit of the last one,
    // 0.000005, from the full value.
    EXPECT_NEAR(total, std::stod(Text(o["total"])), 5e-6);
    const QJsonObject inputs = o["inputs"].toObject();
    // The inputs must be complete, as the run below is built from them alone; an input left out
    // would silently fall back to its default.
    ASSERT_EQ(inputs.size(), 14);
    // The text is kept as it was typed, not as the 4 it is read as, while an option that was not
    // given shows its default.
    EXPECT_EQ(Text(inputs["field"]), "4OO");
    EXPECT_EQ(Text(inputs["median"]), "2");
    // Neither kCountedTo40 nor the other options are passed again. The member names are the option
    // names without their dashes, so the loop can turn them straight into arguments.
    std::vector<std::string> again = {"--format", "json", "--as-typed"};
    for (const QString& name : inputs.keys()) {
        again.push_back("--" + name.toStdString());
        again.push_back(Text(inputs[name]));
    }
    const QJsonObject o2 = Json(RunBatch(again));
    EXPECT_EQ(o2["rows"], o["rows"]);
    EXPECT_EQ(o2["total_value"], o["total_value"]);
    // A fault leaves the total of no run.
    EXPECT_TRUE(Json(RunBatch({"--median", "0", "--format", "json", "--as-typed"}))["total_value"].isNull());
    // The fault gives one warning in the JSON, beside the null total.
    EXPECT_EQ(Json(RunBatch({"--median", "0", "--format", "json", "--as-typed"}))["warnings"].toArray().size(), 1);
}

// GoogleTest makes a new fixture object for each test, so every test writes into an empty
// directory of its own.
class StudyFormats : public ::testing::Test {
protected:
    // The file is closed when the statement ends, before the path is handed to a run. Binary mode
    // matters for the study read back below, whose bytes must not change.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The directory and its files are removed with the fixture, so the paths from Write are good
    // until the test ends.
    QTemporaryDir dir_;
};

// The three rows are a sound design, one with a misread field and one with three cells under two
// columns. Each must give its own object, and the faulty row sets the exit status to 6 without
// stopping the others.
TEST_F(StudyFormats, JsonLinesGiveAnObjectADesign) {
    const std::string path = Write("d.csv", "length,field\n15,100\n30,4OO\n2,2,2\n");
    const Result r =
        RunBatch({"--study", path, "--max-diameter", "40", "--step", "0.5", "--format", "json", "--as-typed"});
    EXPECT_EQ(r.status, 6);
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<QJsonObject> objects;
    for (const std::string& line : lines) {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        // Each line is parsed by itself, as a reader of JSON lines would do, so an object spread
        // over several lines would fail here.
        ASSERT_TRUE(doc.isObject()) << line;
        objects.push_back(doc.object());
    }
    EXPECT_EQ(Text(objects[0]["length"]), "15");
    EXPECT_EQ(Text(objects[0]["status"]), "completed");
    EXPECT_TRUE(objects[0]["coverage"].isDouble());
    // The table has dmax / step rows: 40 / 0.5 = 80.
    EXPECT_EQ(objects[0]["rows"].toInt(), 80);
    // In Qt a missing member is undefined and not null, so this also requires the member to be
    // present.
    EXPECT_TRUE(objects[0]["error"].isNull());
    EXPECT_EQ(objects[0]["warnings"].toArray().size(), 0);
    EXPECT_EQ(Text(objects[1]["warnings"].toArray()[0]),
              "--field '4OO' reads as 4: the window reads the number at the start of the text");
    // The faulty row keeps its place in the output, so the line number still leads back to the
    // design.
    EXPECT_EQ(Text(objects[2]["status"]), "invalid");
    // The warning goes to standard error too, naming the design.
    EXPECT_TRUE(HasWarning(r, "design 2: --field '4OO' reads as 4")) << r.err;
}

TEST_F(StudyFormats, TheSpreadsheetKindReadsBackAsTheSameDesigns) {
    const std::string path = Write("d.csv", "length,field,median\n15,100,2.5\n30.5,150,3\n");
    const std::vector<std::string> common = {"--max-diameter", "40", "--step", "0.5"};
    const Result comma = RunBatch(With(common, {"--study", path, "--format", "csv-decimal-comma"}));
    ASSERT_EQ(comma.status, 0) << comma.err;
    // The output starts with the UTF-8 byte order mark and separates fields with semicolons, as
    // the comma is taken by the decimals.
    EXPECT_TRUE(
        comma.out.starts_with("\xEF\xBB\xBF"
                              "length;field;median;total;coverage;rows;status;error;warnings\r\n"))
        << comma.out;
    // The 30.5 of the input comes out as 30,5, while whole numbers such as 150 stay as they are.
    EXPECT_NE(comma.out.find("\r\n30,5;150;3;"), std::string::npos) << comma.out;
    // Read back, it runs the same designs: the same lines as the first study.
    const std::string back = Write("back.csv", comma.out);
    // The file read back also has the columns of the results, from total to warnings. Equal output
    // shows that these are not taken for inputs and that 30,5 is read as the same length.
    const Result again = RunBatch(With(common, {"--study", back, "--format", "csv-decimal-comma"}));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, comma.out);
}

TEST(Converge, ARunTellsSettingsThatReproduceItsTotal) {
    const std::vector<std::string> sizing = {"--median", "8", "--sigma", "2.5", "--field", "300", "--length", "60"};
    const Result r = RunBatch(With(sizing, {"--converge", "--format", "json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Unwarned(r.err), "");
    const QJsonObject o = Json(r);
    const QJsonObject c = o["converged"].toObject();
    // The settings are strings so that they can be passed on as options without being printed
    // anew, which could change a digit; the estimates beside them are numbers.
    for (const char* key : {"max_diameter", "step", "tolerance"}) EXPECT_TRUE(c[key].isString()) << key;
    for (const char* key : {"tail", "step_change", "runs"}) EXPECT_TRUE(c[key].isDouble()) << key;
    EXPECT_TRUE(c["error"].isNull());
    const double penetration = 1 - o["total_value"].toDouble();
    // The tail and the change from the step are each held to 1 % of the penetration. For a total
    // of 0.95, for example, that allows 0.0005 for each.
    EXPECT_LE(c["tail"].toDouble(), 0.01 * penetration);
    EXPECT_LE(c["step_change"].toDouble(), 0.01 * penetration);
    // The inputs show the settings arrived at, not those the search began with, so they reproduce
    // the result too.
    EXPECT_EQ(Text(o["inputs"].toObject()["max-diameter"]), Text(c["max_diameter"]));
    EXPECT_EQ(o["warnings"].toArray().size(), 0);

    // The texts typed by hand give the same table and total.
    const Result typed = RunBatch(With(sizing, {"--max-diameter", Text(c["max_diameter"]), "--step", Text(c["step"]),
                                                "--tolerance", Text(c["tolerance"]), "--format", "json"}));
    EXPECT_EQ(Json(typed)["rows"], o["rows"]);
    // The comparison is exact, without a tolerance, since the same settings should lead through
    // the same arithmetic.
    EXPECT_EQ(Json(typed)["total_value"], o["total_value"]);

    // The table format names the settings after the total.
    const Result table = RunBatch(With(sizing, {"--converge"}));
    EXPECT_NE(table.out.find("Converged within 0.01 of the penetration: --max-diameter " + Text(c["max_diameter"]) +
                             " --step " + Text(c["step"]) + " --tolerance " + Text(c["tolerance"])),
              std::string::npos)
        << table.out;
}

// Three solves of one design are compared: a guessed dmax of 200, a converged one, and a fine one
// with dmax 1024 and a step of 1/64, which makes 65536 rows and serves as the reference.
TEST(Converge, ASolveAgreesWithAFineOneWhereTheGuessedDmaxDoesNot) {
    const std::vector<std::string> solve = {"--median", "8",      "--sigma",  "2.5",   "--field",        "300",
                                            "--solve",  "length", "--target", "0.999", "--max-diameter", "200",
                                            "--format", "json"};
    const QJsonObject guessed = Json(RunBatch(With(solve, {"--step", "0.1"})));
    const QJsonObject converged = Json(RunBatch(With(solve, {"--converge"})));
    const QJsonObject fine =
        Json(RunBatch({"--median", "8", "--sigma", "2.5", "--field", "300", "--solve", "length", "--target", "0.999",
                       "--max-diameter", "1024", "--step", "0.015625", "--tolerance", "1", "--format", "json"}));
    // The converged answer reaches the target for the whole of its bound: it
    // lies at the fine answer or a little beyond it, where the guess does not.
    const double answer = std::stod(Text(converged["value"])), limit = std::stod(Text(fine["value"]));
    EXPECT_GE(answer, limit);
    // The converged length may be at most 0.5 % above the reference: for a reference of 60, up to
    // 60.3. Together with the line above, this shuts out an answer that is too short as well as
    // one far too long.
    EXPECT_LE(answer, limit * 1.005);
    EXPECT_NE(Text(guessed["value"]), Text(fine["value"]));
    EXPECT_TRUE(converged["converged"].toObject()["error"].isNull());
    const QJsonObject there =
        Json(RunBatch({"--median", "8", "--sigma", "2.5", "--field", "300", "--length", Text(converged["value"]),
                       "--max-diameter", "1024", "--step", "0.015625", "--tolerance", "1", "--format", "json"}));
    // The converged length is put back into the fine table as a plain run, which shows that it
    // reaches the target there and not only under its own settings.
    EXPECT_GE(there["total_value"].toDouble(), 0.999);
}

// A very wide dust and a tolerance of one millionth ask for more than the search can reach, so it
// has to give up. It then ends with status 7 and names the best settings it got to.
TEST(Converge, TheRowBoundIsAnErrorWithTheBestSettings) {
    const Result r = RunBatch({"--sigma", "20", "--converge", "--converge-tolerance", "0.000001"});
    EXPECT_EQ(r.status, 7);
    // No result is printed, so an answer that did not converge cannot be taken for one that did.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("esp-batch: could not converge: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the best settings reached: --max-diameter "), std::string::npos) << r.err;
}

TEST(Converge, AStudyGainsTheSettingsOfEachDesign) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("d.csv").toStdString();
    std::ofstream(path) << "length\n15\n60\n";
    const Result r = RunBatch({"--study", path, "--median", "8", "--sigma", "2.5", "--converge"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out, "\r\n");
    ASSERT_EQ(lines.size(), 3u);
    // The converged columns come after the ordinary ones, at indexes 7 to 13; the checks in the
    // loop below count on this order.
    EXPECT_EQ(lines[0],
              "length,total,coverage,rows,status,error,warnings,converged_max_diameter,converged_step,"
              "converged_tolerance,converged_tail,converged_step_change,converged_runs,converged_bound");
    // The commas after the status enclose an empty error and an empty warnings field, so the
    // design ended without either.
    EXPECT_NE(lines[2].find(",completed,,,"), std::string::npos) << lines[2];
    // Each line as the converged run of its design alone gives it: the same
    // settings, estimates and bound; and a plain run at those settings the
    // same total.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = runbatch::Fields(lines[i]);
        ASSERT_EQ(f.size(), 14u) << lines[i];
        const Result alone =
            RunBatch({"--median", "8", "--sigma", "2.5", "--length", f[0], "--converge", "--format", "json"});
        ASSERT_EQ(alone.status, 0) << alone.err;
        const QJsonObject j = Json(alone);
        const QJsonObject c = j["converged"].toObject();
        // The JSON keeps the blanks that pad the total's text, while the study's column has none,
        // so they are trimmed before comparing.
        EXPECT_EQ(f[1], std::string(calc::TrimBlanks(Text(j["total"]))));
        EXPECT_EQ(f[7], Text(c["max_diameter"]));
        EXPECT_EQ(f[8], Text(c["step"]));
        EXPECT_EQ(f[9], Text(c["tolerance"]));
        // Equality without a tolerance requires the CSV to print enough digits to bring back the
        // same double.
        EXPECT_EQ(std::stod(f[10]), c["tail"].toDouble());
        EXPECT_EQ(std::stod(f[11]), c["step_change"].toDouble());
        EXPECT_EQ(f[12], std::to_string(c["runs"].toInt()));
        EXPECT_EQ(std::stod(f[13]), c["bound"].toDouble());
        EXPECT_LE(c["bound"].toDouble(), 0.01 * (1 - j["total_value"].toDouble()));
        // This run gets the settings as texts from the study's own line and does without
        // --converge, so the line by itself is enough to reproduce the total.
        const Result plain = RunBatch({"--median", "8", "--sigma", "2.5", "--length", f[0], "--max-diameter", f[7],
                                       "--step", f[8], "--tolerance", f[9], "--format", "json"});
        EXPECT_EQ(Json(plain)["total_value"].toDouble(), j["total_value"].toDouble()) << f[0];
    }
}

}  // namespace
