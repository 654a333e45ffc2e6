#pragma once
// --summarize FILE...: the summary of a Monte Carlo from the samples that
// --vary --format csv wrote, read back (the shards joined, or each shard's
// file in order), beside the run's own options: the same summary, number
// for number, as the run in one process. No Qt here.

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "calc/workers.h"
#include "batch/options.h"
#include "design/uncertainty.h"

namespace batch {

struct FittedDust;

int SummarizeCommand(const Options& options, const FittedDust* dust, calc::Workers& pool);

// Reads the samples of setup from the inputs, each named for the messages,
// into the tally. Returns "" or why the lines are not the run's samples
// ("FILE: line N: ..."): a header other than the run's, a line whose drawn
// values are not what the seed draws, a sample missing, twice or beyond
// the count, an outlet that its total and inlet do not give.
std::string ReadSamples(const std::vector<std::pair<std::string, std::istream*>>& inputs,
                        const design::UncertaintySetup& setup, design::SampleTally& tally);

}  // namespace batch
