/*
 * Checks each command-line option that is not an input box and stores its value in Options, or
 * returns the sentence of the usage error. A constant table pairs an option's names and help text
 * with a plain function pointer, so an entry keeps no state and learns of earlier options only
 * from the Options it is handed. The functions written out here store a value after it has passed
 * its check, so a refused one leaves its field as it was. They judge one value at a time and open
 * no file. Physics options go to functions from batch/physicsoptions.h, which share the same
 * signature.
 */
#include "batch/optiontable.h"

#include <QString>
#include <QStringList>

#include <charconv>
#include <iterator>

#include "batch/physicsoptions.h"
#include "calc/numtext.h"
#include "calc/textbits.h"
#include "design/distribution.h"
#include "design/emission.h"
#include "design/solve.h"
#include "export/graphfile.h"
#include "words/english.h"

namespace batch {

namespace {

using calc::SingleQuoted;

// The length is passed along because a string_view need not end in a zero byte. It counts bytes,
// not characters: a name with one "µ" in it is one longer than it looks.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Takes the text only when from_chars reads it to its very end and the number is an index below
// kGraphCount. "3" gives 3; "5" is one past the last column; "-1" is read as a number and then
// fails the range; "2x" stops at the x, so ptr is not end. Blanks and a leading plus sign are not
// skipped by from_chars and are refused too.
std::optional<int> ParseGraph(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value >= kGraphCount) return std::nullopt;
    return value;
}

// Reads a whole int without judging its range, so callers must test both ends: "-3" comes back as
// -3. A number too large for int, such as 99999999999, sets ec and gives nothing instead of a
// wrapped value.
std::optional<int> ParseCount(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The comparison is exact and minds the case, so "CSV" gives nothing. A new format needs its word
// here, in the help and error texts of --format, and a case in the switches of batch/output.cpp.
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
const OptionEntry kOptions[] = {
    {'\0', "as-typed", "", Section::Dust,
     "run the input texts as the window reads them, as\n"
     "far as the number goes ('0,5' as 0, '4OO' as 4),\n"
     "with warnings: to reproduce what a window showed.\n"
     "Without it, a text not read whole, a length,\n"
     "spacing, gas velocity, field, viscosity, median,\n"
     "max-diameter or step of 0 or less, a sigma of 1\n"
     "or less, a kw outside (0, 1], a spin box's text\n"
     "that is no whole number in the box's range, or a\n"
     "--limit at or above 1000 x --inlet is a usage\n"
     "error; in a study, the line's status is invalid",
     [](Options& o, std::string_view) -> Refusal {
         // A switch has no value to check, so the second parameter stays unnamed and the result is
         // an empty Refusal, which means taken.
         o.asTyped = true;
         return {};
     }},
    {'\0', "size-analysis", "FILE.csv", Section::Dust,
     "a lab's size analysis, a point a line: diameter\n"
     "in µm, cumulative share smaller (a fraction, or\n"
     "percent when one exceeds 1), separated by a comma,\n"
     "semicolon, tab or blanks; a header line allowed.\n"
     "The fitted log-normal's median and sigma are typed\n"
     "into Edmed and Esigma (6 digits); the fit is told\n"
     "before the table (table), on standard error (csv)\n"
     "or as \"fit\" (json)",
     [](Options& o, std::string_view value) -> Refusal {
         // Only an empty name is refused, as "--size-analysis=" would give. Whether the file can
         // be read, or fitted, is not known at this point.
         if (value.empty()) return "--size-analysis takes a file name";
         // A copy is kept because value is only a view of the argument's characters, and Options
         // should not depend on how long those live.
         o.sizeAnalysis = std::string(value);
         return {};
     }},
    {'\0', "fields", "L1:E1,L2:E2,...", Section::Physics,
     "fields in series, in the gas's order: each its\n"
     "active length in m and field strength in kV/m,\n"
     "in place of --length and --field. A size passes\n"
     "the unit by the product of its passes through the\n"
     "fields; JSON gives the total after each field",
     ApplyFields},
    {'\0', "sneakage", "S", Section::Physics,
     "share of the gas that bypasses each field, 0 <= S\n"
     "< 1 (0): a field passes S + (1 - S) exp(-W L/(H VG))",
     ApplySneakage},
    {'\0', "rapping", "R", Section::Physics,
     "share of the last field's catch re-entrained by\n"
     "rapping, 0 <= R < 1 (0): the penetration p becomes\n"
     "p + R p_before_last (1 - p_last)",
     ApplyRapping},
    {'\0', "dust", "KIND", Section::Physics,
     "the dust (log-normal, of --median and --sigma):\n"
     "rosin-rammler:D:N, share finer 1 - exp(-(d/D)^N);\n"
     "bimodal:W:MED1:SIG1:MED2:SIG2, W of the first\n"
     "log-normal and 1 - W of the second; measured, the\n"
     "points of --size-analysis as they are, linear in\n"
     "probit(share) against ln d between them",
     ApplyDust},
    {'\0', "slip", "cunningham[:LAMBDA]", Section::Physics,
     "the drift velocity times Cunningham's factor 1 +\n"
     "(2 LAMBDA/d)(1.257 + 0.4 exp(-0.55 d/LAMBDA)) at\n"
     "every d, LAMBDA the mean free path in µm (0.0665,\n"
     "air at 20 °C), in place of 1 + 0.2/d up to 2 µm;\n"
     "window is the window's term\n"
     "none: no slip factor at all (C = 1). Cunningham\n"
     "without LAMBDA takes air's at --gas-temperature and\n"
     "--gas-pressure when either is given",
     ApplySlip},
    {'\0', "gas-temperature", "T", Section::Physics,
     "the gas's temperature, °C, above -273.15 (20). It\n"
     "sets the mean free path of --slip cunningham, the\n"
     "viscosity of --viscosity air (Sutherland's air,\n"
     "typed into the box) and the ions' speed and\n"
     "mobility of --charging; nothing else",
     ApplyModelText<design::ModelText::GasTemperature>},
    {'\0', "gas-pressure", "P", Section::Physics,
     "the gas's absolute pressure, kPa, above 0\n"
     "(101.325): the mean free path and the ions'\n"
     "mobility",
     ApplyModelText<design::ModelText::GasPressure>},
    {'\0', "charging", "KIND", Section::Physics,
     "how particles are charged: window (the window's\n"
     "saturation charge from the inlet on), field\n"
     "(Pauthenier), diffusion (White) or field+diffusion\n"
     "(their sum), along the unit from its inlet, in\n"
     "each field's E and ions; the drift velocity\n"
     "Kw n e E C(d)/(3 pi mu d) with Cunningham's C at\n"
     "the gas's mean free path (--slip none: C = 1).\n"
     "Needs --ion-density or --current-density",
     ApplyModelText<design::ModelText::Charging>},
    {'\0', "permittivity", "EPS", Section::Physics,
     "the particles' relative permittivity, at least 1\n"
     "(4): field charging's p = 3 EPS/(EPS + 2)",
     ApplyModelText<design::ModelText::Permittivity>},
    {'\0', "ion-mobility", "Z0", Section::Physics,
     "the ions' mobility at 20 °C and 101.325 kPa,\n"
     "m²/(V s) (2.2e-4), scaled by T_K/293.15 and\n"
     "101.325/P",
     ApplyModelText<design::ModelText::IonMobility>},
    {'\0', "ion-density", "N[,N2,...]", Section::Physics,
     "the ion density of the fields, 1/m³, above 0: one\n"
     "for every field, or one a field",
     ApplyModelText<design::ModelText::IonDensity>},
    {'\0', "current-density", "J[,J2,...]", Section::Physics,
     "the corona current density, mA/m², above 0, in\n"
     "place of --ion-density: N = J/(e Z E), one for\n"
     "every field or one a field",
     ApplyModelText<design::ModelText::CurrentDensity>},
    {'\0', "velocity-sd", "S", Section::Physics,
     "uneven gas flow, 0 <= S <= 1 (0): streamtubes of\n"
     "log-normal velocity, mean VG and relative standard\n"
     "deviation S, each through every field; a size's\n"
     "penetration is their mean (10-point quadrature)",
     ApplyModelText<design::ModelText::VelocitySd>},
    {'\0', "particle-density", "RHO", Section::Physics,
     "the particles' density, kg/m³, above 0 (2200): the\n"
     "aerodynamic diameter d sqrt(RHO/1000) of PM10 and\n"
     "PM2.5",
     ApplyModelText<design::ModelText::ParticleDensity>},
    {'\0', "sizes", "D1,D2,...", Section::Physics,
     "tell for each diameter (µm) the charge at the\n"
     "outlet (with --charging), the drift velocity at\n"
     "the outlet, the penetration and the fractional\n"
     "efficiency (after the table; CSV on standard\n"
     "error; JSON sizes). With --inlet, also the\n"
     "outlet's PM10 and PM2.5 and the unit's efficiency\n"
     "for each (JSON pm10, pm2_5)",
     ApplySizes},
    {'\0', "solve", "NAME", Section::Design,
     "find the value of length, gas-velocity, field,\n"
     "spacing or kw that gives a total efficiency of at\n"
     "least --target, the full-precision total (not the\n"
     "five decimals of Eeta), while the next value of\n"
     "--digits digits on the weaker side does not. It\n"
     "assumes the total rises with length, field\n"
     "and kw and falls with gas velocity and spacing,\n"
     "brackets the answer by doubling or halving the given\n"
     "value (within a million times and a millionth of\n"
     "it) and bisects. To calibrate, solve for kw with\n"
     "--target the efficiency the plant measured: the\n"
     "answer is the Kw that reproduces it. With --inlet\n"
     "and --limit instead of --target, the outlet must\n"
     "meet the limit",
     [](Options& o, std::string_view value) -> Refusal {
         // The lookup serves as a test of the name. Its result is dropped and the name itself is
         // stored, so code that needs the solvable input has to look it up again by that name.
         if (!design::FindSolvable(value))
             return "--solve takes length, gas-velocity, field or spacing, or kw to calibrate, not " +
                    SingleQuoted(value);
         o.solve = std::string(value);
         return {};
     }},
    {'\0', "target", "T", Section::Design, "the total efficiency to reach, a share (0.995)",
     [](Options& o, std::string_view value) -> Refusal {
         // The number read here is thrown away and the text is stored as it was given. Whoever
         // needs the share reads the text again, and must use the same reader or the two could
         // disagree on what is valid.
         if (!design::ReadTarget(value)) return "--target takes a share such as 0.995, not " + SingleQuoted(value);
         o.target = std::string(value);
         return {};
     }},
    {'\0', "digits", "N", Section::Design, "significant digits of the answer, 1 to 15 (4)",
     [](Options& o, std::string_view value) -> Refusal {
         // ParseCount lets 0 and negative numbers through, hence the test of both ends below. The
         // empty result has to be tested first, since *digits may not be read without a value. The
         // message takes its upper bound from design::kMostDigits, but the help text spells the
         // number out, so a change of the constant must be carried there by hand.
         const auto digits = ParseCount(value);
         if (!digits || *digits < 1 || *digits > design::kMostDigits)
             return "--digits takes an integer from 1 to " + std::to_string(design::kMostDigits) + ", not " +
                    SingleQuoted(value);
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
     [](Options& o, std::string_view value) -> Refusal {
         // The "-" of standard input is stored like any file name, so it is for the reader of this
         // field to tell the two apart.
         if (value.empty()) return "--study takes a file name, or - for standard input";
         o.study = std::string(value);
         return {};
     }},
    {'\0', "converge", "", Section::Design,
     "choose dmax, the step (binary fractions of a\n"
     "micrometre) and the integral tolerance until the\n"
     "total's one error bound (the dust beyond the\n"
     "table, the step's error over two halvings, the\n"
     "integration's) is at most TOL x (1 - total / M),\n"
     "or a floor of 5e-8 of the dust where the\n"
     "arithmetic resolves no more. Tells the total\n"
     "± its bound and the texts chosen (they replace\n"
     "--max-diameter and --step; --tolerance is where it\n"
     "starts), which reproduce the total in the window.\n"
     "A verdict holds for the whole bound (else\n"
     "undecided). For runs, --solve (the answer reaches\n"
     "the target for the whole bound), --study (columns\n"
     "converged_*) and --vary. Exit status 7 when a run\n"
     "would need more than 2^19 rows",
     [](Options& o, std::string_view) -> Refusal {
         // Only the wish is recorded. The tolerance has a field of its own with a default of 0.01,
         // so --converge and --converge-tolerance may come in either order, and the first works
         // without the second.
         o.converge = true;
         return {};
     }},
    {'\0', "converge-tolerance", "TOL", Section::Design,
     "TOL of --converge, from 1e-9 and below 1 (0.01): the\n"
     "sums resolve about 1e-8 of the dust, so a smaller\n"
     "TOL could never be reached and is a usage error",
     [](Options& o, std::string_view value) -> Refusal {
         // ParseReal reports through end how far it got. Zero means that no number was found, and
         // anything short of the full size means text was left over: "0.01x" would stop at 4 of 5
         // characters.
         std::size_t end = 0;
         const long double tol = calc::ParseReal(value, end);
         // The bounds are written as negated comparisons so that a NaN is refused as well: every
         // comparison with NaN is false, which makes !(tol >= 1e-9L) true. Turned round to tol <
         // 1e-9L, the test would let NaN pass. 1e-9 itself is taken, 1 is not.
         if (end == 0 || end != value.size() || !(tol >= 1e-9L) || !(tol < 1))
             return "--converge-tolerance takes a number from 1e-9 and below 1, such as 0.01, not " +
                    SingleQuoted(value);
         o.convergeTolerance = static_cast<double>(tol);
         // The flag tells a tolerance of 0.01 that the user typed from the default of the same
         // value, which the number alone cannot show.
         o.convergeToleranceGiven = true;
         return {};
     }},
    {'\0', "jobs", "N", Section::Design, "threads for the work (0: one per core)",
     [](Options& o, std::string_view value) -> Refusal {
         // Zero is a valid answer here and stands for one thread per core, so the lower bound is 0
         // and not 1 as it is for --digits.
         const auto jobs = ParseCount(value);
         if (!jobs || *jobs < 0 || *jobs > 1024)
             return "--jobs takes an integer from 0 to 1024, not " + SingleQuoted(value);
         o.jobs = *jobs;
         return {};
     }},
    {'\0', "graph", "N", Section::Graph, "the column drawn, chosen in CB1 (0):\n0 f, 1 R, 2 dR, 3 W, 4 eta",
     [](Options& o, std::string_view value) -> Refusal {
         // The condition tests whether there is a value, not whether it is nonzero, so "--graph 0"
         // is taken as column 0. The field in Options is optional for the same reason: left empty
         // it means that no column was asked for, which differs from 0.
         if (const auto graph = ParseGraph(value)) {
             o.graph = *graph;
             return {};
         }
         return "--graph takes an integer from 0 to " + std::to_string(kGraphCount - 1) + ", not " +
                SingleQuoted(value);
     }},
    {'\0', "xmax", "TEXT", Section::Graph, "X maximum typed into SEXm (automatic X off)",
     [](Options& o, std::string_view value) -> Refusal {
         // No text is refused, not even an empty one, because the value is typed into an edit box
         // as it stands. "--xmax=" therefore stores an empty string, which still counts as given,
         // unlike an empty optional.
         o.xmax = std::string(value);
         return {};
     }},
    {'\0', "ymax", "TEXT", Section::Graph, "Y maximum x 1000 typed into SEYm (automatic Y off)",
     [](Options& o, std::string_view value) -> Refusal {
         // Stored unchecked like --xmax. The text is in thousandths, as the box expects: a maximum
         // of 0.25 is given as 250, and nothing here converts it.
         o.ymax = std::string(value);
         return {};
     }},
    {'\0', "plot", "FILE", Section::Graph,
     "save the graph as the run left it, of the kind\n"
     "the extension names: .png (the bitmap), .svg (the\n"
     "frame and curve as vectors), or another image kind\n"
     "Qt writes (.jpg, .bmp, ...)",
     [](Options& o, std::string_view value) -> Refusal {
         // The empty name is tested apart from the extension so that it gets the shorter message,
         // without the list of kinds.
         if (value.empty()) return "--plot takes a file name";
         // A bitmap under a name that promises another kind would mislead.
         if (exports::PlotFormatOf(FromUtf8(value)).isEmpty())
             return "--plot needs a file name ending in the kind to write (." +
                    exports::PlotFormats().join(QStringLiteral(", .")).toStdString() + "), not " + SingleQuoted(value);
         o.plot = std::string(value);
         return {};
     }},
    {'\0', "report", "FILE.pdf", Section::Output,
     "write beside the output an A4 PDF report: the\n"
     "inputs, the dust, the answer and its verdict, the\n"
     "dust by size band, the pictures, and the command\n"
     "line that gives every number in it",
     [](Options& o, std::string_view value) -> Refusal {
         // Just the two spellings .pdf and .PDF pass, so "a.Pdf" is refused. An empty value fails
         // the same test, which is why it has no check of its own.
         if (!value.ends_with(".pdf") && !value.ends_with(".PDF"))
             return "--report takes the name of the PDF to write, ending in .pdf, not " + SingleQuoted(value);
         o.report = std::string(value);
         return {};
     }},
    {'\0', "format", "table|csv|csv-decimal-comma|json", Section::Output,
     "(table); csv is RFC 4180 (comma, decimal point);\n"
     "csv-decimal-comma is for spreadsheets set to a\n"
     "decimal comma (semicolon, decimal comma, UTF-8\n"
     "with a byte-order mark)",
     [](Options& o, std::string_view value) -> Refusal {
         // As with --graph, it is the presence of a value that is tested, so Format::Table, whose
         // underlying value is 0, is taken like the others. "--format csv --format table" ends as
         // a table, since the field is simply overwritten.
         if (const auto format = ParseFormat(value)) {
             o.format = *format;
             return {};
         }
         return "--format takes table, csv, csv-decimal-comma or json, not " + SingleQuoted(value);
     }},
    {'\0', "inlet", "C", Section::Limit,
     "dust loading at the inlet, g/m³, at the same gas\n"
     "conditions as --limit: the outlet concentration,\n"
     "1000 x C x (1 - total / M) mg/m³, from the\n"
     "full-precision total, M = 1 - 1.17e-6 the share of\n"
     "the dust the density describes (outlet in JSON and\n"
     "a study). At most 1e6 (a tonne in a cubic metre)",
     [](Options& o, std::string_view value) -> Refusal {
         // The loading has its own reader because, unlike --limit, it has an upper bound. The text
         // is kept as given and the number dropped. Mind the units: the loading is in grams and
         // the outlet in milligrams, so with C = 12 and a total of 0.995 the outlet is about 1000
         // x 12 x 0.005 = 60 mg/m³.
         if (!design::ReadInlet(value))
             return "--inlet takes the loading in g/m³, a number above 0 and at most 1e6 such as 12, not " +
                    SingleQuoted(value);
         o.inlet = std::string(value);
         return {};
     }},
    {'\0', "limit", "E", Section::Limit,
     "allowed outlet concentration, mg/m³, at the same\n"
     "gas conditions as --inlet: tells whether the design\n"
     "meets it (meets in JSON and a study). A run that\n"
     "exceeds it still exits 0",
     [](Options& o, std::string_view value) -> Refusal {
         // Only the sign and form of this one number are judged. A comparison with the loading
         // cannot be made here, because --inlet may still follow on the command line.
         if (!design::ReadPositive(value))
             return "--limit takes the concentration in mg/m³, a number above 0 such as 50, not " + SingleQuoted(value);
         o.limit = std::string(value);
         return {};
     }},
    {'\0', "vary", "NAME=DIST", Section::Limit,
     "draw the input NAME (median, sigma, viscosity,\n"
     "length, spacing, field, gas-velocity, kw, inlet)\n"
     "from DIST: uniform:LOW:HIGH, normal:MEAN:SD or\n"
     "triangular:LOW:MODE:HIGH; repeat for more inputs.\n"
     "Each number is at most 1e300 in size, and inlet's\n"
     "draws at most 1e6.\n"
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
     "--solve, for now. Also sneakage, rapping and a\n"
     "--dust's numbers as KIND-PART: rosin-rammler-d,\n"
     "rosin-rammler-n, bimodal-w, bimodal-median1, ...\n"
     "And gas-temperature, gas-pressure, permittivity,\n"
     "ion-density, current-density (a draw is every\n"
     "field's) and velocity-sd",
     [](Options& o, std::string_view value) -> Refusal {
         // Rewriting "fit" as "fit=" lets both spellings take the same path below: the '=' is
         // found at 3, the name is "fit" and nothing follows it. The view then points at a string
         // literal, which lives as long as the program, so it stays valid.
         if (value == "fit") value = "fit=";
         const std::size_t eq = value.find('=');
         // This is harmless before the test for '=': when none is found, eq is npos and substr
         // gives the whole text. "sigma" alone thus yields the name sigma, and the next condition
         // refuses it for the missing '='.
         const std::string name(value.substr(0, eq));
         if (eq == std::string_view::npos || !(design::IsVaryName(name) || name == "fit" || IsPhysicsVaryName(name)))
             return "--vary takes NAME=DIST, NAME one of median, sigma, viscosity, length, spacing, field, "
                    "gas-velocity, kw, inlet, " +
                    PhysicsVaryNames() + " or fit, not " + SingleQuoted(value);
         // Most options let a later one override an earlier one, but --vary collects, so the same
         // name given again is an error. The fit never gets an entry in o.vary, so its repetition
         // has to be read from the varyFit flag and not from the loop.
         bool twice = name == "fit" && o.varyFit;
         for (const design::VaryInput& v : o.vary) twice = twice || v.name == name;
         if (twice) return "--vary names " + name + " twice: give each input one distribution";
         if (name == "fit") {
             // With "fit=" the '=' is at 3 and the size is 4, so nothing is left over and it is
             // taken. "fit=normal:1:2" is refused. The branch returns before the parsing below,
             // which would reject the empty distribution.
             if (eq + 1 != value.size()) return "--vary fit takes no distribution: its own is the fit's";
             o.varyFit = true;
             return {};
         }
         // Holds either a distribution or the problem found, so it must be tested before *d is
         // used. Only the part after '=' is parsed, and the messages quote that part as well, not
         // the whole argument.
         const auto d = design::ParseDistribution(value.substr(eq + 1));
         if (!d)
             return "--vary " + name + " takes " + words::English(d.problem()) + ", not " +
                    SingleQuoted(value.substr(eq + 1));
         // The name and the distribution are checked together, because a distribution that is well
         // formed may still not suit the input it is for, and ParseDistribution was not told the
         // name.
         design::VaryInput input{name, *d};
         if (const auto problem = design::CheckVaryInput(input))
             return words::English(*problem) + ", from " + SingleQuoted(value.substr(eq + 1));
         // Appended only after every check, so o.vary holds no refused input and the search for
         // repeated names above can rely on it. The move is the last use of input.
         o.vary.push_back(std::move(input));
         return {};
     }},
    {'\0', "samples", "N", Section::Limit, "samples of --vary (1000)",
     [](Options& o, std::string_view value) -> Refusal {
         // Read as an unsigned number, for which from_chars accepts no minus sign: "-1" is an
         // error and does not wrap to a huge count. In this function end is the place where
         // reading stopped, while in ParseCount the same name is the end of the text. "1e6" stops
         // at the e and is refused.
         std::uint64_t n = 0;
         const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
         if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < 1 || n > 1000000000)
             return "--samples takes a count from 1 to 1000000000, not " + SingleQuoted(value);
         o.samples = n;
         // Lets later code tell a count of 1000 that was typed from the default, as with the
         // tolerance above; seedGiven below does the same for the seed.
         o.samplesGiven = true;
         return {};
     }},
    {'\0', "seed", "S", Section::Limit,
     "seed of --vary (1): sample i draws from a generator\n"
     "seeded by S and i alone, so a seed gives the same\n"
     "output on any --jobs and in any --shard",
     [](Options& o, std::string_view value) -> Refusal {
         // Every value of the 64-bit type is a valid seed, 0 included, so there is no range to
         // test. 18446744073709551616, one too many, is caught through ec.
         std::uint64_t s = 0;
         const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
         if (value.empty() || ec != std::errc() || end != value.data() + value.size())
             return "--seed takes a whole number from 0 to 18446744073709551615, not " + SingleQuoted(value);
         o.seed = s;
         o.seedGiven = true;
         return {};
     }},
    {'\0', "shard", "K/N", Section::Limit,
     "run the K-th of N contiguous parts of the lines of\n"
     "--study, or of the samples of --vary with --format\n"
     "csv; only shard 1 prints the header, so shards 1\n"
     "to N concatenated in order are the whole output",
     [](Options& o, std::string_view value) -> Refusal {
         // For "2/4" the slash is at 1, K is read from "2" and N from "4". Only the first slash
         // splits, so "2/4/8" leaves "4/8" for N, which is no whole number and is refused.
         const std::size_t slash = value.find('/');
         const auto k = ParseCount(value.substr(0, slash));
         // The test for npos is needed: npos + 1 wraps to 0, so substr would return the whole text
         // again and a plain "3" would be read as shard 3 of 3.
         const auto n = slash == std::string_view::npos ? std::nullopt : ParseCount(value.substr(slash + 1));
         if (!k || !n || *n < 1 || *k < 1 || *k > *n)
             return "--shard takes K/N, the K-th of N parts with 1 <= K <= N (such as 2/4), not " + SingleQuoted(value);
         // K and N are set together after the check, which keeps 1 <= shard <= shards true at all
         // times. K counts from 1, and the default 1/1 is the whole work.
         o.shard = *k;
         o.shards = *n;
         return {};
     }},
    {'\0', "summarize", "FILE", Section::Limit,
     "the summary of --vary (table or json) from the\n"
     "samples of --format csv in FILE (- reads standard\n"
     "input): the shards joined, or repeat --summarize\n"
     "for each shard's file in order. Give the run's\n"
     "options beside it: the nominal design and the\n"
     "sensitivity run again, the samples are read, and\n"
     "the summary is the same as the run's in one\n"
     "process. A header other than the run's, a sample\n"
     "missing or twice, drawn values other than the\n"
     "seed's, or a count other than --samples is a\n"
     "usage error",
     [](Options& o, std::string_view value) -> Refusal {
         if (value.empty()) return "--summarize takes a file name, or - for standard input";
         // Each use adds a file instead of replacing the last one, since the shards' files are
         // given in order. emplace_back is needed because the conversion from string_view to
         // string is explicit, so push_back(value) would not compile.
         o.summarize.emplace_back(value);
         return {};
     }},
    {'h', "help", "", Section::Output, "this text",
     [](Options& o, std::string_view) -> Refusal {
         // Help and version are the two entries with a short name; the rest hold '\0'. Setting the
         // flag is all an entry can do, since its return value can report an error but cannot ask
         // for the reading to stop.
         o.help = true;
         return {};
     }},
    {'v', "version", "", Section::Output, "the program's name and version",
     [](Options& o, std::string_view) -> Refusal {
         o.version = true;
         return {};
     }},
};
}  // namespace

// The span takes its length from the array, so a new entry needs no count to be updated. It refers
// to storage that lasts for the whole program, and callers may keep it.
std::span<const OptionEntry> OptionTable() { return kOptions; }

}  // namespace batch
