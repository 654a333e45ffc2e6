#include "design/warnings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "calc/numtext.h"
#include "design/trial.h"
#include "calc/textbits.h"

namespace design {

namespace {

bool IsSpin(calc::Input box) { return box >= calc::Input::SEtd; }

std::int32_t SpinMinimum(calc::Input box) {
    switch (box) {
    case calc::Input::SEtd: return calc::kSEtdMin;
    case calc::Input::SEtf: return calc::kSEtfMin;
    case calc::Input::SEtR: return calc::kSEtRMin;
    default: return calc::kSEpintMin;
    }
}

// The inputs that describe something physical, which a value of zero or
// less turns into arithmetic without meaning.
struct Physical {
    calc::Input box;
    std::string_view what;
};
constexpr Physical kPhysical[] = {
    {calc::Input::Edmed, "median diameter"}, {calc::Input::Evjaz, "gas viscosity"}, {calc::Input::EL, "length"},
    {calc::Input::EH, "electrode spacing"},  {calc::Input::EE, "field strength"},   {calc::Input::EVG, "gas velocity"},
    {calc::Input::EditKW, "coefficient Kw"},
};

// The text the window reads from a real's text only in part: its number
// part, or nullopt when it reads the whole text (blanks around it aside).
std::optional<std::string> PartRead(std::string_view text) {
    std::size_t end = 0;
    calc::ParseReal(text, end);
    if (end > 0 && calc::TrimBlanks(text.substr(end)).empty()) return std::nullopt;
    return end == 0 ? std::string("0") : std::string(calc::TrimBlanks(text.substr(0, end)));
}

}  // namespace

std::string OptionLabel(std::string_view optionName) { return "--" + std::string(optionName); }

std::vector<std::string> InputWarnings(const calc::InputTexts& texts, std::span<const Column> names, InputLabel label) {
    std::vector<std::string> warnings;
    for (const Column& c : names) {
        const std::string& text = calc::Text(texts, c.box);
        if (IsSpin(c.box)) {
            if (!calc::ParseIntText(text).valid)
                warnings.push_back(label(c.name) + " " + calc::Quoted(text) + " reads as " +
                                   std::to_string(SpinMinimum(c.box)) +
                                   ": the box takes a whole number, else its lowest value");
            continue;
        }
        if (const auto read = PartRead(text))
            warnings.push_back(label(c.name) + " " + calc::Quoted(text) + " reads as " + *read +
                               ": the window reads the number at the start of the text");
        for (const Physical& p : kPhysical) {
            if (p.box != c.box) continue;
            const long double value = calc::ParseReal(text);
            if (!(value > 0))
                warnings.push_back(label(c.name) + " " + calc::Quoted(text) + " is zero or less: the " +
                                   std::string(p.what) + " must be positive, else the total is no efficiency");
            else if (c.box == calc::Input::EditKW && value > 1)
                warnings.push_back(label(c.name) + " " + calc::Quoted(text) +
                                   " is above 1: the coefficient reduces the drift velocity, so it lies between 0 "
                                   "and 1");
        }
    }
    return warnings;
}

std::string CoveredPercent(double coverage) {
    const long double left = (1.0L - coverage) * 100.0L;
    int decimals = 1;
    if (left > 0) decimals = std::max(1, 1 - static_cast<int>(std::floor(std::log10(static_cast<double>(left)))));
    decimals = std::min(decimals, 12);
    return calc::FormatReal(static_cast<long double>(coverage) * 100.0L, 0, decimals);
}

double ShareBeyond(const calc::InputTexts& texts, double d) {
    const long double median = calc::ParseReal(calc::Text(texts, calc::Input::Edmed));
    const long double sigma = calc::ParseReal(calc::Text(texts, calc::Input::Esigma));
    if (!(median > 0) || !(sigma > 1) || !std::isfinite(median) || !std::isfinite(sigma) || !(d > 0))
        return std::numeric_limits<double>::quiet_NaN();
    const long double z = std::log(static_cast<long double>(d) / median) / std::log(sigma);
    const long double whole = std::sqrt(2.0L * 3.14159265358979323846L / 6.2832L);
    return static_cast<double>(whole * 0.5L * std::erfc(z / std::sqrt(2.0L)));
}

std::optional<std::string> TailWarning(const calc::InputTexts& texts, const Counted& counted, double total,
                                       bool againstTarget) {
    long double left = ShareBeyond(texts, counted.lastDiameter);
    if (std::isnan(left)) left = 1.0L - counted.coverage;
    const long double penetration = 1.0L - total;
    if (!(left > 0.01L * penetration) || !(left > 0)) return std::nullopt;
    return TableCounts(CoveredPercent(counted.coverage), calc::TrimBlanks(calc::Text(texts, calc::Input::Edmax))) +
           ": the share beyond it, " + calc::SignificantText(static_cast<double>(left), 3) +
           ", is more than 1 % of the penetration 1 - " + (againstTarget ? "target" : "total") + " = " +
           calc::SignificantText(static_cast<double>(penetration), 3) + "; raise --max-diameter, or use --converge";
}

std::string TableCounts(std::string_view percentText, std::string_view dmaxText) {
    return "the table counts " + std::string(percentText) + " % of the particles, up to dmax " + std::string(dmaxText);
}

std::optional<std::string> PageWarning(calc::RunEnd end) {
    std::string text;
    for (const std::string& line : calc::PageLines(end)) {
        const std::string_view words = calc::TrimBlanks(line);
        if (words.empty()) continue;
        if (!text.empty()) text += ' ';
        text += words;
    }
    if (text.empty()) return std::nullopt;
    return "the run ended on a message page: " + text;
}

std::string JoinWarnings(std::span<const std::string> warnings) {
    std::string joined;
    for (const std::string& w : warnings) {
        if (!joined.empty()) joined += kWarningJoint;
        joined += w;
    }
    return joined;
}

}  // namespace design
