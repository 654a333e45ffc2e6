#include "design/inputcheck.h"

#include <cfloat>
#include <cmath>

#include "calc/inputs.h"
#include "calc/numtext.h"
#include "calc/textbits.h"
#include "design/studyinput.h"

namespace design {

namespace {

using Kind = InputFault::Kind;

bool IsSpin(calc::Input box) { return calc::InfoOf(box).spin; }

// The inputs whose value of zero or less the calculation cannot mean; sigma
// and Kw have limits of their own.
bool MustBePositive(calc::Input box) {
    switch (box) {
    case calc::Input::Edmed:
    case calc::Input::Edmax:
    case calc::Input::Edelta:
    case calc::Input::Evjaz:
    case calc::Input::EL:
    case calc::Input::EH:
    case calc::Input::EE:
    case calc::Input::EVG: return true;
    default: return false;
    }
}

// Where the window's reading of a real's text ends: 0 when nothing is read.
std::size_t ReadEnd(std::string_view text) {
    std::size_t end = 0;
    calc::ParseReal(text, end);
    return end;
}

// The window reads the whole text, blanks after the number aside (blanks
// before it it skips).
bool ReadWhole(std::string_view text) {
    const std::size_t end = ReadEnd(text);
    return end > 0 && calc::TrimBlanks(text.substr(end)).empty();
}

// The value the run gets: the extended reading rounded to double, without
// the overflow flag a rounding beyond the double range would raise.
double AsRead(long double value) {
    if (std::fabs(value) > static_cast<long double>(DBL_MAX)) return value > 0 ? HUGE_VAL : -HUGE_VAL;
    return static_cast<double>(value);
}

// The text a number written as meant would have: a decimal comma for a
// point, or the letter O for a zero; nullopt when neither reads whole.
std::optional<std::string> AsMeant(std::string_view text) {
    const std::string point = PointDecimal(text);
    if (point != text && ReadWhole(point)) return std::string(calc::TrimBlanks(point));
    std::string zeros(text);
    for (char& c : zeros)
        if (c == 'O' || c == 'o') c = '0';
    if (zeros != text && ReadWhole(zeros)) return std::string(calc::TrimBlanks(zeros));
    return std::nullopt;
}

InputFault Fault(calc::Input box, Kind kind, std::string_view text, std::string readsAs) {
    return {box, kind, std::string(text), std::move(readsAs)};
}

constexpr std::string_view kDoesNotRun = "; the line does not run";

}  // namespace

std::optional<InputFault> CheckInput(calc::Input box, std::string_view text) {
    if (IsSpin(box)) {
        const calc::InputInfo& info = calc::InfoOf(box);
        const calc::IntText read = calc::ParseIntText(text);
        if (!read.valid) return Fault(box, Kind::NotWholeNumber, text, std::to_string(info.lowest));
        if (read.value < info.lowest || read.value > info.highest)
            return Fault(box, Kind::OutOfRange, text, std::to_string(read.value));
        return std::nullopt;
    }
    const std::size_t end = ReadEnd(text);
    if (end == 0) return Fault(box, Kind::NotANumber, text, "0");
    if (!calc::TrimBlanks(text.substr(end)).empty())
        return Fault(box, Kind::NotANumber, text, std::string(calc::TrimBlanks(text.substr(0, end))));
    const long double extended = calc::ParseReal(text);
    const double value = AsRead(extended);
    const std::string readsAs = std::isfinite(value) ? calc::ShortestText(value) : std::string(calc::TrimBlanks(text));
    if (box == calc::Input::Esigma && !(value > 1)) return Fault(box, Kind::SigmaNotAboveOne, text, readsAs);
    if (box == calc::Input::EditKW && !(value > 0 && value <= 1)) return Fault(box, Kind::KwOutside, text, readsAs);
    if (MustBePositive(box) && !(value > 0)) return Fault(box, Kind::NotPositive, text, readsAs);
    return std::nullopt;
}

std::optional<LimitFault> CheckLimit(double inlet, double limit) {
    // limit / 1000 rounds to the inlet as written when the two texts say the
    // same concentration (0.05 and 50), which 1000 x inlet need not.
    if (limit / 1000.0 >= inlet) return LimitFault{inlet, limit};
    return std::nullopt;
}

std::string FaultText(const InputFault& fault, InputLabel label) {
    const calc::InputInfo& info = calc::InfoOf(fault.box);
    const std::string named = label(info.option) + " " + calc::Quoted(fault.text);
    const std::string read = "the window would read it as " + fault.readsAs;
    switch (fault.kind) {
    case Kind::NotANumber: {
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

std::string FaultText(const LimitFault& fault, InputLabel label) {
    // Fifteen digits: plain as written for the concentrations in use (100000,
    // not the shortest 1e+05), without the binary noise of 1000 x inlet.
    const auto number = [](double value) { return calc::SignificantText(value, 15); };
    return label("limit") + " " + number(fault.limit) + " is at or above 1000 x " + label("inlet") + " " +
           number(fault.inlet) + " = " + number(static_cast<double>(1000.0L * fault.inlet)) +
           " mg/m³: the outlet, 1000 x inlet x (1 - total), can never exceed it, so no cleaning is needed; check "
           "the units (inlet in g/m³, limit in mg/m³)";
}

std::string StudyLabel(std::string_view name) { return "the " + std::string(name); }

std::string StudyLineError(std::span<const std::optional<calc::Input>> boxes, std::span<const std::string> texts,
                           std::optional<double> inlet, std::optional<double> limit) {
    for (std::size_t i = 0; i < boxes.size() && i < texts.size(); ++i)
        if (boxes[i])
            if (const std::optional<InputFault> fault = CheckInput(*boxes[i], texts[i]))
                return FaultText(*fault, StudyLabel) + std::string(kDoesNotRun);
    if (inlet && limit)
        if (const std::optional<LimitFault> fault = CheckLimit(*inlet, *limit))
            return FaultText(*fault, StudyLabel) + std::string(kDoesNotRun);
    return {};
}

}  // namespace design
