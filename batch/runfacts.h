#pragma once
// What a plain run told beside its table, gathered once for every way it
// is told: esp-batch's formats and report, and the Python module.

#include <optional>
#include <string>
#include <vector>

#include "batch/emissionreport.h"
#include "batch/options.h"
#include "batch/output.h"
#include "calc/calcstate.h"
#include "calc/inputs.h"
#include "calc/run.h"
#include "design/converge.h"
#include "design/permitsizes.h"
#include "session/session.h"

namespace batch {

// What a run left, beside its table.
struct RunFacts {
    calc::InputTexts texts;
    const calc::RunOutcome* run = nullptr;
    const calc::CalcState* state = nullptr;
    bool completed = false;
    double stepError = 0;               // estimated from the rows
    std::vector<std::string> warnings;  // as told on standard error
    std::vector<double> fieldTotals;    // after each field, of a physics with fields
    EmissionReport emission;
    const design::ConvergeResult* converged = nullptr;
    std::optional<design::PermitSizes> sizes;  // of --sizes
};

// The run's warnings and what --inlet, --limit and a physics make of it:
// options are those the session ran (a converge's settings typed in),
// stepError what the rows estimate, converged the settings chosen first.
// Valid while the session lives.
RunFacts FactsOf(const Options& options, const session::Session& session, double stepError,
                 const design::ConvergeResult* converged);

// What the window shows after the run, with the fault the run's error box
// showed last (shown: its messages in order) and a converged total's bound.
Snapshot RunSnapshot(const session::Session& session, const std::vector<std::string>& shown, const RunFacts& facts);

}  // namespace batch
