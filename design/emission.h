#pragma once
// Will the design meet an emission limit: the outlet concentration from the
// inlet dust loading and the total efficiency as Eeta shows it, and the
// target efficiency a limit asks for. No Qt here.

#include <optional>
#include <string>
#include <string_view>

namespace design {

// A loading or a limit as written on the command line or in a study: the
// whole text a finite number above zero; nullopt otherwise.
std::optional<double> ReadPositive(std::string_view text);

// The outlet concentration in mg/m³ of an inlet loading in g/m³, from the
// text of Eeta: 1000 * inlet * (1 - total). nullopt for a run without a total.
std::optional<double> OutletOf(double inlet, std::string_view totalText);

// The target efficiency a limit in mg/m³ asks of an inlet in g/m³,
// 1 - limit / (1000 * inlet), as the shortest text that reads back as the
// same double: what --solve is given, and what a total must reach to meet.
std::string LimitTarget(double inlet, double limit);

// Whether the total, as Eeta shows it, meets the limit: it reaches the
// limit's target, the very comparison --solve makes, so that a solved
// design always meets. nullopt for a run without a total.
std::optional<bool> Meets(std::string_view totalText, double inlet, double limit);

// The shortest text that reads back as the same double.
std::string ShortText(double value);

}  // namespace design
