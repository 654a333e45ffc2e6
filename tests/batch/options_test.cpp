/*
 * Turns lists of argument texts into a ParseResult with ParseArguments and checks the options or
 * the error message it carries, then checks the help from UsageText. Arguments go in through
 * Parse, or as a vector where they sit in a case table. Loops over calc::kInputs cover the input
 * boxes, so an entry added there is tested without a new case. Together the cases fix one order
 * rule: arguments count from the left, and the first error or the first request for help or
 * version decides the result.
 */
#include "batch/options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace batch {
namespace {

// Lets a test write its arguments as a braced list. The vector is gone when this returns, so the
// result must not point into it.
ParseResult Parse(std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> list(args);
    return ParseArguments(list);
}

// An option that was not given has to stay distinguishable from one given with an empty or zero
// value, which is why absence is checked as an empty optional. The format is the exception: it has
// no absent state and falls back to Table.
TEST(BatchOptions, NoArgumentsLeaveEveryBoxAndChoiceAsStored) {
    const ParseResult r = Parse({});
    // The assertion stops the test before options of a failed parse are read, and prints the
    // parser's message.
    ASSERT_TRUE(r.ok()) << r.error.value_or("");
    for (const auto& text : r.options.texts) EXPECT_FALSE(text.has_value());
    EXPECT_FALSE(r.options.graph);
    EXPECT_FALSE(r.options.xmax);
    EXPECT_FALSE(r.options.ymax);
    EXPECT_FALSE(r.options.plot);
    EXPECT_FALSE(r.options.sizeAnalysis);
    EXPECT_EQ(r.options.format, Format::Table);
    EXPECT_FALSE(r.options.help);
    EXPECT_FALSE(r.options.version);
}

// The text 7.5x is no number, so getting it back unchanged shows that, with --as-typed, the box
// keeps the characters and not a converted value.
TEST(BatchOptions, EveryBoxTakesItsTextInBothForms) {
    for (const calc::InputInfo& b : calc::kInputs) {
        const std::string name = "--" + std::string(b.option);
        const std::string joined = name + "=7.5x";
        for (const ParseResult& r : {Parse({name, "7.5x", "--as-typed"}), Parse({joined, "--as-typed"})}) {
            ASSERT_TRUE(r.ok()) << name << ": " << r.error.value_or("");
            // Looking at the other boxes too catches an option wired to the wrong box, or one that
            // fills two.
            for (const calc::InputInfo& other : calc::kInputs) {
                if (other.box == b.box)
                    EXPECT_EQ(r.options.Text(other.box), std::optional<std::string>("7.5x")) << name;
                else
                    EXPECT_FALSE(r.options.Text(other.box)) << name << " set " << other.option;
            }
        }
    }
}

// Each row gives the arguments and the exact text the median box must hold afterwards: blanks, a
// decimal comma and an empty text all survive. Only the first '=' splits name from value, so
// --median=a=b yields a=b.
TEST(BatchOptions, ValuesAreTakenAsTyped) {
    struct Case {
        std::vector<std::string_view> args;
        std::string median;
    };
    const Case cases[] = {
        {{"--median", "-3"}, "-3"},            // a negative number is a value, not an option
        {{"--median", "--sigma"}, "--sigma"},  // the next argument is always the value
        {{"--median="}, ""},
        {{"--median", ""}, ""},
        {{"--median=a=b"}, "a=b"},
        {{"--median", " 2.5 "}, " 2.5 "},
        {{"--median", "0,5"}, "0,5"},
        {{"--median", "1", "--median=4"}, "4"},  // the later one holds
        {{"--median", "Ш"}, "Ш"},
        {{"--median", "5", "--"}, "5"},  // "--" ends the options
    };
    for (const Case& c : cases) {
        // --as-typed has to come first: one case ends with "--", and after that it would count as
        // a stray argument and fail the parse.
        std::vector<std::string_view> args = {"--as-typed"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ParseResult r = ParseArguments(args);
        ASSERT_TRUE(r.ok()) << c.args[0] << ": " << r.error.value_or("");
        EXPECT_EQ(r.options.Text(calc::Input::Edmed), std::optional<std::string>(c.median));
    }
}

// The graph number is converted to an int, while the axis limits stay texts. An axis limit of "0"
// must therefore arrive as a present value, not as an absent one.
TEST(BatchOptions, GraphAxesFormatAndPlotInBothForms) {
    for (const ParseResult& r :
         {Parse({"--graph", "3", "--xmax", "0", "--ymax", "12", "--format", "json", "--plot", "g.png"}),
          Parse({"--graph=3", "--xmax=0", "--ymax=12", "--format=json", "--plot=g.png"})}) {
        ASSERT_TRUE(r.ok()) << r.error.value_or("");
        EXPECT_EQ(r.options.graph, std::optional<int>(3));
        EXPECT_EQ(r.options.xmax, std::optional<std::string>("0"));
        EXPECT_EQ(r.options.ymax, std::optional<std::string>("12"));
        EXPECT_EQ(r.options.format, Format::Json);
        EXPECT_EQ(r.options.plot, std::optional<std::string>("g.png"));
    }
    for (const ParseResult& r : {Parse({"--size-analysis", "lab.csv"}), Parse({"--size-analysis=lab.csv"})}) {
        ASSERT_TRUE(r.ok()) << r.error.value_or("");
        EXPECT_EQ(r.options.sizeAnalysis, std::optional<std::string>("lab.csv"));
    }
    struct FormatCase {
        std::string_view text;
        Format format;
    };
    for (const FormatCase& c :
         {FormatCase{"table", Format::Table}, FormatCase{"csv", Format::Csv},
          FormatCase{"csv-decimal-comma", Format::CsvDecimalComma}, FormatCase{"json", Format::Json}}) {
        const ParseResult r = Parse({"--format", c.text});
        ASSERT_TRUE(r.ok()) << c.text;
        EXPECT_EQ(r.options.format, c.format) << c.text;
    }
    // Every index below kGraphCount must be accepted. The error cases further down expect 5 to be
    // refused, so raising the count above 5 means changing that row as well.
    for (int graph = 0; graph < kGraphCount; ++graph) {
        // The string from to_string lives until the end of this statement, so the result has to be
        // complete without the argument views.
        const ParseResult r = Parse({"--graph", std::to_string(graph)});
        ASSERT_TRUE(r.ok()) << graph;
        EXPECT_EQ(r.options.graph, std::optional<int>(graph));
    }
}

// Case is ignored when the extension is judged, but the name itself is kept as typed: G.PNG stays
// G.PNG. In plots.d/g.Svg the dot in the directory must not be mistaken for the start of the
// extension.
TEST(BatchOptions, PlotKindIsTheExtensionsInAnyCase) {
    for (std::string_view name : {"g.png", "G.PNG", "g.svg", "plots.d/g.Svg", "g.jpg", "g.jpeg", "g.bmp"}) {
        const ParseResult r = Parse({"--plot", name});
        ASSERT_TRUE(r.ok()) << r.error.value_or("");
        EXPECT_EQ(r.options.plot, std::optional<std::string>(name));
    }
}

TEST(BatchOptions, HelpAndVersionWinWhereverTheyStandBeforeAnError) {
    // Whatever follows the request is not judged: --bogus and a graph of 9 are errors elsewhere
    // but pass here. In -hv the letters count from the left, so help is set and version is not.
    for (const ParseResult& r : {Parse({"-h"}), Parse({"--help"}), Parse({"--median", "3", "--help", "--bogus"}),
                                 Parse({"--help", "--graph", "9"}), Parse({"-h", "--version"}), Parse({"-hv"})}) {
        EXPECT_TRUE(r.ok()) << r.error.value_or("");
        EXPECT_TRUE(r.options.help);
        EXPECT_FALSE(r.options.version);
    }
    // The mirror of the cases above: version stands first, so neither the stray word nor the later
    // --help changes the result.
    for (const ParseResult& r : {Parse({"-v"}), Parse({"--version"}), Parse({"--sigma=1", "--version", "stray"}),
                                 Parse({"--version", "--help"})}) {
        EXPECT_TRUE(r.ok()) << r.error.value_or("");
        EXPECT_TRUE(r.options.version);
        EXPECT_FALSE(r.options.help);
    }
    // A value taken as a value is no request.
    const ParseResult value = Parse({"--median", "--help", "--plot", "-v.png", "--as-typed"});
    ASSERT_TRUE(value.ok()) << value.error.value_or("");
    EXPECT_FALSE(value.options.help || value.options.version);
    EXPECT_EQ(value.options.Text(calc::Input::Edmed), std::optional<std::string>("--help"));
    EXPECT_EQ(value.options.plot, std::optional<std::string>("-v.png"));
}

// Covers unknown names, missing values, refused values and options that exclude each other. Names
// must match in full and in case, so --med and --Median are both unknown.
TEST(BatchOptions, UsageErrorsNameWhatWasWrong) {
    struct Case {
        std::vector<std::string_view> args;
        // A part of the message is enough, which leaves the rest of the wording free to change.
        std::string_view mentions;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--bogus=1"}, "--bogus"},
        {{"--Median", "2"}, "--Median"},
        {{"--med", "2"}, "--med"},
        {{"-x"}, "-x"},
        {{"--", "--median", "2"}, "--median"},  // after "--" nothing is an option
        {{"-"}, "-"},
        {{"-hx"}, "-hx"},
        {{"-median", "2"}, "-median"},
        {{"stray"}, "stray"},
        {{"--median", "2", "3"}, "3"},
        {{"--median"}, "--median needs a value"},
        {{"--tolerance"}, "--tolerance needs a value"},
        {{"--graph"}, "--graph needs a value"},
        {{"--xmax"}, "--xmax needs a value"},
        {{"--format"}, "--format needs a value"},
        {{"--plot"}, "--plot needs a value"},
        {{"--plot="}, "--plot"},
        // The extension names the kind written; none, or one Qt cannot write, is no kind.
        {{"--plot", "graph"}, "'graph'"},
        {{"--plot", "graph."}, "'graph.'"},
        {{"--plot", "graph.gif"}, "'graph.gif'"},
        {{"--plot", "graph.txt"}, ".png, .svg"},
        {{"--plot", "graph.png.bak"}, "'graph.png.bak'"},
        {{"--plot", "plots.png/graph"}, "'plots.png/graph'"},
        {{"--format", "xml"}, "xml"},
        {{"--format=JSON"}, "JSON"},
        {{"--format="}, "--format"},
        {{"--graph", "5"}, "--graph"},
        {{"--graph", "-1"}, "--graph"},
        {{"--graph", "x"}, "--graph"},
        {{"--graph", ""}, "--graph"},
        {{"--graph", "1.0"}, "--graph"},
        {{"--graph", "+1"}, "--graph"},
        {{"--graph", " 1"}, "--graph"},
        {{"--graph", "99999999999"}, "--graph"},
        {{"--help=1"}, "--help takes no value"},
        {{"--version=1"}, "--version takes no value"},
        {{"--bogus", "--help"}, "--bogus"},
        {{"--graph", "9", "--help"}, "--graph"},  // the first error stands before the help
        {{"--graph", "9", "--bogus"}, "--graph"},
        {{"--median", "1", "--bogus", "--graph", "9"}, "--bogus"},
        {{"--size-analysis"}, "--size-analysis needs a value"},
        {{"--size-analysis="}, "--size-analysis takes a file name"},
        // The fit gives both texts; a typed one would be lost.
        {{"--size-analysis", "lab.csv", "--median", "3"}, "leave out --median and --sigma"},
        {{"--sigma=3", "--size-analysis=lab.csv"}, "leave out --median and --sigma"},
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseArguments(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.value_or("").find(c.mentions), std::string::npos) << r.error.value_or("");
        // An error leaves both requests unset, even for --bogus --help, where the request comes
        // after the error.
        EXPECT_FALSE(r.options.help);
        EXPECT_FALSE(r.options.version);
    }
}

// Ties the help to the table of inputs: each input needs a line with its option, its widget name
// and, at the very end, its stored text.
TEST(BatchOptions, UsageNamesEveryOptionWithItsBoxAndStoredText) {
    const std::string usage = UsageText();
    for (const calc::InputInfo& b : calc::kInputs) {
        // The trailing space keeps an option from matching a longer one that begins with the same
        // letters.
        const std::size_t at = usage.find("--" + std::string(b.option) + " ");
        ASSERT_NE(at, std::string::npos) << b.option;
        // Cuts out the rest of the line, so that a widget name or stored text from another
        // option's line cannot satisfy the checks.
        const std::string line = usage.substr(at, usage.find('\n', at) - at);
        EXPECT_NE(line.find(std::string(b.widget) + " "), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with(" " + std::string(b.storedText))) << line;
    }
    for (const char* name : {"--size-analysis FILE.csv", "--graph", "--xmax", "--ymax", "--plot FILE", "--format",
                             "csv-decimal-comma", "-h, --help", "-v, --version"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace batch
