// esp-batch's strict reading: a text the window would read otherwise than
// written, or a value the calculation cannot mean, is a usage error naming
// the option, the text and what the window reads; --as-typed runs it as the
// window does, with its warnings. In a study such a line is invalid.

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using namespace runbatch;

// The whole of standard error for a refused command line. Tests compare it for equality, so one
// warning printed beside the error would fail them.
std::string UsageError(const std::string& message) {
    return "esp-batch: " + message + "\nTry 'esp-batch --help' for the options.\n";
}

// Runs every case twice: as given, where it must be refused with status 2 and nothing on standard
// output, and with --as-typed added, where it must end with the status the case names and still
// print something.
TEST(Strict, EachFaultIsAUsageErrorAndAsTypedRunsItAsTheWindowDoes) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
        int asTypedStatus;  // the run's own: 1 for the sigma page, 3 for a fault
    };
    // Each message quotes the text as typed, then the value the window takes from it. "4OO" has
    // letters O, so reading stops after the 4, and 1e-400 is too small for a double and becomes 0.
    // The limit cases compare in mg/m³: an inlet of 22 g/m³ gives 1000 x 22 = 22000, below the
    // limit 30000. The last case, 1000 x 0.5 = 500 against 500, shows that a limit equal to the
    // inlet is refused too.
    const Case cases[] = {
        {{"--kw", "0,5"}, "--kw '0,5' is not a number as written: the window would read it as 0; write 0.5", 0},
        {{"--field", "4OO"}, "--field '4OO' is not a number as written: the window would read it as 4; write 400", 0},
        {{"--median", "1e"},
         "--median '1e' is not a number as written: the window would read it as 1; write the number alone, with a "
         "point before its decimals",
         0},
        {{"--gas-velocity", "1.2 m/s"},
         "--gas-velocity '1.2 m/s' is not a number as written: the window would read it as 1.2; write the number "
         "alone, with a point before its decimals",
         0},
        {{"--median", ""}, "--median '' is empty: the window would read it as 0", 3},
        {{"--length", "0"},
         "--length '0' is not above 0: the window would read it as 0, and the active zone length L "
         "must be positive",
         0},
        {{"--spacing", "-0.5"},
         "--spacing '-0.5' is not above 0: the window would read it as -0.5, and the electrode spacing H must be "
         "positive",
         0},
        {{"--gas-velocity", "1e-400"},
         "--gas-velocity '1e-400' is not above 0: the window would read it as 0, and the gas velocity VG must be "
         "positive",
         3},
        {{"--field", "-100"},
         "--field '-100' is not above 0: the window would read it as -100, and the field strength E must be positive",
         0},
        {{"--viscosity", "0"},
         "--viscosity '0' is not above 0: the window would read it as 0, and the gas viscosity must be positive",
         3},
        {{"--median", "-2"},
         "--median '-2' is not above 0: the window would read it as -2, and the median diameter dmed must be positive",
         3},
        {{"--max-diameter", "0"},
         "--max-diameter '0' is not above 0: the window would read it as 0, and the largest diameter dmax must be "
         "positive",
         3},
        {{"--step", "-0"},
         "--step '-0' is not above 0: the window would read it as -0, and the diameter step delta must be positive",
         3},
        {{"--sigma", "1"},
         "--sigma '1' is not above 1: the window would read it as 1 and show its page instead of a table; the "
         "geometric standard deviation must exceed 1",
         1},
        {{"--kw", "1.5"},
         "--kw '1.5' is outside (0, 1]: the window would read it as 1.5; the coefficient reduces the drift velocity, "
         "so it lies above 0 and at most 1",
         0},
        {{"--kw", "0"},
         "--kw '0' is outside (0, 1]: the window would read it as 0; the coefficient reduces the drift velocity, so "
         "it lies above 0 and at most 1",
         0},
        {{"--decimals", "2.5"},
         "--decimals '2.5' is not a whole number: the window would read it as 1, the box's "
         "lowest value",
         0},
        {{"--density-decimals", "5 "},
         "--density-decimals '5 ' is not a whole number: the window would read it as 1, the box's lowest value",
         0},
        {{"--diameter-decimals", "-1"},
         "--diameter-decimals '-1' is outside the box's range, 0 to 15: the window would read it as -1",
         0},
        {{"--decimals", "25"},
         "--decimals '25' is outside the box's range, 1 to 20: the window would read it as 25",
         0},
        {{"--tolerance", "0"},
         "--tolerance '0' is outside the box's range, 1 to 1000000: the window would read it as 0",
         0},
        {{"--limit", "30000", "--inlet", "22"},
         "--limit 30000 is at or above 1000 x --inlet 22 = 22000 mg/m³: the outlet, 1000 x inlet x (1 - total), can "
         "never exceed it, so no cleaning is needed; check the units (inlet in g/m³, limit in mg/m³)",
         0},
        {{"--inlet", "10", "--limit", "1e5"},
         "--limit 100000 is at or above 1000 x --inlet 10 = 10000 mg/m³: the outlet, 1000 x inlet x (1 - total), can "
         "never exceed it, so no cleaning is needed; check the units (inlet in g/m³, limit in mg/m³)",
         0},
        {{"--inlet", "0.5", "--limit", "500"},
         "--limit 500 is at or above 1000 x --inlet 0.5 = 500 mg/m³: the outlet, 1000 x inlet x (1 - total), can "
         "never exceed it, so no cleaning is needed; check the units (inlet in g/m³, limit in mg/m³)",
         0},
    };
    for (const Case& c : cases) {
        const Result strict = RunBatch(c.args);
        EXPECT_EQ(strict.status, 2) << c.message;
        EXPECT_EQ(strict.out, "") << c.message;
        EXPECT_EQ(strict.err, UsageError(c.message));
        const Result typed = RunBatch(With(c.args, {"--as-typed"}));
        EXPECT_EQ(typed.status, c.asTypedStatus) << c.message << "\n" << typed.err;
        // Holds for the runs that end with 1 or 3 as well: a run that stops on a fault still
        // leaves output behind.
        EXPECT_NE(typed.out, "") << c.message;
    }
}

