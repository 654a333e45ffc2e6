#pragma once
// What --inlet and --limit make of a run's or a solve's total: the outlet
// line and the JSON members. No Qt here.

#include <optional>
#include <string>

#include "batch/json.h"
#include "batch/options.h"
#include "design/emission.h"
#include "words/solvetext.h"

namespace batch {

// What --inlet and --limit make of a full-precision total and its error
// bound (0 without --converge); no outlet for a run without a total.
using EmissionReport = design::Emission;
EmissionReport EmissionOf(const Options& options, std::optional<double> etaTotal, double totalBound = 0);

// "Outlet: 48.7 mg/m³ (limit 50 mg/m³): meets" and a line end; "" without --inlet.
inline std::string EmissionLine(const EmissionReport& e) { return words::OutletLine(e); }
// The JSON members "outlet", "limit", "meets" and "verdict"; "outlet_bound"
// too for a bound.
json::Members EmissionMembers(const EmissionReport& e);

// The target --limit sets for --solve, and the limit it decides on.
std::string LimitTargetText(const Options& options);
std::optional<design::LimitGoal> LimitGoalOf(const Options& options);

}  // namespace batch
