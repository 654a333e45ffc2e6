/*
 * Tests a study: a CSV of designs goes in, and one line of results comes out for each, in the
 * order of the input. Study wraps RunStudy, collects what its two callbacks are given and joins
 * the fields with '|', so that whole outputs can be compared as strings. The tests set runs with
 * different numbers of threads, spreadsheet formats and saved outputs against plain runs of the
 * same designs. The last two use CsvReader directly, which splits the text into records.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calc/textbits.h"
#include "calc/workers.h"
#include "design/csvreader.h"
#include "design/study.h"
#include "design/studyinput.h"
#include "design/trial.h"
#include "tests/support/defaultinputs.h"
#include "words/english.h"
#include "words/problems.h"
#include "words/study.h"

using calc::Input;

namespace {

const std::vector<design::Column>& kColumns = design::InputColumns();

// What one study printed, in the order it came. With a good header, lines[0] is the header and
// lines[i] the i-th record; with a bad one there are no lines, only a message.
struct Printed {
    std::vector<std::string> lines;  // fields joined by '|'
    std::vector<std::string> messages;
    design::StudySummary summary;
};

// A solve of the length for a total of 0.9, to three digits.
design::SolveRequest LengthTo90() {
    // With three digits, the answer and its neighbour differ by one unit in the third digit.
    design::SolveRequest r;
    r.input = design::FindSolvable("length");
    r.targetText = "0.9";
    r.digits = 3;
    return r;
}

// Without a solve request each design is simply run; with one, each is searched for its answer and
// the result columns differ. The number of jobs must not change what is printed.
Printed Study(const std::string& csv, int jobs, std::optional<design::SolveRequest> solve = {}) {
    std::istringstream in(csv);
    // The fields are given by position: base texts, columns, solve request and jobs, then three
    // options left unset.
    design::StudySetup setup{
        testsupport::StoredTexts(), kColumns, solve, jobs, std::nullopt, std::nullopt, std::nullopt};
    setup.asTyped = true;  // the designs below read as the window reads them, faults and pages included
    setup.say = words::StudyEnglish();
    Printed p;
    p.summary = design::RunStudy(
        in, setup,
        [&](const std::vector<std::string>& fields) {
            std::string line;
            // The separator goes before each field but the first, so an empty field still shows as
            // two separators side by side and positions can be counted.
            for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "|" : "") + fields[i];
            p.lines.push_back(line);
        },
        [&](const std::string& message) { p.messages.push_back(message); });
    return p;
}

// Designs with every kind of end: completed ones of several lengths, pages,
// faults in the reading, in the sweep and in the graph after it.
const char* const kDesignsCsv =
    "median,sigma,max-diameter,step,length,decimals\n"
    "2,2,2,2,15,5\n"
    "2,2,20,0.1,15,5\n"
    "2,1.5,20,0.05,5,3\n"
    "1,3,10,0.25,40,7\n"
    "2,1,2,2,15,5\n"
    "2,\"0,5\",2,2,15,5\n"
    "2,2,1e7,1,15,5\n"
    "-2,2,5,-0.5,15,5\n"
    "0,2,5,0.5,15,5\n"
    "2,2,0,2,15,5\n"
    "2,2,2,2,1e999,5\n"
    "2,2,1e19,2,15,5\n"
    "2,2,1,1.79e308,15,5\n"
    "3,2,30,0.1,-2.2e5,5\n"
    "2,2,5,0.5,1.5,x\n";

// The same designs are run on one thread, on three, and each in a study of its own. Equal lines
// show that nothing a thread keeps from one design reaches the next.
TEST(Study, OneThreadAndManyGiveTheSameLinesAsEachDesignAlone) {
    const Printed one = Study(kDesignsCsv, 1);
    const Printed many = Study(kDesignsCsv, 3);
    EXPECT_EQ(many.lines, one.lines);
    EXPECT_TRUE(one.messages.empty());
    ASSERT_EQ(one.lines.size(), 16u);
    EXPECT_EQ(one.lines[0], "median|sigma|max-diameter|step|length|decimals|total|coverage|rows|status|error|warnings");
    // The warning follows from the figures of this line: coverage of 0.500005 leaves a share of
    // 0.5 uncounted, while 1 % of the penetration, 1 - 0.02944 = 0.971, is only about 0.0097.
    EXPECT_EQ(one.lines[1],
              "2|2|2|2|15|5|0.02944|0.5000052702131826|1|completed||the table counts 50.0 % of the particles, up to "
              "dmax 2: the share beyond it, 0.5, is more than 1 % of the penetration 1 - total = 0.971; raise "
              "--max-diameter, or use --converge");
    // The text from the last separator on is just that separator, so the warnings field is empty.
    EXPECT_EQ(one.lines[2].substr(one.lines[2].rfind('|')), "|");  // dmax 20 counts enough
    EXPECT_EQ(one.summary.designs, 15u);
    // Designs that end on a page or a fault are run and counted, but the study as a whole is then
    // not Ok.
    EXPECT_FALSE(one.summary.Ok());

    std::istringstream lines(kDesignsCsv);
    std::string header, design;
    std::getline(lines, header);
    // Counting starts at 1 because lines[0] is the header. Plain getline is enough to split the
    // designs, as none of them has a line break inside quotes.
    for (std::size_t i = 1; std::getline(lines, design); ++i) {
        const Printed alone = Study(header + "\n" + design + "\n", 1);
        ASSERT_EQ(alone.lines.size(), 2u);
        EXPECT_EQ(alone.lines[1], one.lines[i]);
    }
}

TEST(Study, EndsOfTheRunShowInStatusAndError) {
    const Printed p = Study(kDesignsCsv, 2);
    // The status and the error: the fields after the design's six and the
    // total, coverage and rows.
    auto ending = [&](std::size_t line) {
        const std::string& l = p.lines[line];
        std::size_t from = 0;
        // Nine separators are passed, six design fields and three results, which puts `from` at
        // the status. The nested find then passes the end of the status and stops at the end of
        // the error, so both come back joined by '|'.
        for (int i = 0; i < 9; ++i) from = l.find('|', from) + 1;
        std::size_t to = l.find('|', l.find('|', from) + 1);
        return l.substr(from, to - from);
    };
    // Design 5 has a sigma of 1 and design 6 the text "0,5", which reads as 0 up to its comma;
    // neither is above one.
    EXPECT_EQ(ending(5), "page|Среднеквадратическое отклонение (sigma) должно быть больше единицы!");
    EXPECT_EQ(ending(6), "page|Среднеквадратическое отклонение (sigma) должно быть больше единицы!");
    // A dmax of 1e7 with a step of 1 would take ten million steps, ten times the most allowed.
    EXPECT_EQ(ending(7), "page|Слишком много шагов: dmax / delta больше 1000000!");
    // The step of -0.5 would move the diameter down, so the sweep could not reach its end.
    EXPECT_EQ(ending(8), "page|Шаг delta не увеличивает диаметр d!");
    // This design has a median of 0, the next a max-diameter of 0; both end with the same fault.
    EXPECT_EQ(ending(9), "fault|Floating point division by zero.");
    EXPECT_EQ(ending(10), "fault|Floating point division by zero.");
    EXPECT_EQ(ending(11), "fault|Floating point overflow.");
    EXPECT_EQ(ending(12), "fault|Invalid floating point operation.");  // the automatic X maximum
    EXPECT_EQ(ending(13), "fault|Invalid floating point operation.");  // the gauge's percentage
    EXPECT_EQ(ending(14), "fault|Floating point overflow.");
    EXPECT_EQ(ending(15), "completed|");  // decimals "x" read as the least, 1
}

// The result fields of a line that cannot run: its status and message only.
std::string Invalid(const std::string& message, bool solving = false) {
    // The string starts with a separator, to be put straight after the design's own fields. For a
    // plain study it is "||||invalid|message|": total, coverage and rows are empty, and so are the
    // warnings at the end.
    std::string line = "";
    for (const std::string& name : design::ResultHeader(solving))
        line += "|" + (name == "status" ? "invalid" : name == "error" ? message : "");
    return line;
}

// The ending for comma-separated input, where a decimal comma would split one number into two
// fields. The same fault in a semicolon-separated file ends without the advice, as a test below
// shows.
constexpr const char* kCommaHint =
    "; the line does not run (in a comma-separated file the point is the only decimal separator: quote a number "
    "with a decimal comma, \"1,5\", or separate the fields with semicolons)";

TEST(Study, BadLinesAreNamedAndKeepTheirPlace) {
    const Printed p = Study(
        "median,sigma\n"
        "2,2\n"
        "2\n"
        "\n"
        "2,2,2\n"
        "\"3\",\"2\"\n"
        "2,\"2\n",
        2);
    const std::vector<std::string> messages = {
        "line 3: 1 fields, but the header names 2" + std::string(kCommaHint),
        "line 5: 3 fields, but the header names 2" + std::string(kCommaHint),
        "line 7: a quoted field is not closed before the end of the input",
    };
    EXPECT_EQ(p.messages, messages);
    // The header and five records: the blank line is left out, while each bad line is printed in
    // its place.
    ASSERT_EQ(p.lines.size(), 6u);
    EXPECT_EQ(p.lines[1].substr(0, 4), "2|2|");
    // A short line is filled up with empty fields to the header's two, which keeps its result
    // fields under their own columns.
    EXPECT_EQ(p.lines[2], "2|" + Invalid(messages[0]));   // padded
    // The third field is dropped for the same reason, so that the status does not move one column
    // to the right.
    EXPECT_EQ(p.lines[3], "2|2" + Invalid(messages[1]));  // cut
    EXPECT_EQ(p.lines[4].substr(0, 4), "3|2|");
    // The line break after the last 2 is part of the open field and is printed with it.
    EXPECT_EQ(p.lines[5], "2|2\n" + Invalid(messages[2]));
    EXPECT_EQ(p.summary.badLines, 3u);
    // Only the lines that ran count as designs, so bad lines and designs add up to the five
    // records.
    EXPECT_EQ(p.summary.designs, 2u);
    EXPECT_FALSE(p.summary.Ok());
}

// More lines than the threads hold at a time, every third one bad: each
// comes out in its place whatever the number of threads.
TEST(Study, BadLinesKeepTheirPlaceWithManyThreads) {
    std::string csv = "median;length\n";
    // Every third line has a single field. The others use a decimal comma, which the semicolons
    // allow: "2;0,5" is printed as "2|0.5|".
    for (int i = 0; i < 60; ++i) csv += i % 3 == 1 ? std::to_string(i) + "\n" : "2;" + std::to_string(i) + ",5\n";
    const Printed one = Study(csv, 1);
    const Printed many = Study(csv, 3);
    EXPECT_EQ(many.lines, one.lines);
    ASSERT_EQ(one.lines.size(), 61u);
    for (int i = 0; i < 60; ++i) {
        const std::string& l = one.lines[i + 1];
        if (i % 3 == 1) {
            EXPECT_EQ(l, std::to_string(i) + "|" +
                             Invalid("line " + std::to_string(i + 2) +
                                     ": 1 fields, but the header names 2; the "
                                     "line does not run"));
        } else {
            // The search starts at position 2, behind "2|", and so finds the separator that ends
            // the length.
            EXPECT_EQ(l.substr(0, l.find("|", 2) + 1), "2|" + std::to_string(i) + ".5|");
        }
    }
    // Of the numbers 0 to 59, twenty leave a remainder of 1 when divided by three.
    EXPECT_EQ(one.summary.badLines, 20u);
    EXPECT_EQ(one.summary.designs, 40u);
}

// Spreadsheets set to a decimal comma write semicolons (or tabs, pasted),
// decimal commas, a byte-order mark, CRLF and a separator ending each line:
// the designs are those of the comma-separated file with points.
TEST(Study, SpreadsheetFormsGiveTheSameDesigns) {
    const std::string points =
        "median,sigma,length,decimals\n"
        "2,1.5,15,x\n"
        "3,2,-0.5,5\n"
        "1.5e1,2.5,.5,3\n";
    const Printed expected = Study(points, 1);
    ASSERT_EQ(expected.lines.size(), 4u);
    // The last form has an extra comma on its designs but not on its header: one empty field at
    // the end is accepted as a closing separator, not counted as a field too many. The "x" is not
    // a number and passes through each form unchanged.
    const char* const forms[] = {
        ("\xEF\xBB\xBF"
         "median;sigma;length;decimals;\r\n2;1,5;15;x;\r\n3;2;-0,5;5;\r\n1,5e1;2,5;,5;3;\r\n"),
        "median;sigma;length;decimals\n\"2\";\"1,5\";15;x\n3;2;-0,5;5\n1,5e1;\"2,5\";\",5\";3\n",
        "median\tsigma\tlength\tdecimals\n2\t1,5\t15\tx\n3\t2\t-0,5\t5\n1,5e1\t2,5\t,5\t3\n",
        "median,sigma,length,decimals\n2,1.5,15,x,\n3,2,-0.5,5,\n1.5e1,2.5,.5,3\n",
    };
    for (const char* form : forms) {
        const Printed p = Study(form, 2);
        // The design's own fields are compared too, so a decimal comma has to appear as a point in
        // the output as well.
        EXPECT_EQ(p.lines, expected.lines) << form;
        EXPECT_TRUE(p.messages.empty()) << form;
    }
}

// The comma is replaced only where the whole text, blanks around it aside, then reads as one
// number. "1,5,5", "1,5e" and "1,5 m" do not, and a lone "," has no digits, so they stay as typed.
TEST(Study, DecimalCommasBecomePoints) {
    const std::pair<const char*, const char*> cases[] = {
        {"15,5", "15.5"},   {"-0,5", "-0.5"}, {"1,5e-3", "1.5e-3"}, {"+1,5E+3", "+1.5E+3"},
        {",5", ".5"},       {"5,", "5."},     {" 2,5 ", " 2.5 "},   {",", ","},
        {"1,5,5", "1,5,5"}, {"1.5", "1.5"},   {"1,5e", "1,5e"},     {"x,5", "x,5"},
        {"1,5 m", "1,5 m"}, {"", ""},         {"2", "2"},
    };
    for (const auto& [text, point] : cases) EXPECT_EQ(design::PointDecimal(text), point) << text;
}

// The study's own output, as a spreadsheet set to a decimal comma saves it,
// reads back as a study of the same designs; its result fields are ignored,
// but a line written invalid stays invalid with its message.
TEST(Study, ItsOwnOutputReadsBack) {
    struct Case {
        const char* saved;
        const char* designs;  // the lines that run
        bool solving;
        const char* invalid = nullptr;  // the last line read back, when written invalid
    };
    // The result columns are recognised by name and dropped, which leaves field and length in the
    // first row, and "30,5" reads as 30.5. The line saved as invalid is not run: its status and
    // error are carried over, so the message is not made anew from its now complete set of fields.
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "field;length;total;coverage;rows;status;error;warnings\r\n"
         "100;15;0,12097;0,99955026921762979;200;completed;;\r\n"
         "150;30,5;0,41187;0,5;200;completed;;\"the table counts 50,0 %; raise --max-diameter\"\r\n"
         "1,5e2;;;;;invalid;line 4: 1 fields, but the header names 8;\r\n",
         "field,length\n100,15\n150,30.5\n", false, "1.5e2|||||invalid|line 4: 1 fields, but the header names 8|"},
        {"\xEF\xBB\xBF"
         "max-diameter;step;length;value;total;neighbour;neighbour_total;coverage;status;error;"
         "outlet;meets;converged_max_diameter;converged_step;converged_tolerance;converged_tail;"
         "converged_step_change;converged_runs\r\n"
         "20;0,5;15;1295;0,99500;1294;0,99499;0,99;solved;;;;;;;;;\r\n",
         "max-diameter,step,length\n20,0.5,15\n", true},
    };
    for (const Case& c : cases) {
        std::optional<design::SolveRequest> solve;
        if (c.solving) solve = LengthTo90();
        const Printed back = Study(c.saved, 2, solve);
        std::vector<std::string> expected = Study(c.designs, 1, solve).lines;
        // The invalid line has no design to run, so its expected text is added by hand after those
        // of the fresh run.
        if (c.invalid) {
            expected.push_back(c.invalid);
            ASSERT_EQ(back.messages.size(), 1u);
            EXPECT_EQ(back.messages[0], "line 4: 1 fields, but the header names 8");
        } else {
            // The streamed part is evaluated only when the check fails, and then there is a first
            // message to show.
            EXPECT_TRUE(back.messages.empty()) << back.messages.front();
        }
        EXPECT_EQ(back.lines, expected) << c.saved;
    }
    // A result column that IsResultColumn did not know would be refused as an unknown column when
    // the output is read back.
    for (bool solving : {false, true})
        for (const std::string& name : design::ResultHeader(solving)) EXPECT_TRUE(design::IsResultColumn(name)) << name;
}

// A bad header stops the study before anything is printed: no lines, one message and noHeader set.
TEST(Study, BadHeadersAndEmptyInputRunNothing) {
    struct Case {
        const char* csv;
        const char* message;
    };
    const Case cases[] = {
        {"", "the study is empty: a header line of input option names is expected"},
        {"\n\n", "the study is empty: a header line of input option names is expected"},
        {"median,graph\n2,0\n", "line 1: unknown column 'graph'; the columns are input options: median sigma"},
        {"\nmedian,median\n2,3\n", "line 2: the column 'median' is named twice"},
        {"\xEF\xBB\xBF\r\n", "the study is empty: a header line of input option names is expected"},
        {"median;graph;\n2;0\n", "line 1: unknown column 'graph'; the columns are input options: median sigma"},
        {"median;;sigma\n2;;0\n", "line 1: unknown column ''; the columns are input options: median sigma"},
    };
    for (const Case& c : cases) {
        const Printed p = Study(c.csv, 1);
        EXPECT_TRUE(p.lines.empty()) << c.csv;
        ASSERT_EQ(p.messages.size(), 1u) << c.csv;
        // Tests for a beginning, since the message for an unknown column goes on to list further
        // names after "median sigma".
        EXPECT_EQ(p.messages[0].rfind(c.message, 0), 0u) << p.messages[0];
        EXPECT_FALSE(p.summary.Ok());
        EXPECT_TRUE(p.summary.noHeader) << c.csv;
    }
}

// Each thread sweeps a dust once and replays it for the lines that share it;
// the lines must be those of each design's own full run, a fault included.
TEST(Study, LinesAlternatingBetweenTwoDustsGiveEachDesignsFullRun) {
    std::string csv = "median,sigma,max-diameter,step,length\n";
    std::vector<std::vector<std::string>> expected;
    calc::Workers pool(1);
    for (int i = 0; i < 12; ++i) {
        const bool first = i % 2 == 0;
        // Even rows use one dust and odd rows the other, with lengths of 5, 8, 11 and so on. Row 7
        // has a length of -2.2e5, which makes the run fault at a point where its dust was already
        // used by rows before it.
        const std::vector<std::string> own = {first ? "2" : "3", first ? "2" : "1.5", "20", first ? "0.1" : "0.05",
                                              i == 7 ? "-2.2e5" : std::to_string(5 + 3 * i)};
        calc::InputTexts texts = testsupport::StoredTexts();
        // In the order of the CSV's header, because own[c] goes both into boxes[c] and into column
        // c.
        const Input boxes[] = {Input::Edmed, Input::Esigma, Input::Edmax, Input::Edelta, Input::EL};
        for (std::size_t c = 0; c < own.size(); ++c) {
            calc::Text(texts, boxes[c]) = own[c];
            csv += own[c] + (c + 1 < own.size() ? "," : "\n");
        }
        // A full run of this design by itself, outside the study, gives the values its line must
        // show.
        const design::TrialResult r = design::RunTrial(texts, {calc::WindowModel(), pool});
        // The five results up to the error, written as the study prints them: the total without
        // blanks around it, and an empty field where a run has no coverage.
        expected.push_back({std::string(calc::TrimBlanks(r.total)), r.coverage ? calc::ShortestText(*r.coverage) : "",
                            std::to_string(r.rows), design::StatusName(r.status), words::TrialError(r)});
    }
    const Printed one = Study(csv, 1);
    EXPECT_EQ(Study(csv, 2).lines, one.lines);
    ASSERT_EQ(one.lines.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::vector<std::string> fields;
        std::istringstream line(one.lines[i + 1]);
        // getline gives no last field when the line ends with a separator, so a line with empty
        // warnings yields ten fields and not eleven.
        for (std::string f; std::getline(line, f, '|');) fields.push_back(f);
        ASSERT_GE(fields.size(), 10u) << one.lines[i + 1];
        // The design takes fields 0 to 4; total, coverage, rows, status and error are 5 to 9.
        EXPECT_EQ(std::vector<std::string>(fields.begin() + 5, fields.begin() + 10), expected[i]) << "line " << i + 1;
    }
    // Makes sure the row meant to fault does so; otherwise the comparison would pass without
    // trying that case.
    EXPECT_EQ(expected[7][3], "fault");
}

// Two designs differ only in the length the search starts from, and the third cannot be solved:
// with a max-diameter of 2 it counts half of the particles, too few for a total of 0.9.
TEST(Study, SolvesEachDesignWhenAsked) {
    const Printed p = Study(
        "max-diameter,step,length\n"
        "20,0.5,15\n"
        "20,0.5,1\n"
        "2,2,15\n",
        2, LengthTo90());
    ASSERT_EQ(p.lines.size(), 4u);
    EXPECT_EQ(p.lines[0],
              "max-diameter|step|length|value|total|neighbour|neighbour_total|coverage|status|error|warnings");
    // The same answer from either start.
    EXPECT_EQ(p.lines[1].substr(p.lines[1].find("|15|") + 4), p.lines[2].substr(p.lines[2].find("|1|") + 3));
    EXPECT_NE(p.lines[1].find("|solved|"), std::string::npos);
    // Value, total, neighbour and neighbour_total are empty, but the coverage is still given, as
    // it explains the reason that follows.
    EXPECT_NE(p.lines[3].find("||||0.5000052702131826|no answer|the table counts 50.0 %"), std::string::npos);
    EXPECT_EQ(p.summary.unfinished, 1u);
    // The answer and its neighbour lie on either side of the target, and a
    // plain run at each length gives the total the line states.
    std::vector<std::string> f;
    std::istringstream line(p.lines[1]);
    for (std::string field; std::getline(line, field, '|');) f.push_back(field);
    // After the three design fields come value, total, neighbour, neighbour_total, coverage and
    // status, so f[3] to f[8] are needed.
    ASSERT_GE(f.size(), 9u) << p.lines[1];
    const double total = std::stod(f[4]), neighbourTotal = std::stod(f[6]);
    EXPECT_GE(total, 0.9) << p.lines[1];
    EXPECT_LT(neighbourTotal, 0.9) << p.lines[1];
    // The two lengths go back in exactly as printed, so the plain runs start from the same text a
    // user would copy.
    const Printed runs = Study("max-diameter,step,length\n20,0.5," + f[3] + "\n20,0.5," + f[5] + "\n", 1);
    ASSERT_EQ(runs.lines.size(), 3u);
    // The separators on both sides make the whole field match, not just some digits inside another
    // number.
    EXPECT_NE(runs.lines[1].find("|" + f[4] + "|"), std::string::npos) << runs.lines[1] << " against " << p.lines[1];
    EXPECT_NE(runs.lines[2].find("|" + f[6] + "|"), std::string::npos) << runs.lines[2] << " against " << p.lines[1];
}

// Only separators outside quotes count, and a semicolon comes before a tab, a tab before a comma:
// "a;b,c" is split at ';' and keeps "b,c" as one name. The choice then holds for the records
// below, where "1,5" stays whole.
TEST(CsvReader, TheHeaderSettlesTheSeparator) {
    struct Case {
        const char* text;
        char separator;
        std::vector<std::string> header, first;
    };
    const Case cases[] = {
        {"a;b,c\n1,5;2\n", ';', {"a", "b,c"}, {"1,5", "2"}},
        {"a\tb,c\n1,5\t2;3\n", '\t', {"a", "b,c"}, {"1,5", "2;3"}},
        {"a\tb;c\n1\t2;3\n", ';', {"a\tb", "c"}, {"1\t2", "3"}},
        {"\"x;y\",\"t\tu\"\n1;2,3\n", ',', {"x;y", "t\tu"}, {"1;2", "3"}},
        {"\xEF\xBB\xBF\"a\nb\";\"c\"\"\"\r\n\"1;\";2\r\n", ';', {"a\nb", "c\""}, {"1;", "2"}},
        {"\xEF\xBB\xBF\n\na,b\n1,2", ',', {"a", "b"}, {"1", "2"}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        design::CsvReader reader(in);
        // The separator is asked for only after the first Next, as it is found by reading the
        // header.
        design::CsvRecord r;
        ASSERT_TRUE(reader.Next(r)) << c.text;
        EXPECT_EQ(reader.Separator(), c.separator) << c.text;
        EXPECT_EQ(r.fields, c.header) << c.text;
        ASSERT_TRUE(reader.Next(r)) << c.text;
        EXPECT_EQ(r.fields, c.first) << c.text;
        // The last row's text ends without a line break; its final record must still come out
        // before the end is reported.
        EXPECT_FALSE(reader.Next(r)) << c.text;
    }
}

TEST(CsvReader, QuotesCommasAndLineEnds) {
    // A doubled quote inside quotes stands for one, so the third field reads: say "hi". The second
    // record has a line break inside its first field and an empty field between two commas.
    std::istringstream in("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",,x\n\nlast");
    design::CsvReader reader(in);
    design::CsvRecord r;
    ASSERT_TRUE(reader.Next(r));
    EXPECT_EQ(r.fields, (std::vector<std::string>{"a", "b,c", "say \"hi\""}));
    EXPECT_EQ(r.line, 1u);
    ASSERT_TRUE(reader.Next(r));
    EXPECT_EQ(r.fields, (std::vector<std::string>{"two\nlines", "", "x"}));
    EXPECT_EQ(r.line, 2u);
    ASSERT_TRUE(reader.Next(r));
    EXPECT_EQ(r.fields, (std::vector<std::string>{"last"}));
    EXPECT_EQ(r.line, 5u);
    EXPECT_FALSE(reader.Next(r));
}

}  // namespace
