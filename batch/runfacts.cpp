/*
 * Collects what a finished run left in its session, together with what the options make of it.
 * FactsOf keeps pointers to the session's run and state rather than copies, then derives the
 * warnings, emission and sizes from them. RunSnapshot takes those facts afterwards, to add the
 * last error message and the converged bound to the session's own snapshot.
 */
#include "batch/runfacts.h"

#include "batch/sessionrun.h"
#include "batch/sizesreport.h"
#include "batch/trialtexts.h"
#include "design/emission.h"
#include "design/warnings.h"
#include "words/english.h"

namespace batch {

RunFacts FactsOf(const Options& options, const session::Session& session, double stepError,
                 const design::ConvergeResult* converged) {
    RunFacts f;
    f.texts = BaseTexts(options);
    f.run = &session.LastRun();
    f.state = &session.State();
    // The end alone is not enough: a run without a coverage counts as not completed, and so gets
    // no field totals.
    f.completed = f.run->end == calc::RunEnd::Completed && f.run->coverage;
    f.stepError = stepError;
    f.converged = converged;
    // A converged total carries its measured bound; without one the step's
    // error is estimated from the run.
    f.warnings = words::English(design::RunWarnings(options.model, f.texts, StudyColumns(), *f.run, *f.state,
                                                    converged ? std::nullopt : std::optional<double>(stepError)));
    if (f.completed) f.fieldTotals = f.run->fieldTotals;
    const bool fault = f.run->end == calc::RunEnd::Fault;
    // Only a fault withholds the total; a run that ended otherwise passes its etaTotal even when
    // completed is false.
    f.emission = EmissionOf(options, fault ? std::nullopt : std::optional<double>(f.state->etaTotal),
                            converged ? converged->bound : 0);
    f.sizes = SizesOf(options, f.texts);
    return f;
}

Snapshot RunSnapshot(const session::Session& session, const std::vector<std::string>& shown, const RunFacts& facts) {
    Snapshot snapshot = SnapshotOf(session);
    if (!shown.empty()) snapshot.error = shown.back();
    if (facts.converged && facts.completed) snapshot.totalBound = design::BoundText(facts.converged->bound);
    return snapshot;
}

}  // namespace batch
