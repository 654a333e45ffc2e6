#pragma once
// What the step costs the total, estimated from the run itself, without a
// second run. The total weighs each step's share by the fractional
// efficiency at the step's middle; Simpson's rule on the same step says
// that this errs by about a third of the difference between the mean of
// the efficiencies at the step's two ends and the one at its middle. The
// sum of those differences, weighed by the shares, is the estimate. It is
// an estimate for a warning, not a bound: --converge measures the bound.
// No Qt here.

#include <optional>
#include <string>

#include "calc/calcstate.h"
#include "calc/dustsweep.h"
#include "calc/engine.h"
#include "calc/modelrun.h"
#include "calc/run.h"
#include "design/warnings.h"

namespace design {

class StepErrorEstimate {
public:
    explicit StepErrorEstimate(const calc::Model& model) : probe_(model) {}
    // Called after each committed step with the state of that step (d, delta,
    // dR, eta and the precipitator's inputs).
    void Add(const calc::CalcState& s);
    // |the estimated error of the total|.
    double Value() const;

private:
    calc::EfficiencyProbe probe_;
    long double sum_ = 0;
};

// The estimate for a run on the texts (a sweep of its own, without rows);
// nullopt when the run does not complete.
std::optional<double> StepErrorOf(const calc::InputTexts& texts, const calc::Engine& engine);
// The same replayed on a kept dust that holds the texts' and the model's.
std::optional<double> StepErrorOf(const calc::InputTexts& texts, const calc::Model& model, const calc::KeptDust& dust);

// The warning when the estimate exceeds 1 % of the penetration 1 - total /
// M (or 1 - target for a solve): the step's text, the estimate and the
// penetration.
std::optional<Warning> StepWarning(const calc::Model& model, const calc::InputTexts& texts, double stepError,
                                   double total, bool againstTarget = false);

}  // namespace design
