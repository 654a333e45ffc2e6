/*
 * Turns the states of a run's steps into an estimated error of the total, and that into a warning
 * when it is large beside the penetration. The states come from a fresh run through a sink or from
 * a replay on a kept dust, and both paths meet in Add and Value. Nothing resets the sum, so each
 * run needs its own estimate.
 */
#include "design/steperror.h"

#include <cmath>

#include "calc/fpfault.h"
#include "calc/sweep.h"
#include "calc/modelrun.h"
#include "calc/textbits.h"
#include "design/emission.h"

namespace design {

namespace {

// The fractional efficiency at the diameter x (µm): the drift velocity's
// formula, with the slip factor 1 + 0.2 / x for x up to 2 µm written as
// (x + 0.2) so that it holds at x = 0; `above` takes the branch beyond 2 at
// x = 2 itself, for a step that starts there.
long double EtaAt(calc::EfficiencyProbe& probe, const calc::CalcState& s, long double x, bool above) {
    if (const std::optional<long double> eta = probe.At(s, x)) return *eta;
    const long double k = 1.18e-11L * s.E * 1000 * s.E * 1000 * 1e-6L / 2 / s.vjaz / 1e-5L * s.KW;
    // The two branches do not meet at 2: from below the factor is 2.2, from above it is 2.
    const long double w = x > 2 || above ? k * x : k * (x + 0.2L);
    return 1 - std::exp(-w * s.L / s.H / s.VG);
}

class EstimateSink final : public calc::SweepSink {
public:
    explicit EstimateSink(const calc::Model& model) : estimate(model) {}
    void SetRowCount(std::int32_t) override {}
    void SetGauge(std::int32_t) override {}
    void WriteRow(std::int32_t, const std::array<std::string, calc::kColumns>&) override {}
    bool WantsRows() const override { return false; }
    void StepDone(std::int32_t, const calc::CalcState& s) override { estimate.Add(s); }
    StepErrorEstimate estimate;
};

}  // namespace

void StepErrorEstimate::Add(const calc::CalcState& s) {
    const long double upper = s.d, lower = upper - s.delta;
    // A step from 2 to 2.5 takes the upper branch at both ends; one from 1.5 to 2 keeps the slip
    // term at both.
    const long double ends = (EtaAt(probe_, s, lower < 0 ? 0 : lower, lower == 2) + EtaAt(probe_, s, upper, false)) / 2;
    // Ends averaging 0.80 around a middle of 0.83, with a share of 0.1, give -0.001; signs are
    // kept, so steps can offset each other.
    const long double term = (ends - s.eta) / 3 * s.dR;
    // One NaN or infinite term would spoil the whole sum.
    if (std::isfinite(term)) sum_ += term;
}

double StepErrorEstimate::Value() const { return static_cast<double>(std::fabs(sum_)); }

std::optional<double> StepErrorOf(const calc::InputTexts& texts, const calc::Engine& engine) {
    calc::CalcState s;
    EstimateSink sink(engine.model);
    const calc::RunOutcome run = calc::RunCalculation(texts, s, sink, engine);
    calc::fpu::Clear();
    if (run.end != calc::RunEnd::Completed) return std::nullopt;
    return sink.estimate.Value();
}

std::optional<double> StepErrorOf(const calc::InputTexts& texts, const calc::Model& model, const calc::KeptDust& dust) {
    StepErrorEstimate estimate(model);
    bool completed = false;
    dust.ForEachStep(texts, model, [&](const calc::CalcState& s) {
        estimate.Add(s);
        // A replay that hands over no step gives nullopt, not an estimate of 0.
        completed = true;
    });
    calc::fpu::Clear();
    if (!completed) return std::nullopt;
    return estimate.Value();
}

std::optional<Warning> StepWarning(const calc::Model& model, const calc::InputTexts& texts, double stepError,
                                   double total, bool againstTarget) {
    const long double penetration = againstTarget ? 1.0L - total : 1.0L - total / calc::DescribedShare(model);
    // Negated so that a NaN on either side gives no warning. With a penetration of 0.02 the
    // estimate must exceed 0.0002; at zero or below, any positive estimate warns.
    if (!(stepError > 0) || !(stepError > 0.01L * penetration)) return std::nullopt;
    Warning w;
    w.kind = WarningKind::Step;
    w.input = "step";
    w.box = calc::Input::Edelta;
    w.text = std::string(calc::TrimBlanks(calc::Text(texts, calc::Input::Edelta)));
    w.amount = stepError;
    w.penetration = static_cast<double>(penetration);
    w.againstTarget = againstTarget;
    return w;
}

}  // namespace design
