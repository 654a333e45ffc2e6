#include "design/inputcheck.h"

#include <cfloat>
#include <cmath>

#include "calc/inputs.h"
#include "calc/numtext.h"
#include "calc/textbits.h"

namespace design {

namespace {

using Kind = InputFault::Kind;

bool IsSpin(calc::Input box) { return calc::InputInfoOf(box).spin; }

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

// The value the run gets: the extended reading rounded to double, without
// the overflow flag a rounding beyond the double range would raise.
double AsRead(long double value) {
    if (std::fabs(value) > static_cast<long double>(DBL_MAX)) return value > 0 ? HUGE_VAL : -HUGE_VAL;
    return static_cast<double>(value);
}

InputFault Fault(calc::Input box, Kind kind, std::string_view text, std::string readsAs) {
    return {box, kind, std::string(text), std::move(readsAs)};
}

}  // namespace

std::optional<InputFault> CheckInput(calc::Input box, std::string_view text) {
    if (IsSpin(box)) {
        const calc::InputInfo& info = calc::InputInfoOf(box);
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

std::optional<std::variant<InputFault, LimitFault>> StudyLineFault(std::span<const std::optional<calc::Input>> boxes,
                                                                   std::span<const std::string> texts,
                                                                   std::optional<double> inlet,
                                                                   std::optional<double> limit) {
    for (std::size_t i = 0; i < boxes.size() && i < texts.size(); ++i)
        if (boxes[i])
            if (const std::optional<InputFault> fault = CheckInput(*boxes[i], texts[i])) return *fault;
    if (inlet && limit)
        if (const std::optional<LimitFault> fault = CheckLimit(*inlet, *limit)) return *fault;
    return std::nullopt;
}

}  // namespace design
