#pragma once
// The design questions on the command line: --solve for a target total
// efficiency and --study of many designs. Both run trials without the
// window, on the texts the options leave in the boxes. No Qt here.

#include <cstdint>
#include <string>

#include "batch/options.h"
#include "calc/workers.h"
#include "design/solve.h"
#include "design/study.h"

namespace batch {

struct FittedDust;

// Each prints its answer (the fit's report or member first, when a dust was
// fitted) and returns the exit status.
int SolveCommand(const Options& options, const FittedDust* dust, calc::Workers& pool);
int StudyCommand(const Options& options, const FittedDust* dust);

// The study the options ask for, of a shard's part of its lines.
design::StudySetup StudySetupOf(const Options& options, const FittedDust* dust, std::uint64_t lines);

// The solve --solve, --target, --digits and --limit ask for.
design::SolveRequest SolveRequestOf(const Options& options);

}  // namespace batch
