/*
 * Words the reasons why an input, a search or a study line gives no answer, mostly by a switch on
 * the problem's kind that fills in the texts and numbers the problem carries. The sentences nest:
 * a study line may hold an input, limit or model fault, a solve problem a converge problem, and
 * both of the latter a trial that ended, each worded by its own function. Input and limit faults
 * take a label function, so one wording serves both options and study columns. An inner problem
 * that is absent leaves its place in the sentence empty.
 */
#include "words/problems.h"

#include <algorithm>
#include <cmath>

#include "calc/inputs.h"
#include "calc/numtext.h"
#include "calc/textbits.h"
#include "design/solve.h"
#include "design/studyinput.h"
#include "words/model.h"

namespace words {

namespace {

using design::ConvergeProblem;
using design::SolveProblem;
using design::StudyProblem;

std::string Three(double v) { return calc::SignificantText(v, 3); }

// Added by LineProblem to the problems of a single line. Those of the header or of the whole input
// go without it, and so do texts handed over ready made.
constexpr std::string_view kDoesNotRun = "; the line does not run";

// The window reads the whole text, blanks after the number aside (blanks
// before it it skips).
bool ReadWhole(std::string_view text) {
    std::size_t end = 0;
    calc::ParseReal(text, end);
    // An end of 0 means that no number was read. "5 " passes, while "5x" leaves "x" and "0,5"
    // leaves ",5", so both fail.
    return end > 0 && calc::TrimBlanks(text.substr(end)).empty();
}

// The text a number written as meant would have: a decimal comma for a
// point, or the letter O for a zero; nullopt when neither reads whole.
std::optional<std::string> AsMeant(std::string_view text) {
    const std::string point = design::PointDecimal(text);
    // Offered only if the change made a difference and the result reads whole, so the message
    // never suggests a text that would be refused again as no number. "0,5" gives "0.5".
    if (point != text && ReadWhole(point)) return std::string(calc::TrimBlanks(point));
    // Starts again from the text as given, so the two repairs are not combined: "1O" gives "10",
    // but "1O,5" reads whole after neither and gets the general advice.
    std::string zeros(text);
    for (char& c : zeros)
        if (c == 'O' || c == 'o') c = '0';
    if (zeros != text && ReadWhole(zeros)) return std::string(calc::TrimBlanks(zeros));
    return std::nullopt;
}

// For a trial that did not complete: any status but Fault is told as a message page. The reason
// after the colon comes from TrialError, which goes by the fault held in the result and not by the
// status.
std::string EndsWith(const design::TrialResult& r) {
    return (r.status == design::Status::Fault ? " ends with a fault: " : " ends on a message page: ") + TrialError(r);
}

const char* const kWithin = "could not converge within 2^19 rows a run: at ";

}  // namespace

std::string OptionLabel(std::string_view optionName) { return "--" + std::string(optionName); }

std::string StudyLabel(std::string_view name) { return "the " + std::string(name); }

std::string English(const design::InputFault& fault, InputLabel label) {
    using Kind = design::InputFault::Kind;
    const calc::InputInfo& info = calc::InputInfoOf(fault.box);
    const std::string named = label(info.option) + " " + calc::SingleQuoted(fault.text);
    const std::string read = "the window would read it as " + fault.readsAs;
    switch (fault.kind) {
    case Kind::NotANumber: {
        // Blank text is told apart first, since it holds nothing to correct and no number to
        // propose.
        if (calc::TrimBlanks(fault.text).empty()) return named + " is empty: " + read;
        const std::optional<std::string> meant = AsMeant(fault.text);
        return named + " is not a number as written: " + read + "; write " +
               (meant ? *meant : std::string("the number alone, with a point before its decimals"));
    }
    case Kind::NotPositive:
        return named + " is not above 0: " + read + ", and the " + std::string(info.meaning) + " must be positive";
    case Kind::SigmaNotAboveOne:
        return named + " is not above 1: " + read +
               " and show its page instead of a table; the geometric standard deviation must exceed 1";
    case Kind::KwOutside:
        return named + " is outside (0, 1]: " + read +
               "; the coefficient reduces the drift velocity, so it lies above 0 and at most 1";
    case Kind::NotWholeNumber: return named + " is not a whole number: " + read + ", the box's lowest value";
    case Kind::OutOfRange:
        return named + " is outside the box's range, " + std::to_string(info.lowest) + " to " +
               std::to_string(info.highest) + ": " + read;
    }
    return named;
}

std::string English(const design::LimitFault& fault, InputLabel label) {
    // Fifteen digits: plain as written for the concentrations in use (100000,
    // not the shortest 1e+05), without the binary noise of 1000 x inlet.
    const auto number = [](double value) { return calc::SignificantText(value, 15); };
    // The inlet is in g/m³ and the limit in mg/m³, hence the factor 1000. An inlet of 10 gives
    // 10000 mg/m³, and a limit of exactly 10000 is already refused, because the outlet cannot be
    // above it. The product is formed in long double and rounded to double only for printing.
    return label("limit") + " " + number(fault.limit) + " is at or above 1000 x " + label("inlet") + " " +
           number(fault.inlet) + " = " + number(static_cast<double>(1000.0L * fault.inlet)) +
           " mg/m³: the outlet, 1000 x inlet x (1 - total), can never exceed it, so no cleaning is needed; check "
           "the units (inlet in g/m³, limit in mg/m³)";
}

std::string FaultText(calc::FpKind kind) { return std::string(calc::FpFault(kind).what()) + "."; }

// A fault takes precedence over the page. From the page's lines only leading spaces are cut and
// blank lines are skipped, so spaces at a line's end stay; PageText trims both ends.
std::string TrialError(const design::TrialResult& r) {
    if (r.fault) return FaultText(*r.fault);
    std::string text;
    for (const std::string& line : calc::PageLines(r.end)) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        if (!text.empty()) text += ' ';
        text += line.substr(first);
    }
    return text;
}

