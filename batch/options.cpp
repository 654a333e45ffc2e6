#include "batch/options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <charconv>
#include <iterator>
#include <vector>

#include "export/graphfile.h"
#include "calc/numtext.h"
#include "design/emission.h"
#include "design/solve.h"
#include "version.h"
#include "calc/textbits.h"

namespace batch {

namespace {

// The groups of the help text after the inputs, in their order there.
enum class Section { Dust, Design, Limit, Graph, Output };
constexpr std::string_view kSectionHeadings[] = {
    "Measured dust:", "Solving and studies:", "Emission limit and uncertainty:", "Graph:", "Output:"};

// Stores an option's value (a switch gets ""); returns the usage error, or "".
using Apply = std::string (*)(Options& o, std::string_view value);

// An option besides the boxes of calc::kInputs.
struct OptionSpec {
    char shortName;          // '\0' for none
    std::string_view name;   // without the leading "--"
    std::string_view value;  // the value's name in the help text; "" for a switch
    Section section;
    std::string_view help;  // '\n' starts a further line
    Apply apply;
};

using calc::Quoted;

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::optional<int> ParseGraph(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value >= kGraphCount) return std::nullopt;
    return value;
}

std::optional<int> ParseCount(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<Format> ParseFormat(std::string_view text) {
    if (text == "table") return Format::Table;
    if (text == "csv") return Format::Csv;
    if (text == "csv-decimal-comma") return Format::CsvDecimalComma;
    if (text == "json") return Format::Json;
    return std::nullopt;
}

// Every option besides the boxes, in the order of the help text within a
// section. An option is added here (and its field in Options); the parser
// and the help text follow.
const OptionSpec kOptions[] = {
    {'\0', "size-analysis", "FILE.csv", Section::Dust,
     "a lab's size analysis, a point a line: diameter\n"
     "in µm, cumulative share smaller (a fraction, or\n"
     "percent when one exceeds 1), separated by a comma,\n"
     "semicolon, tab or blanks; a header line allowed.\n"
     "The fitted log-normal's median and sigma are typed\n"
     "into Edmed and Esigma (6 digits); the fit is told\n"
     "before the table (table), on standard error (csv)\n"
     "or as \"fit\" (json)",
     [](Options& o, std::string_view value) -> std::string {
         if (value.empty()) return "--size-analysis takes a file name";
         o.sizeAnalysis = std::string(value);
         return {};
     }},
    {'\0', "solve", "NAME", Section::Design,
     "find the value of length, gas-velocity, field,\n"
     "spacing or kw that gives a total efficiency of at\n"
     "least --target, as Eeta shows it, while the next\n"
     "value of --digits digits on the weaker side does\n"
     "not. It assumes the total rises with length, field\n"
     "and kw and falls with gas velocity and spacing,\n"
     "brackets the answer by doubling or halving the given\n"
     "value (within a million times and a millionth of\n"
     "it) and bisects. To calibrate, solve for kw with\n"
     "--target the efficiency the plant measured: the\n"
     "answer is the Kw that reproduces it. With --inlet\n"
     "and --limit instead of --target, the target is\n"
     "1 - limit / (1000 x inlet)",
     [](Options& o, std::string_view value) -> std::string {
         if (!design::FindSolvable(value))
             return "--solve takes length, gas-velocity, field or spacing, or kw to calibrate, not " + Quoted(value);
         o.solve = std::string(value);
         return {};
     }},
    {'\0', "target", "T", Section::Design, "the total efficiency to reach, a share (0.995)",
     [](Options& o, std::string_view value) -> std::string {
         if (!design::ReadTarget(value)) return "--target takes a share such as 0.995, not " + Quoted(value);
         o.target = std::string(value);
         return {};
     }},
    {'\0', "digits", "N", Section::Design, "significant digits of the answer, 1 to 15 (4)",
     [](Options& o, std::string_view value) -> std::string {
         const auto digits = ParseCount(value);
         if (!digits || *digits < 1 || *digits > design::kMostDigits)
             return "--digits takes an integer from 1 to " + std::to_string(design::kMostDigits) + ", not " +
                    Quoted(value);
         o.digits = *digits;
         return {};
     }},
    {'\0', "study", "FILE.csv", Section::Design,
     "run many designs (- reads standard input): a header\n"
     "line of input option names, then a design a line;\n"
     "prints CSV, a line a design in input order: its\n"
     "texts, total, coverage, rows, status, error,\n"
     "warnings; with --solve: value, total, neighbour,\n"
     "neighbour_total, coverage, status, error, warnings.\n"
     "Every line gives one: a line that cannot run has\n"
     "the status invalid. --format json prints JSON\n"
     "Lines, an object a design; csv-decimal-comma, the\n"
     "spreadsheet kind, which reads back as a study",
     [](Options& o, std::string_view value) -> std::string {
         if (value.empty()) return "--study takes a file name, or - for standard input";
         o.study = std::string(value);
         return {};
     }},
    {'\0', "converge", "", Section::Design,
     "choose dmax and the step (binary fractions of a\n"
     "micrometre) until the answer no longer depends on\n"
     "them: the dust beyond the table and the change\n"
     "from halving the step are each at most TOL x\n"
     "(1 - total), and so is a finer integral tolerance.\n"
     "Tells the texts chosen (they replace --max-diameter\n"
     "and --step; --tolerance is where it starts), which\n"
     "reproduce the total in the window. For runs,\n"
     "--solve (the settings hold at the answer) and\n"
     "--study (columns converged_*). Exit status 7 when\n"
     "a run would need more than 2^19 rows",
     [](Options& o, std::string_view) -> std::string {
         o.converge = true;
         return {};
     }},
    {'\0', "converge-tolerance", "TOL", Section::Design, "TOL of --converge, above 0 and below 1 (0.01)",
     [](Options& o, std::string_view value) -> std::string {
         std::size_t end = 0;
         const long double tol = calc::ParseReal(value, end);
         if (end == 0 || end != value.size() || !(tol > 0) || !(tol < 1))
             return "--converge-tolerance takes a number above 0 and below 1, such as 0.01, not " + Quoted(value);
         o.convergeTolerance = static_cast<double>(tol);
         o.convergeToleranceGiven = true;
         return {};
     }},
    {'\0', "jobs", "N", Section::Design, "threads for the work (0: one per core)",
     [](Options& o, std::string_view value) -> std::string {
         const auto jobs = ParseCount(value);
         if (!jobs || *jobs < 0 || *jobs > 1024) return "--jobs takes an integer from 0 to 1024, not " + Quoted(value);
         o.jobs = *jobs;
         return {};
     }},
    {'\0', "graph", "N", Section::Graph, "the column drawn, chosen in CB1 (0):\n0 f, 1 R, 2 dR, 3 W, 4 eta",
     [](Options& o, std::string_view value) -> std::string {
         if (const auto graph = ParseGraph(value)) {
             o.graph = *graph;
             return {};
         }
         return "--graph takes an integer from 0 to " + std::to_string(kGraphCount - 1) + ", not " + Quoted(value);
     }},
    {'\0', "xmax", "TEXT", Section::Graph, "X maximum typed into SEXm (automatic X off)",
     [](Options& o, std::string_view value) -> std::string {
         o.xmax = std::string(value);
         return {};
     }},
    {'\0', "ymax", "TEXT", Section::Graph, "Y maximum x 1000 typed into SEYm (automatic Y off)",
     [](Options& o, std::string_view value) -> std::string {
         o.ymax = std::string(value);
         return {};
     }},
    {'\0', "plot", "FILE", Section::Graph,
     "save the graph as the run left it, of the kind\n"
     "the extension names: .png (the bitmap), .svg (the\n"
     "frame and curve as vectors), or another image kind\n"
     "Qt writes (.jpg, .bmp, ...)",
     [](Options& o, std::string_view value) -> std::string {
         if (value.empty()) return "--plot takes a file name";
         // A bitmap under a name that promises another kind would mislead.
         if (exports::PlotFormatOf(FromUtf8(value)).isEmpty())
             return "--plot needs a file name ending in the kind to write (." +
                    exports::PlotFormats().join(QStringLiteral(", .")).toStdString() + "), not " + Quoted(value);
         o.plot = std::string(value);
         return {};
     }},
    {'\0', "format", "table|csv|csv-decimal-comma|json", Section::Output,
     "(table); csv is RFC 4180 (comma, decimal point);\n"
     "csv-decimal-comma is for spreadsheets set to a\n"
     "decimal comma (semicolon, decimal comma, UTF-8\n"
     "with a byte-order mark)",
     [](Options& o, std::string_view value) -> std::string {
         if (const auto format = ParseFormat(value)) {
             o.format = *format;
             return {};
         }
         return "--format takes table, csv, csv-decimal-comma or json, not " + Quoted(value);
     }},
    {'\0', "inlet", "C", Section::Limit,
     "dust loading at the inlet, g/m³, at the same gas\n"
     "conditions as --limit: the outlet concentration,\n"
     "1000 x C x (1 - total) mg/m³, follows the total as\n"
     "Eeta shows it (outlet in JSON and a study)",
     [](Options& o, std::string_view value) -> std::string {
         if (!design::ReadPositive(value))
             return "--inlet takes the loading in g/m³, a number above 0 such as 12, not " + Quoted(value);
         o.inlet = std::string(value);
         return {};
     }},
    {'\0', "limit", "E", Section::Limit,
     "allowed outlet concentration, mg/m³, at the same\n"
     "gas conditions as --inlet: tells whether the design\n"
     "meets it (meets in JSON and a study). A run that\n"
     "exceeds it still exits 0",
     [](Options& o, std::string_view value) -> std::string {
         if (!design::ReadPositive(value))
             return "--limit takes the concentration in mg/m³, a number above 0 such as 50, not " + Quoted(value);
         o.limit = std::string(value);
         return {};
     }},
    {'\0', "vary", "NAME=DIST", Section::Limit,
     "draw the input NAME (median, sigma, viscosity,\n"
     "length, spacing, field, gas-velocity, kw, inlet)\n"
     "from DIST: uniform:LOW:HIGH, normal:MEAN:SD or\n"
     "triangular:LOW:MODE:HIGH; repeat for more inputs.\n"
     "A normal draw at or below 0 is drawn again (the\n"
     "redraws are counted). fit (with --size-analysis)\n"
     "draws the median and sigma together from the\n"
     "fit's uncertainty. Each draw is typed into its box\n"
     "as text and run; prints the nominal total, the\n"
     "total's mean, sd and 5th, 50th and 95th\n"
     "percentiles, the same of the outlet with --inlet,\n"
     "the probability of meeting --limit (95 % Wilson\n"
     "interval) and each input's swing of the total\n"
     "between its 5th and 95th percentiles; csv: a line\n"
     "a sample. --plot draws the distribution (of the\n"
     "outlet with --inlet) with the nominal value and the\n"
     "limit marked, beside the sensitivity bars. Not with\n"
     "--solve, for now",
     [](Options& o, std::string_view value) -> std::string {
         if (value == "fit") value = "fit=";
         const std::size_t eq = value.find('=');
         const std::string name(value.substr(0, eq));
         if (eq == std::string_view::npos || !(design::IsVaryName(name) || name == "fit"))
             return "--vary takes NAME=DIST, NAME one of median, sigma, viscosity, length, spacing, field, "
                    "gas-velocity, kw, inlet or fit, not " +
                    Quoted(value);
         bool twice = name == "fit" && o.varyFit;
         for (const design::VaryInput& v : o.vary) twice = twice || v.name == name;
         if (twice) return "--vary names " + name + " twice: give each input one distribution";
         if (name == "fit") {
             if (eq + 1 != value.size()) return "--vary fit takes no distribution: its own is the fit's";
             o.varyFit = true;
             return {};
         }
         std::string expected;
         const auto d = design::ParseDistribution(value.substr(eq + 1), expected);
         if (!d) return "--vary " + name + " takes " + expected + ", not " + Quoted(value.substr(eq + 1));
         o.vary.push_back({name, *d});
         return {};
     }},
    {'\0', "samples", "N", Section::Limit, "samples of --vary (1000)",
     [](Options& o, std::string_view value) -> std::string {
         std::uint64_t n = 0;
         const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
         if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < 1 || n > 1000000000)
             return "--samples takes a count from 1 to 1000000000, not " + Quoted(value);
         o.samples = n;
         o.samplesGiven = true;
         return {};
     }},
    {'\0', "seed", "S", Section::Limit,
     "seed of --vary (1): sample i draws from a generator\n"
     "seeded by S and i alone, so a seed gives the same\n"
     "output on any --jobs and in any --shard",
     [](Options& o, std::string_view value) -> std::string {
         std::uint64_t s = 0;
         const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
         if (value.empty() || ec != std::errc() || end != value.data() + value.size())
             return "--seed takes a whole number from 0 to 18446744073709551615, not " + Quoted(value);
         o.seed = s;
         o.seedGiven = true;
         return {};
     }},
    {'\0', "shard", "K/N", Section::Limit,
     "run the K-th of N contiguous parts of the lines of\n"
     "--study, or of the samples of --vary with --format\n"
     "csv; only shard 1 prints the header, so shards 1\n"
     "to N concatenated in order are the whole output",
     [](Options& o, std::string_view value) -> std::string {
         const std::size_t slash = value.find('/');
         const auto k = ParseCount(value.substr(0, slash));
         const auto n = slash == std::string_view::npos ? std::nullopt : ParseCount(value.substr(slash + 1));
         if (!k || !n || *n < 1 || *k < 1 || *k > *n)
             return "--shard takes K/N, the K-th of N parts with 1 <= K <= N (such as 2/4), not " + Quoted(value);
         o.shard = *k;
         o.shards = *n;
         return {};
     }},
    {'h', "help", "", Section::Output, "this text",
     [](Options& o, std::string_view) -> std::string {
         o.help = true;
         return {};
     }},
    {'v', "version", "", Section::Output, "the program's name and version",
     [](Options& o, std::string_view) -> std::string {
         o.version = true;
         return {};
     }},
};
constexpr std::size_t kOptionCount = calc::kInputCount + std::size(kOptions);

// Pads with blanks to a width in characters.
void PadTo(std::string& text, std::size_t width) {
    if (const std::size_t chars = calc::Utf8Width(text); chars < width) text.append(width - chars, ' ');
}

constexpr std::size_t kDescriptionColumn = 28;

// The option's names and value, then its description in its column (on a
// line of its own after a long name).
std::string HelpLines(const OptionSpec& x) {
    std::string line = "  ";
    if (x.shortName) line += std::string("-") + x.shortName + ", ";
    line += "--" + std::string(x.name);
    if (!x.value.empty()) line += " " + std::string(x.value);
    std::string text;
    if (calc::Utf8Width(line) + 2 > kDescriptionColumn) {
        text += line + "\n";
        line.clear();
    }
    for (std::string_view help = x.help;;) {
        const std::size_t end = help.find('\n');
        PadTo(line, kDescriptionColumn);
        text += line;
        text += help.substr(0, end);
        text += '\n';
        line.clear();
        if (end == std::string_view::npos) return text;
        help = help.substr(end + 1);
    }
}

// An option's place: the boxes first, then kOptions; kOptionCount for none.
std::size_t IndexOf(const QString& name) {
    const std::string n = name.toStdString();
    for (std::size_t i = 0; i < calc::kInputCount; ++i)
        if (calc::kInputs[i].option == n) return i;
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
        if (kOptions[i].name == n || (kOptions[i].shortName && n == std::string(1, kOptions[i].shortName)))
            return calc::kInputCount + i;
    return kOptionCount;
}

// Whether the arguments parse without a fault, nothing left over.
bool Parses(QCommandLineParser& parser, const QStringList& list) {
    for (const calc::InputInfo& b : calc::kInputs)
        parser.addOption(QCommandLineOption(FromUtf8(b.option), QString(), QStringLiteral("TEXT")));
    for (const OptionSpec& x : kOptions) {
        QStringList names;
        if (x.shortName) names << QString(QChar::fromLatin1(x.shortName));
        names << FromUtf8(x.name);
        parser.addOption(QCommandLineOption(names, QString(), FromUtf8(x.value)));
    }
    return parser.parse(list) && parser.positionalArguments().isEmpty();
}

struct Fault {
    qsizetype at;  // in the list, which begins with the program's name
    std::string message;
};

// QCommandLineParser tells what went wrong but not where: the argument at
// fault is the last of the shortest beginning of the list that goes wrong.
// The list must not parse.
Fault FindFault(const QStringList& list) {
    for (qsizetype n = 2;; ++n) {
        QCommandLineParser parser;
        if (Parses(parser, list.first(n))) continue;
        const std::string last = list[n - 1].toStdString();
        const std::string spelled = last.starts_with('-') ? last.substr(0, last.find('=')) : last;
        if (!parser.unknownOptionNames().isEmpty()) return {n - 1, "unknown option " + Quoted(spelled)};
        if (!parser.positionalArguments().isEmpty()) return {n - 1, "unexpected argument " + Quoted(last)};
        if (last.find('=') != std::string::npos) return {n - 1, spelled + " takes no value"};
        // An option without its value: the next argument, if any, is the value.
        if (n == list.size()) return {n - 1, spelled + " needs a value"};
    }
}

// Takes the options of a parse in the order given, up to a bad value or
// an option that the program answers alone.
void Take(const QCommandLineParser& parser, ParseResult& result) {
    Options& o = result.options;
    std::vector<qsizetype> taken(kOptionCount, 0);
    for (const QString& name : parser.optionNames()) {
        const std::size_t i = IndexOf(name);
        const QStringList values = parser.values(name);
        const std::string value = values.isEmpty() ? std::string() : values[taken[i]++].toStdString();
        if (i < calc::kInputCount) {
            o.texts[i] = value;
            continue;
        }
        if (std::string error = kOptions[i - calc::kInputCount].apply(o, value); !error.empty()) {
            result.error = std::move(error);
            return;
        }
        if (o.help || o.version) return;
    }
}

// The combinations of the emission, --vary and --shard options.
std::string UncertaintyError(const Options& o) {
    const bool varying = !o.vary.empty() || o.varyFit;
    if (o.limit && !o.inlet && !o.study) return "--limit needs --inlet, the loading the outlet is reckoned from";
    if (varying && o.solve)
        return "--vary does not go with --solve yet: solve at the nominal inputs, or vary them without --solve";
    if (varying && o.study) return "--vary does not go with --study: vary the inputs of one design";
    if (varying && (o.graph || o.xmax || o.ymax))
        return "--vary draws no graph of the table: leave out --graph, --xmax and --ymax";
    if (varying && o.plot && o.format == Format::Csv)
        return "--vary --format csv prints the samples alone: the picture comes with the summary (table or json)";
    if (varying && o.converge) return "--vary runs at the --max-diameter and --step given: leave out --converge";
    if (varying && o.format == Format::CsvDecimalComma) return "--vary prints its CSV with points: use --format csv";
    if (o.varyFit && !o.sizeAnalysis)
        return "--vary fit draws the median and sigma from the fit of --size-analysis: give one";
    if (o.varyFit)
        for (const design::VaryInput& v : o.vary)
            if (v.name == "median" || v.name == "sigma")
                return "--vary fit draws the median and sigma: leave out --vary " + v.name;
    for (const design::VaryInput& v : o.vary)
        if (v.name == "inlet" && !o.inlet) return "--vary inlet needs --inlet, the nominal loading";
    if (!varying && (o.samplesGiven || o.seedGiven)) return "--samples and --seed belong to --vary";
    if (o.shards > 1 && !o.study && !(varying && o.format == Format::Csv))
        return "--shard splits the lines of --study, or the samples of --vary with --format csv";
    return {};
}

// Options that make no sense together or alone.
std::string CombinationError(const Options& o) {
    if (o.solve && o.target && o.limit) return "--target and --limit both set the target of --solve: give one";
    if (o.solve && !o.target && !(o.inlet && o.limit))
        return "--solve needs --target, the total efficiency to reach, or --inlet and --limit";
    if (!o.solve && o.target) return "--target belongs to --solve";
    if ((o.solve || o.study) && (o.graph || o.xmax || o.ymax || o.plot))
        return std::string(o.study ? "--study" : "--solve") +
               " draws no graph: leave out --graph, --xmax, --ymax and --plot";
    if (o.solve && !o.study && o.format == Format::CsvDecimalComma)
        return "--solve prints its CSV with points: use --format csv";
    if (o.convergeToleranceGiven && !o.converge) return "--converge-tolerance belongs to --converge";
    if (std::string error = UncertaintyError(o); !error.empty()) return error;
    return {};
}

}  // namespace