// Sets the two ways of a zero step side by side: the strict reading names the option and ends with
// 2, while --as-typed lets the sweep start and stop on the division with 3.
TEST(Strict, AStepOfZeroIsNamedBeforeItCanDivide) {
    const Result strict = RunBatch({"--step", "0"});
    EXPECT_EQ(strict.status, 2);
    // The run's own message, "Floating point division by zero.", contains these words, so finding
    // them here would mean the calculation had begun before the check.
    EXPECT_EQ(strict.err.find("division by zero"), std::string::npos) << strict.err;
    EXPECT_NE(strict.err.find("--step '0' is not above 0"), std::string::npos) << strict.err;
    const Result typed = RunBatch({"--step", "0", "--as-typed"});
    EXPECT_EQ(typed.status, 3);
    EXPECT_NE(typed.err.find("Floating point division by zero."), std::string::npos) << typed.err;
}

TEST(Strict, AsTypedReadsAsTodayWithItsWarning) {
    const Result r = RunBatch({"--kw", "0,5", "--as-typed", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject o = Json(r);
    // Compared as text, leading blanks included, since the JSON holds the total as it is shown and
    // not as a number.
    EXPECT_EQ(Text(o["total"]), "   0.00000");  // Eeta's text: a Kw of 0 collects nothing
    // The inputs keep the text as typed, although the run worked with 0. The warning below is what
    // ties the two together.
    EXPECT_EQ(Text(o["inputs"].toObject()["kw"]), "0,5");
    const QJsonArray warnings = o["warnings"].toArray();
    // Must stop the test when there is no warning, as the next line reads the first element.
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_EQ(Text(warnings[0]), "--kw '0,5' reads as 0: the window reads the number at the start of the text");
    EXPECT_NE(r.err.find("esp-batch: warning: --kw '0,5' reads as 0"), std::string::npos) << r.err;
}

// The counterpart of the refusals: values that sit on or just inside a bound must pass. Kw 1 is
// the closed end of (0, 1], sigma 1.0001 lies just above 1, diameter decimals 0 and tolerance
// 1000000 are ends of their boxes, $10 is 16 within 1 to 20, and the limit 21999 is one below 1000
// x 22 = 22000.
TEST(Strict, TextsTheWindowReadsWholeRun) {
    // Blanks around a number, an exponent, the bounds of Kw and of the
    // boxes, a hexadecimal spin text, a limit just below the inlet itself.
    const Result r = RunBatch({"--field",
                               " 2.5e2 ",
                               "--kw",
                               "1",
                               "--sigma",
                               "1.0001",
                               "--decimals",
                               "$10",
                               "--diameter-decimals",
                               "0",
                               "--tolerance",
                               "1000000",
                               "--inlet",
                               "22",
                               "--limit",
                               "21999",
                               "--max-diameter",
                               "40",
                               "--step",
                               "0.5"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Warnings are allowed and dropped first; anything else on standard error fails the test.
    EXPECT_EQ(Unwarned(r.err), "");
    // The stored texts, given nothing.
    EXPECT_EQ(RunBatch({}).status, 0);
}

// Pins the order of the checks: all arguments are read before any value is judged. Judging each
// value as it is met would refuse the first command below before its --help was seen, and would
// refuse the last one before its --as-typed could count, were the order of those two arguments
// turned round.
TEST(Strict, TheCheckWaitsForEveryArgument) {
    // A later --help or --version still answers; an unknown option is told first.
    const Result help = RunBatch({"--kw", "0,5", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: esp-batch")) << help.out;
    EXPECT_NE(help.out.find("--as-typed"), std::string::npos);
    EXPECT_EQ(RunBatch({"--field", "4OO", "--version"}).status, 0);
    const Result unknown = RunBatch({"--kw", "0,5", "--colour", "red"});
    EXPECT_EQ(unknown.status, 2);
    // Equality shows that the bad --kw, although it comes first, is not mentioned at all.
    EXPECT_EQ(unknown.err, UsageError("unknown option '--colour'"));
    // --as-typed may come after the text it lets through.
    EXPECT_EQ(RunBatch({"--as-typed", "--kw", "0,5"}).status, 0);
}

// Holds the study file in a temporary folder that goes away with the fixture, which is built anew
// for each test.
class StrictStudy : public ::testing::Test {
protected:
    // Returns the full path, since these runs are not given the folder as their working directory.
    // The file name is fixed, so another call in the same test replaces the earlier text.
    std::string Write(const std::string& text) {
        const std::string path = dir_.filePath("d.csv").toStdString();
        // The unnamed stream is destroyed at the end of this statement, which closes the file and
        // puts the text on disk before a program reads it. Binary mode keeps the line ends as
        // written.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(StrictStudy, ALineWithSuchATextIsInvalid) {
    const std::string path = Write("length,field,decimals\n15,100,5\n30,4OO,5\n15,100,5.5\n");
    const std::vector<std::string> common = {"--study", path, "--max-diameter", "40", "--step", "0.5"};
    const Result strict = RunBatch(common);
    EXPECT_EQ(strict.status, 6);
    const auto lines = Lines(strict.out, "\r\n");
    // Four lines are the header and one for each line of the study, so an invalid line keeps its
    // place in the output. The indexes below rely on this count.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "length,field,decimals,total,coverage,rows,status,error,warnings");
    EXPECT_NE(lines[1].find(",completed,"), std::string::npos) << lines[1];
    // After the line's own three texts, total, coverage and rows are empty, and the last comma
    // leaves warnings empty. The message says "the field" where the command line's says "--field",
    // because the text comes from a column.
    EXPECT_EQ(lines[2],
              "30,4OO,5,,,,invalid,line 3: the field '4OO' is not a number as written: the window would read it as 4; "
              "write 400; the line does not run,");
    // This message contains a comma ("read it as 1, the box's lowest value"), so the field is
    // quoted; the one above has none and stands bare.
    EXPECT_EQ(lines[3],
              "15,100,5.5,,,,invalid,\"line 4: the decimals '5.5' is not a whole number: the window would read it as "
              "1, the box's lowest value; the line does not run\",");
    // The fault is told on standard error as well, with the study's path in front of the line
    // number.
    EXPECT_NE(strict.err.find(path + ": line 3: the field '4OO' is not a number as written"), std::string::npos)
        << strict.err;

    // The same file and sweep with --as-typed: no line is invalid and the status is 0. What was an
    // error becomes a warning, so in the two lines checked below the error field is empty and the
    // text follows in the warnings column.
    const Result typed = RunBatch(With(common, {"--as-typed"}));
    EXPECT_EQ(typed.status, 0) << typed.err;
    const auto typedLines = Lines(typed.out, "\r\n");
    ASSERT_EQ(typedLines.size(), 4u);
    EXPECT_NE(typedLines[2].find(",completed,,--field '4OO' reads as 4"), std::string::npos) << typedLines[2];
    EXPECT_NE(typedLines[3].find(",completed,,\"--decimals '5.5' reads as 1"), std::string::npos) << typedLines[3];
}

// The check needs both numbers, which may come from different places, so it is tried with both in
// the study line and with the limit on the command line.
TEST_F(StrictStudy, ALimitNoCleaningIsNeededForIsInvalid) {
    // The limit of a line's own, or of the command line beside a line's inlet.
    const std::string own = Write("inlet,limit\n22,50\n22,30000\n");
    const Result r = RunBatch({"--study", own, "--max-diameter", "40", "--step", "0.5"});
    EXPECT_EQ(r.status, 6);
    const auto lines = Lines(r.out, "\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find(",completed,"), std::string::npos) << lines[1];
    // The limit of 30000 fails against 1000 x 22 = 22000, while 50 on the line before passes.
    // Three empty fields end the line, where the study without inlet and limit has one.
    EXPECT_EQ(lines[2],
              "22,30000,,,,invalid,\"line 3: the limit 30000 is at or above 1000 x the inlet 22 = 22000 mg/m³: the "
              "outlet, 1000 x inlet x (1 - total), can never exceed it, so no cleaning is needed; check the units "
              "(inlet in g/m³, limit in mg/m³); the line does not run\",,,");

    const std::string inlets = Write("inlet\n22\n0.05\n");
    // One limit is judged against each line's inlet: 22 gives 22000 mg/m³ and runs, while 0.05
    // gives 50, equal to the limit, and is invalid.
    const Result given = RunBatch({"--study", inlets, "--limit", "50", "--max-diameter", "40", "--step", "0.5"});
    EXPECT_EQ(given.status, 6);
    const auto givenLines = Lines(given.out, "\r\n");
    ASSERT_EQ(givenLines.size(), 3u);
    EXPECT_NE(givenLines[1].find(",completed,"), std::string::npos) << givenLines[1];
    EXPECT_NE(givenLines[2].find(",invalid,\"line 3: the limit 50 is at or above 1000 x the inlet 0.05 = 50 mg/m³"),
              std::string::npos)
        << givenLines[2];
    EXPECT_EQ(RunBatch({"--study", own, "--max-diameter", "40", "--step", "0.5", "--as-typed"}).status, 0);
}

}  // namespace
