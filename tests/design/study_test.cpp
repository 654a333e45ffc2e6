#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "design/csvreader.h"
#include "design/study.h"
#include "tests/support/defaultinputs.h"

using calc::Input;

namespace {

constexpr design::Column kColumns[] = {
    {"median", Input::Edmed},    {"sigma", Input::Esigma},          {"max-diameter", Input::Edmax},
    {"step", Input::Edelta},     {"viscosity", Input::Evjaz},       {"length", Input::EL},
    {"spacing", Input::EH},      {"field", Input::EE},              {"gas-velocity", Input::EVG},
    {"kw", Input::EditKW},       {"diameter-decimals", Input::SEtd}, {"density-decimals", Input::SEtf},
    {"decimals", Input::SEtR},   {"tolerance", Input::SEpint},
};

struct Printed {
    std::vector<std::string> lines;  // fields joined by '|'
    std::vector<std::string> messages;
    design::StudySummary summary;
};

Printed Study(const std::string& csv, int jobs, std::optional<design::SolveRequest> solve = {}) {
    std::istringstream in(csv);
    design::StudySetup setup{testsupport::StoredTexts(), kColumns, solve, jobs};
    Printed p;
    p.summary = design::RunStudy(
        in, setup,
        [&](const std::vector<std::string>& fields) {
            std::string line;
            for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "|" : "") + fields[i];
            p.lines.push_back(line);
        },
        [&](const std::string& message) { p.messages.push_back(message); });
    return p;
}

// Designs with every kind of end: completed ones of several lengths, pages,
// faults in the reading, in the sweep and in the graph after it.
const char* const kDesigns =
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

TEST(Study, OneThreadAndManyGiveTheSameLinesAsEachDesignAlone) {
    const Printed one = Study(kDesigns, 1);
    const Printed many = Study(kDesigns, 3);
    EXPECT_EQ(many.lines, one.lines);
    EXPECT_TRUE(one.messages.empty());
    ASSERT_EQ(one.lines.size(), 16u);
    EXPECT_EQ(one.lines[0], "median|sigma|max-diameter|step|length|decimals|total|coverage|rows|status|error");
    EXPECT_EQ(one.lines[1], "2|2|2|2|15|5|0.02944|0.50000527021318264|1|completed|");
    EXPECT_EQ(one.summary.designs, 15u);
    EXPECT_FALSE(one.summary.Ok());

    std::istringstream lines(kDesigns);
    std::string header, design;
    std::getline(lines, header);
    for (std::size_t i = 1; std::getline(lines, design); ++i) {
        const Printed alone = Study(header + "\n" + design + "\n", 1);
        ASSERT_EQ(alone.lines.size(), 2u);
        EXPECT_EQ(alone.lines[1], one.lines[i]);
    }
}

TEST(Study, EndsOfTheRunShowInStatusAndError) {
    const Printed p = Study(kDesigns, 2);
    auto ending = [&](std::size_t line) {
        const std::string& l = p.lines[line];
        std::size_t bar = l.size();
        for (int i = 0; i < 2; ++i) bar = l.rfind('|', bar - 1);
        return l.substr(bar + 1);
    };
    EXPECT_EQ(ending(5), "page|Среднеквадратическое отклонение (sigma) должно быть больше единицы!");
    EXPECT_EQ(ending(6), "page|Среднеквадратическое отклонение (sigma) должно быть больше единицы!");
    EXPECT_EQ(ending(7), "page|Слишком много шагов: dmax / delta больше 1000000!");
    EXPECT_EQ(ending(8), "page|Шаг delta не увеличивает диаметр d!");
    EXPECT_EQ(ending(9), "fault|Floating point division by zero.");
    EXPECT_EQ(ending(10), "fault|Floating point division by zero.");
    EXPECT_EQ(ending(11), "fault|Floating point overflow.");
    EXPECT_EQ(ending(12), "fault|Invalid floating point operation.");  // the automatic X maximum
    EXPECT_EQ(ending(13), "fault|Invalid floating point operation.");  // the gauge's percentage
    EXPECT_EQ(ending(14), "fault|Floating point overflow.");
    EXPECT_EQ(ending(15), "completed|");                              // decimals "x" read as the least, 1
}

TEST(Study, BadLinesAreNamedAndTheOthersStillRun) {
    const Printed p = Study(
        "median,sigma\n"
        "2,2\n"
        "2\n"
        "\n"
        "2,2,2\n"
        "\"3\",\"2\"\n"
        "2,\"2\n",
        2);
    EXPECT_EQ(p.messages, (std::vector<std::string>{
                              "line 3: 1 fields, but the header names 2; the line is left out",
                              "line 5: 3 fields, but the header names 2; the line is left out",
                              "line 7: a quoted field is not closed before the end of the input",
                          }));
    ASSERT_EQ(p.lines.size(), 3u);
    EXPECT_EQ(p.lines[1].substr(0, 4), "2|2|");
    EXPECT_EQ(p.lines[2].substr(0, 4), "3|2|");
    EXPECT_EQ(p.summary.badLines, 3u);
    EXPECT_EQ(p.summary.designs, 2u);
}

TEST(Study, BadHeadersAndEmptyInputRunNothing) {
    struct Case {
        const char* csv;
        const char* message;
    };
    const Case cases[] = {
        {"", "line 1: the study is empty: a header line of input option names is expected"},
        {"\n\n", "line 3: the study is empty: a header line of input option names is expected"},
        {"median,graph\n2,0\n", "line 1: unknown column 'graph'; the columns are input options: median sigma"},
        {"\nmedian,median\n2,3\n", "line 2: the column 'median' is named twice"},
    };
    for (const Case& c : cases) {
        const Printed p = Study(c.csv, 1);
        EXPECT_TRUE(p.lines.empty()) << c.csv;
        ASSERT_EQ(p.messages.size(), 1u) << c.csv;
        EXPECT_EQ(p.messages[0].rfind(c.message, 0), 0u) << p.messages[0];
        EXPECT_FALSE(p.summary.Ok());
    }
}

TEST(Study, SolvesEachDesignWhenAsked) {
    const Printed p = Study(
        "max-diameter,step,length\n"
        "20,0.5,15\n"
        "20,0.5,1\n"
        "2,2,15\n",
        2, design::SolveRequest{design::FindSolvable("length"), "0.9", 3});
    ASSERT_EQ(p.lines.size(), 4u);
    EXPECT_EQ(p.lines[0], "max-diameter|step|length|value|total|neighbour|neighbour_total|coverage|status|error");
    // The same answer from either start.
    EXPECT_EQ(p.lines[1].substr(p.lines[1].find("|15|") + 4), p.lines[2].substr(p.lines[2].find("|1|") + 3));
    EXPECT_NE(p.lines[1].find("|solved|"), std::string::npos);
    EXPECT_NE(p.lines[3].find("||||0.50000527021318264|no answer|the table counts 50.0 %"), std::string::npos);
    EXPECT_EQ(p.summary.unfinished, 1u);
}

TEST(CsvReader, QuotesCommasAndLineEnds) {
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
