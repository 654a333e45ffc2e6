#pragma once
// Will the design meet an emission limit: the outlet concentration from the
// inlet dust loading and the full-precision total efficiency, the verdict
// against a limit with the total's error bound, and the target efficiency a
// limit asks for. The total as Eeta shows it (five decimals) is for reading:
// at 100 g/m³ one unit of its fifth decimal is 1 mg/m³, so no decision is
// taken on it. No Qt here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace design {

// A loading or a limit as written on the command line or in a study: the
// whole text a finite number above zero; nullopt otherwise.
std::optional<double> ReadPositive(std::string_view text);

// The largest inlet loading read, g/m³: a tonne of dust in a cubic metre of
// gas is no gas, and far below it the outlet, 1000 x the loading, stays finite.
inline constexpr double kMostInlet = 1e6;
// An inlet loading: as ReadPositive, and at most kMostInlet.
std::optional<double> ReadInlet(std::string_view text);

// Each of these is handed `described`, the share of all the dust that the
// model's density describes (calc::DescribedShare: sqrt(2 pi / 6.2832) =
// 1 - 1.17e-6 for the log-normal, whose density divides by sqrt(6.2832)).

// The outlet concentration in mg/m³ of an inlet loading in g/m³ from the
// full-precision total: 1000 * inlet * (1 - total / described). The share
// the density does not describe is no dust, so a precipitator that collects
// everything has an outlet of 0.
double OutletOf(long double described, double inlet, double etaTotal);

// The error of the outlet, mg/m³, that an error of the total makes.
double OutletBound(long double described, double inlet, double totalBound);

// The total a limit asks of an inlet: the outlet is at most the limit
// exactly when the total reaches it.
long double LimitTotal(long double described, double inlet, double limit);

// The target efficiency a limit in mg/m³ asks of an inlet in g/m³,
// 1 - limit / (1000 * inlet), as the shortest text that reads back as the
// same double: the share of the dust to collect, for reading.
std::string LimitTarget(double inlet, double limit);

enum class Verdict : std::uint8_t { Meets, Exceeds, Undecided };

// The outlet against the limit for the whole of its bound: meets when
// outlet + bound <= limit, exceeds when outlet - bound > limit, else
// undecided. Without a bound (0) it is never undecided.
Verdict Decide(double outlet, double bound, double limit);

// "meets", "exceeds" or "undecided".
const char* VerdictName(Verdict v);

// The text of an outlet beside its limit: six significant digits, or as
// many more as it takes to fall on the same side of the limit as the value.
std::string OutletText(double outlet, double limit);

// A bound as text: two significant digits, rounded up, so that the bound
// told is never smaller than the bound.
std::string BoundText(double bound);

// What an inlet loading (g/m³) and an emission limit (mg/m³) make of a
// full-precision total and its error bound (0 when it has none).
struct Emission {
    std::optional<double> outlet;  // mg/m³
    double outletBound = 0;        // mg/m³: the outlet's error for the total's bound
    std::optional<double> limit;
    std::optional<Verdict> verdict;
    std::optional<bool> Meets() const {
        if (!verdict || *verdict == Verdict::Undecided) return std::nullopt;
        return *verdict == Verdict::Meets;
    }
};
Emission EmissionOf(long double described, std::optional<double> inlet, std::optional<double> limit,
                    std::optional<double> etaTotal, double totalBound = 0);

// The target a limit sets, 1 - limit / (1000 x inlet), from the texts as
// typed; nullopt when either is not a number above 0.
std::optional<std::string> LimitTargetText(std::string_view inlet, std::string_view limit);

}  // namespace design
