#include "design/trial.h"

#include "calc/numtext.h"
#include "calc/sweep.h"
#include "calc/textbits.h"
#include "graph/draw.h"

namespace design {

namespace {

// After a run that did not fault the window sets the automatic X maximum,
// rounding dmax to an integer, which faults beyond the 64-bit range. The
// draw that follows reads the diameter and density texts back, which cannot
// fault: a diameter beyond the double range as text would have made the
// gauge's percentage fault, unless dmax was too large to round, and a
// density that large overflows first at the smaller diameters before it.
std::optional<calc::FpKind> GraphFault(const calc::CalcState& s) {
    try {
        graph::AutoXMaximum(s.dmax);
    } catch (const calc::FpFault& fault) {
        return fault.kind();
    }
    return std::nullopt;
}

TrialResult Result(const calc::RunOutcome& run, const calc::CalcState& s) {
    TrialResult r;
    r.end = run.end;
    r.coverage = run.coverage;
    r.lastDiameter = s.d;
    if (run.rowCount) r.rows = *run.rowCount - 1;
    if (run.end == calc::RunEnd::Fault) {
        r.fault = run.fault;
    } else {
        r.total = calc::TotalText(s.etaTotal);
        r.etaTotal = s.etaTotal;
        r.fault = GraphFault(s);
    }
    r.status = r.fault ? Status::Fault : run.EndedOnPage() ? Status::EndedOnPage : Status::Completed;
    return r;
}

}  // namespace

TrialResult RunTrial(const calc::InputTexts& texts, const calc::Engine& engine, std::stop_token stop) {
    calc::CalcState s;
    calc::QuietSink sink(stop);
    const calc::RunOutcome run = calc::RunCalculation(texts, s, sink, engine);
    return Result(run, s);
}

TrialResult RunTrial(const calc::InputTexts& texts, const calc::Model& model, const calc::KeptDust& dust,
                     std::vector<double>* fieldTotals, std::stop_token stop) {
    calc::CalcState s;
    const calc::RunOutcome run = dust.ReplayRun(texts, model, s, fieldTotals, stop);
    return Result(run, s);
}

const calc::KeptDust& KeptDusts::Dust(const calc::InputTexts& texts, const calc::Engine& engine, std::stop_token stop) {
    for (auto it = dusts_.begin(); it != dusts_.end(); ++it)
        if (it->Holds(texts, engine.model)) {
            dusts_.splice(dusts_.begin(), dusts_, it);
            return dusts_.front();
        }
    // The one used longest ago goes before the new one is swept, so that
    // no more than `most` are ever held.
    if (dusts_.size() >= most_ && !dusts_.empty()) dusts_.pop_back();
    dusts_.emplace_front(texts, engine, stop);
    return dusts_.front();
}

bool KeptDusts::Holds(const calc::InputTexts& texts, const calc::Model& model) const {
    for (const calc::KeptDust& dust : dusts_)
        if (dust.Holds(texts, model)) return true;
    return false;
}

TrialResult KeptDusts::RunTrial(const calc::InputTexts& texts, const calc::Engine& engine,
                                std::vector<double>* fieldTotals, std::stop_token stop) {
    if (most_ == 0 && !fieldTotals) return design::RunTrial(texts, engine, stop);
    return design::RunTrial(texts, engine.model, Dust(texts, engine, stop), fieldTotals, stop);
}

const char* StatusName(Status status) {
    switch (status) {
    case Status::Completed: return "completed";
    case Status::EndedOnPage: return "page";
    case Status::Fault: return "fault";
    }
    return "fault";
}

}  // namespace design
