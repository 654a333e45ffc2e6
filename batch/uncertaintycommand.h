#pragma once
// Will it meet the limit: the Monte Carlo of --vary with its summary,
// sensitivity, CSV lines and shards, and the summary of samples read back
// (--summarize). Qt Gui only for the picture of --plot.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/workers.h"
#include "batch/emissionreport.h"
#include "batch/options.h"
#include "design/uncertainty.h"

namespace batch {

struct FittedDust;

// --vary: prints the summary (or the samples as CSV) and returns the exit status.
int UncertaintyCommand(const Options& options, const FittedDust* dust, calc::Workers& pool);

// The Monte Carlo the options ask for, the samples' range aside; nullopt
// after telling why on standard error (a usage error).
std::optional<design::UncertaintySetup> UncertaintySetupOf(const Options& options, const FittedDust* dust);

// The warnings of the drawn values, one a drawn input: how many samples drew
// a value of it that the window reads otherwise than written or that lies
// outside its physical range, with the first such sample's warning.
std::vector<std::string> DrawnWarnings(const design::UncertaintySetup& setup);

// The header of the samples' CSV: sample, the drawn names, total, outlet, status.
std::vector<std::string> SampleHeader(const design::UncertaintySetup& setup);

// Gives the summary the samples first..last of setup (at the settings its
// texts hold): runs them, or reads them back. Returns kCompleted, or the
// exit status to end with after telling why on standard error.
using SampleSource = std::function<int(const design::UncertaintySetup& setup, design::SampleTally& tally)>;

// The summary (table or JSON) of the samples the source gives: with
// --converge at the settings converged at the nominal design and checked at
// the samples with the lowest and highest totals, which run again here
// when those need finer settings. Returns the exit status.
int UncertaintySummary(const Options& options, const FittedDust* dust, calc::Workers& pool, const SampleSource& source);

}  // namespace batch
