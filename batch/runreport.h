#pragma once
// The report of a plain run: what it holds, from the run's facts, for
// esp-batch's --report and the Python module's report().

#include "batch/options.h"
#include "batch/output.h"
#include "batch/runfacts.h"
#include "design/bands.h"
#include "export/reportcontent.h"

namespace batch {

struct FittedDust;

// The facts every report holds (the texts, the command, the dust, the
// inlet and the limit), the run's answer, the grade efficiency a permit
// reads, the totals after each field, the warnings and, for a completed
// run, the profile gathered from its steps.
exports::ReportFacts RunReportFacts(const Options& options, const FittedDust* dust, const Snapshot& snapshot,
                                    const RunFacts& facts, const design::ProfileTally& profile);

}  // namespace batch
