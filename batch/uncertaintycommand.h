#pragma once
// Will it meet the limit: the outlet line and members of a run, and the
// Monte Carlo of --vary with its summary, sensitivity, CSV lines and
// shards. No Qt here.

#include <optional>
#include <string>

#include "batch/options.h"
#include "design/solvetext.h"

namespace batch {

struct FittedDust;

// What --inlet and --limit make of a total as Eeta shows it.
using EmissionReport = design::Emission;
EmissionReport EmissionOf(const Options& options, const std::string& totalText);

// "Outlet: 48.7 mg/m³ (limit 50 mg/m³): meets" and a line end; "" without --inlet.
inline std::string EmissionLine(const EmissionReport& e) { return design::OutletLine(e); }
// "\"outlet\": ..., \"limit\": ..., \"meets\": ..." without a comma around it.
std::string EmissionMembers(const EmissionReport& e);

// The target --limit sets for --solve.
std::string LimitTargetText(const Options& options);

// --vary: prints the summary (or the samples as CSV) and returns the exit status.
int UncertaintyCommand(const Options& options, const FittedDust* dust);

}  // namespace batch
