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
long double EtaAt(const calc::CalcState& s, long double x, bool above) {
    if (const std::optional<long double> eta = calc::EfficiencyInForce(s, x)) return *eta;
    const long double k = 1.18e-11L * s.E * 1000 * s.E * 1000 * 1e-6L / 2 / s.vjaz / 1e-5L * s.KW;
    const long double w = x > 2 || above ? k * x : k * (x + 0.2L);
    return 1 - std::exp(-w * s.L / s.H / s.VG);
}

class EstimateSink final : public calc::SweepSink {
public:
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
    const long double ends = (EtaAt(s, lower < 0 ? 0 : lower, lower == 2) + EtaAt(s, upper, false)) / 2;
    const long double term = (ends - s.eta) / 3 * s.dR;
    if (std::isfinite(term)) sum_ += term;
}

double StepErrorEstimate::Value() const { return static_cast<double>(std::fabs(sum_)); }

std::optional<double> StepErrorOf(const calc::InputTexts& texts, calc::Workers& pool) {
    calc::CalcState s;
    EstimateSink sink;
    const calc::RunOutcome run = calc::Run(texts, s, sink, pool);
    calc::fpu::Clear();
    if (run.end != calc::RunEnd::Completed) return std::nullopt;
    return sink.estimate.Value();
}

std::optional<Warning> StepWarning(const calc::InputTexts& texts, double stepError, double total, bool againstTarget) {
    const long double penetration = againstTarget ? 1.0L - total : 1.0L - total / DescribedShare();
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