ParseResult ParseArguments(std::span<const std::string_view> args) {
    QStringList list{QStringLiteral("esp-batch")};
    for (std::string_view arg : args) list << FromUtf8(arg);

    std::optional<Fault> fault;
    {
        QCommandLineParser whole;
        if (!Parses(whole, list)) fault = FindFault(list);
    }
    // The options before a fault still count: --help there answers, and a
    // bad value there is the error reported.
    ParseResult result;
    QCommandLineParser parser;
    Parses(parser, fault ? list.first(fault->at) : list);
    Take(parser, result);
    const Options& o = result.options;
    if (fault && result.ok() && !o.help && !o.version) result.error = fault->message;
    if (result.ok() && !o.help && !o.version && o.sizeAnalysis &&
        (o.Text(calc::Input::Edmed) || o.Text(calc::Input::Esigma)))
        result.error = "--size-analysis gives the median and sigma: leave out --median and --sigma";
    if (result.ok() && !o.help && !o.version) result.error = CombinationError(o);
    return result;
}

std::string UsageText() {
    std::string text =
        "Usage: esp-batch [options]\n"
        "Runs one calculation of the precipitator's collection efficiency, as the\n"
        "window would with the given texts typed into its boxes, and prints the result.\n"
        "Each input takes the text a user would type into the box named on its line;\n"
        "a box left out keeps the stored text that ends the line.\n"
        "\n"
        "Inputs:\n";
    for (const calc::InputInfo& b : calc::kInputs) {
        std::string line = "  --" + std::string(b.option) + " TEXT";
        PadTo(line, kDescriptionColumn);
        line += b.meaning;
        if (!b.unit.empty()) line += ", " + std::string(b.unit);
        PadTo(line, 60);
        line += b.widget;
        PadTo(line, 68);
        text += line + std::string(b.storedText) + "\n";
    }
    for (std::size_t section = 0; section < std::size(kSectionHeadings); ++section) {
        text += "\n" + std::string(kSectionHeadings[section]) + "\n";
        for (const OptionSpec& x : kOptions)
            if (static_cast<std::size_t>(x.section) == section) text += HelpLines(x);
    }
    text +=
        "\n"
        "Options may be written --name value or --name=value.\n"
        "\n"
        "Warnings, each a line on standard error beginning 'esp-batch: warning:' (and\n"
        "in JSON the member warnings, in a study the column warnings), say when an\n"
        "answer may be wrong although every digit is as defined: a text the window\n"
        "reads only in part ('4OO' reads as 4), a length, spacing, gas velocity,\n"
        "field, viscosity, median or Kw of zero or less, or Kw above 1, a table that\n"
        "leaves out more than 1 % of the penetration (1 - total, or 1 - target for\n"
        "--solve), and a run that ended on a message page (whose lines go to standard\n"
        "error with CSV). They change no result and no exit status.\n"
        "\n"
        "Exit status:\n"
        "  0  the sweep completed\n"
        "  1  the run ended on a message page\n"
        "  2  usage error, or a size analysis that cannot be read or fitted (message on\n"
        "     standard error, naming the file's line)\n"
        "  3  a floating-point fault ended the run (message on standard error, the\n"
        "     output still printed)\n"
        "  4  the plot or the output could not be written\n"
        "  5  --solve found no answer (why on standard error; JSON still printed)\n"
        "  6  a study had lines that could not run or designs that did not complete\n"
        "     (status column and standard error say which), or samples of --vary did\n"
        "     not complete (counted as not meeting the limit)\n"
        "  7  --converge could not converge (why, and the best settings reached, on\n"
        "     standard error)\n";
    return text;
}

std::string VersionText() { return "esp-batch " + std::string(esp::kVersion) + "\n"; }

}  // namespace batch
