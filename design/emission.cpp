/*
 * Converts a collected total into the outlet it leaves, and judges that outlet against a limit.
 * EmissionOf takes the forward path through OutletOf, OutletBound and Decide, while LimitTotal and
 * LimitTarget go back from a limit to the total or share needed. Both directions must use the same
 * `described`, since one divides by it and the other multiplies. The text functions choose their
 * digits by reading the text back and comparing it with the exact number.
 */
#include "design/emission.h"
#include "calc/textbits.h"

#include <charconv>
#include <cmath>

namespace design {

// Zero is refused along with negatives: an inlet read here is a divisor in LimitTarget.
std::optional<double> ReadPositive(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value;
}

std::optional<double> ReadInlet(std::string_view text) {
    const std::optional<double> value = ReadPositive(text);
    if (!value || *value > kMostInlet) return std::nullopt;
    return value;
}

double OutletOf(long double described, double inlet, double etaTotal) {
    // With described 1, inlet 2 and a total of 0.75, a quarter escapes and the outlet is 500. A
    // total above described counts as nothing escaping, so the outlet is not negative.
    const long double escaped = 1.0L - static_cast<long double>(etaTotal) / described;
    return static_cast<double>(1000.0L * inlet * (escaped > 0 ? escaped : 0.0L));
}

double OutletBound(long double described, double inlet, double totalBound) {
    return static_cast<double>(1000.0L * inlet * static_cast<long double>(totalBound) / described);
}

long double LimitTotal(long double described, double inlet, double limit) {
    // Solves OutletOf for the total: limit 500 at inlet 2 gives 0.75 of described. A limit above
    // 1000 times the inlet gives a negative total.
    return described * (1.0L - static_cast<long double>(limit) / (1000.0L * inlet));
}

std::string LimitTarget(double inlet, double limit) {
    return calc::ShortestText(static_cast<double>(1.0L - static_cast<long double>(limit) / (1000.0L * inlet)));
}

Verdict Decide(double outlet, double bound, double limit) {
    // An outlet of 9 with bound 1.5 against limit 10 is undecided, as 10.5 is above and 7.5 is
    // not. Touching the limit from below still meets it, and a bound of 0 always decides between
    // finite numbers.
    const long double o = outlet, b = bound, l = limit;
    if (o + b <= l) return Verdict::Meets;
    if (o - b > l) return Verdict::Exceeds;
    return Verdict::Undecided;
}

const char* VerdictName(Verdict v) {
    switch (v) {
    case Verdict::Meets: return "meets";
    case Verdict::Exceeds: return "exceeds";
    case Verdict::Undecided: return "undecided";
    }
    return "undecided";
}

std::string OutletText(double outlet, double limit) {
    for (int digits = 6;; ++digits) {
        char buffer[64];
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, outlet, std::chars_format::general, digits);
        const std::string text(buffer, ec == std::errc() ? end : buffer);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        // Digits are added until the text falls on the same side of the limit as the outlet:
        // 10.00004 against 10 would print as "10" with six digits, so it gets seven. Seventeen
        // digits read back as the same double, which ends the loop.
        if (digits >= 17 || (back <= limit) == (outlet <= limit)) return text;
    }
}

std::string BoundText(double bound) {
    if (!(bound > 0) || !std::isfinite(bound)) return calc::ShortestText(bound);
    // Two significant digits, the second rounded up until the text reads
    // back at least as the bound.
    const int exponent = static_cast<int>(std::floor(std::log10(bound))) - 1;
    const long double unit = std::pow(10.0L, exponent);
    // For 0.01234 the unit is 0.001 and digits starts at 12; "0.012" reads back too small, so 13
    // gives "0.013". Rounding to nearest could print less than the bound.
    for (long double digits = std::floor(bound / unit);; digits += 1) {
        char buffer[64];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(digits * unit),
                                             std::chars_format::general, 2);
        const std::string text(buffer, ec == std::errc() ? end : buffer);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        if (back >= bound || digits > 1000) return text;
    }
}

Emission EmissionOf(long double described, std::optional<double> inlet, std::optional<double> limit,
                    std::optional<double> etaTotal, double totalBound) {
    Emission e;
    e.limit = limit;
    // The limit is already stored, so it is kept even when no outlet can be computed; a verdict
    // needs inlet, total and limit together.
    if (!inlet || !etaTotal) return e;
    e.outlet = OutletOf(described, *inlet, *etaTotal);
    e.outletBound = OutletBound(described, *inlet, totalBound);
    if (e.limit) e.verdict = Decide(*e.outlet, e.outletBound, *e.limit);
    return e;
}

std::optional<std::string> LimitTargetText(std::string_view inlet, std::string_view limit) {
    const std::optional<double> in = ReadPositive(inlet), out = ReadPositive(limit);
    if (!in || !out) return std::nullopt;
    return LimitTarget(*in, *out);
}

}  // namespace design
