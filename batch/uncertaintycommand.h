#pragma once
// Will it meet the limit: the outlet line and members of a run, and the
// Monte Carlo of --vary with its summary, sensitivity, CSV lines and
// shards. No Qt here.

#include <optional>
#include <string>

#include "batch/options.h"
#include "batch/emissionreport.h"

namespace batch {

struct FittedDust;

// --vary: prints the summary (or the samples as CSV) and returns the exit status.
int UncertaintyCommand(const Options& options, const FittedDust* dust);

}  // namespace batch