std::string PageText(calc::RunEnd end) {
    std::string text;
    for (const std::string& line : calc::PageLines(end)) {
        const std::string_view part = calc::TrimBlanks(line);
        if (part.empty()) continue;
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

std::string SettingsTried(const design::ConvergeSettings& at) {
    return "--max-diameter " + at.maxDiameter + " --step " + at.step + " (tolerance " + at.tolerance + ")";
}

std::string TableCounts(std::string_view percentText, std::string_view dmaxText) {
    return "the table counts " + std::string(percentText) + " % of the particles, up to dmax " + std::string(dmaxText);
}

std::string CoveredPercent(double coverage) {
    // The share left out sets the decimals, so that two of its digits show. For 0.99946 it is
    // 0.054 %, whose log10 has the floor -2, which gives 1 + 2 = 3 decimals and 99.946. For 0.95
    // it is 5 %, the floor is 0, and 95.0 comes out.
    const long double left = (1.0L - coverage) * 100.0L;
    int decimals = 1;
    // Full coverage leaves 0, whose logarithm is minus infinity and has no int value, so it keeps
    // one decimal: 100.0.
    if (left > 0) decimals = std::max(1, 1 - static_cast<int>(std::floor(std::log10(static_cast<double>(left)))));
    // The double just below 1 leaves about 1.1e-14 % and would ask for 15 decimals; it gets 12.
    decimals = std::min(decimals, 12);
    return calc::FormatReal(static_cast<long double>(coverage) * 100.0L, 0, decimals);
}

std::string English(const ConvergeProblem& p) {
    using Kind = ConvergeProblem::Kind;
    switch (p.kind) {
    case Kind::StepTooFine: return kWithin + SettingsTried(p.at) + " the step is too fine for the dmax the dust needs";
    case Kind::Unreadable: return "the median and sigma must be positive and above 1 to find the tail beyond dmax";
    case Kind::Stopped: return "stopped";
    case Kind::TrialEnded: return "the run with " + SettingsTried(p.at) + EndsWith(p.trial);
    case Kind::BoundStuck:
        // Gives the total twice, as the table prints it and in full, then the bound against the
        // allowed one with the three errors behind it, so the user can see which of them is large.
        return kWithin + SettingsTried(p.at) + " the total is " + std::string(calc::TrimBlanks(p.trial.total)) + " (" +
               calc::ShortestText(p.trial.etaTotal) + "); the bound " + Three(p.bound) + " is above the " +
               Three(p.allowed) + " allowed and cannot shrink (the dust beyond dmax " + Three(p.tail) + ", the step " +
               Three(p.stepError) + (p.settled ? "" : ", not yet settled") + ", the integration " +
               Three(p.integration) + ")";
    }
    return {};
}

std::string English(const SolveProblem& p) {
    using Kind = SolveProblem::Kind;
    // The input may be null, as for a target that is no share, whose sentence does not name it;
    // the kinds that do name it need it set.
    const std::string name = p.input ? OptionLabel(p.input->name) : std::string();
    const std::string quoted = " '" + p.text + "'";
    switch (p.kind) {
    case Kind::TargetNotShare:
        return "the target must be a share between 0 and 1 (such as 0.995), not '" + p.target + "'";
    case Kind::StartBeyondRange: return name + quoted + " lies beyond the double range";
    case Kind::StartNotPositive:
        return name + quoted + " reads as " + calc::ShortestText(p.value) +
               ": the search starts from a positive value; give one with " + name;
    case Kind::TrialEnded: return "the run with " + name + " " + p.text + EndsWith(p.trial);
    case Kind::TableShort:
        return TableCounts(calc::FormatReal(static_cast<long double>(p.coverage) * 100.0L, 0, 1), p.dmaxText) +
               ", so no total reaches " + p.target + "; raise --max-diameter";
    case Kind::BeyondRange: {
        const std::string range =
            " from the given " + p.text + (p.down ? " down to a millionth of it" : " up to a million times it");
        const std::string there = " (at " + p.last + " the total is " + p.lastTotal + ")";
        // The search ends a factor of a million from the start. If the start already reaches the
        // target and the far end still does, the answer lies beyond; if the start does not, no
        // value on the way reached it. The last value tried and its total are told in both cases.
        return p.startReaches ? name + " reaches a total of " + p.target + range + there + ": the answer lies beyond"
                              : "no " + name + range + " reaches a total of " + p.target + there;
    }
    case Kind::Stopped: return "stopped";
    case Kind::ConvergeAtStart:
        // Calls the overload for a converge problem, so its whole sentence follows the place where
        // it arose.
        return "at the start value " + p.text + ": " + (p.converge ? English(*p.converge) : std::string());
    case Kind::ConvergeAtAnswer:
        return "at the answer " + name + " " + p.text + ": " + (p.converge ? English(*p.converge) : std::string());
    case Kind::BoundGrowing: return "the bound at the answer " + name + " " + p.text + " kept growing with the margin";
    }
    return {};
}

namespace {

std::string LineProblem(const StudyProblem& p) {
    using Kind = StudyProblem::Kind;
    switch (p.kind) {
    case Kind::Empty: return "the study is empty: a header line of input option names is expected";
    case Kind::UnknownColumn: {
        // The list in the problem is followed by inlet and limit, written out here, so it should
        // not hold these two itself.
        std::string text = "unknown column " + calc::SingleQuoted(p.text) + "; the columns are input options:";
        for (const std::string_view name : p.columns) text += " " + std::string(name);
        return text + ", and inlet and limit";
    }
    case Kind::NamedTwice: return "the column " + calc::SingleQuoted(p.text) + " is named twice";
    case Kind::FittedColumn:
        return "the column " + calc::SingleQuoted(p.text) +
               " is given by --size-analysis, which gives the median and sigma: leave out the columns median and "
               "sigma";
    case Kind::UnclosedQuote: return "a quoted field is not closed before the end of the input";
    case Kind::FieldCount:
        // The hint is given for comma-separated input alone, where an unquoted decimal comma
        // splits a number: under a header of 3 names, "1,5,2,3" counts 4 fields.
        return std::to_string(p.count) + " fields, but the header names " + std::to_string(p.expected) +
               std::string(kDoesNotRun) +
               (p.commaSeparated ? " (in a comma-separated file the point is the only decimal separator: quote a "
                                   "number with a decimal comma, \"1,5\", or separate the fields with semicolons)"
                                 : "");
    case Kind::WrittenInvalid:
        return p.text.empty() ? "the line was written with the status invalid" + std::string(kDoesNotRun) : p.text;
    case Kind::DecimalComma:
        return calc::SingleQuoted(p.text) +
               " has a decimal comma, but in a comma-separated file the point is the only decimal separator, and the "
               "csv-decimal-comma output would read back as " +
               calc::SingleQuoted(design::PointDecimal(p.text)) +
               ": write it with a point, or separate the fields with semicolons" + std::string(kDoesNotRun);
    case Kind::BadLoading: {
        // The column's name decides both the unit and the upper end: the inlet is in g/m³ and at
        // most 1e6, the limit in mg/m³ with no upper end told.
        const bool inlet = p.text == design::kInletColumn;
        return "the " + p.text + " " + calc::SingleQuoted(p.value) + " is not a number above 0" +
               (inlet ? " and at most 1e6" : "") + " (" + (inlet ? "g/m³" : "mg/m³") + ")" + std::string(kDoesNotRun);
    }
    case Kind::Input: return (p.input ? English(*p.input, StudyLabel) : std::string()) + std::string(kDoesNotRun);
    case Kind::Limit: return (p.limit ? English(*p.limit, StudyLabel) : std::string()) + std::string(kDoesNotRun);
    case Kind::Refused: return p.text;
    case Kind::ModelColumn:
        // The column is named after the option of the same input, so the model's English wording
        // reads "the column fields takes ...".
        return (p.model ? English(*p.model, "the column " + std::string(design::ModelTextOption(p.model->input)))
                        : std::string()) +
               std::string(kDoesNotRun);
    case Kind::MeasuredWithoutPoints:
        return "the column dust: measured uses the points of --size-analysis, which gives none whose first two and "
               "last two differ in share" +
               std::string(kDoesNotRun);
    }
    return {};
}

}  // namespace

std::string English(std::uint64_t line, const StudyProblem& problem) {
    const std::string text = LineProblem(problem);
    return line == 0 ? text : "line " + std::to_string(line) + ": " + text;
}

}  // namespace words
