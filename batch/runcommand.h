#pragma once
// A plain run on the command line, as the window would run the options'
// texts: the table in the format asked for, what is told after it, the
// picture of --plot and the report of --report.

#include "calc/workers.h"
#include "batch/options.h"

namespace batch {

struct FittedDust;

// Prints the run (the fit's report or member first, when a dust was fitted)
// and returns the exit status.
int RunCommand(Options options, const FittedDust* dust, calc::Workers& pool);

}  // namespace batch
