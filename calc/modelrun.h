#pragma once
// A run on a physics other than the window's (calc/physics.h): the same rows,
// pages and faults as the window's sweep, from d = 0 in steps of delta until d
// reaches dmax, each row's share from the dust and its efficiency from the
// precipitator at the row's middle. The dust part is swept once and kept; the
// precipitator's part is replayed over the kept steps, by the full run and
// by a solve's or study's trials alike, so both give the same bits.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/physics.h"
#include "calc/run.h"
#include "calc/sweep.h"

namespace calc {

class Workers;

// A committed step of the dust: its diameter, the middle of its interval,
// the density at its diameter, its share and the passage up to it.
struct ModelStep {
    double d = 0, middle = 0, f = 0, dR = 0, R = 0;
};

// The dust part of a run: its steps and how it ended.
struct ModelDust {
    RunEnd end = RunEnd::Completed;  // a page ends it before any step
    SweepEnd sweepEnd = SweepEnd::Completed;
    std::optional<FpKind> fault;  // the step after the last kept one faulted
    std::vector<ModelStep> steps;
};

// Sweeps the dust of the choice on the state's inputs (read by ReadInputs).
ModelDust SweepModelDust(const DustChoice& choice, const CalcState& s, Workers& pool);

// The precipitator's part over a dust's steps: the rows (when the sink wants
// them), the total and, when given, the total after each field.
RunOutcome ReplayModel(const PhysicsChoice& choice, const ModelDust& dust, CalcState& s, SweepSink& sink,
                       std::vector<double>* fieldTotals = nullptr);

// A whole run: reads the texts as the window does, sweeps the dust and
// replays the precipitator. A fault is returned as for calc::Run.
RunOutcome RunModel(const PhysicsChoice& choice, const InputTexts& texts, CalcState& s, SweepSink& sink, Workers& pool,
                    std::vector<double>* fieldTotals = nullptr);

// The total after each field of a run of the texts.
std::vector<double> FieldTotals(const PhysicsChoice& choice, const InputTexts& texts, Workers& pool);

// What the design layer asks of the physics in force (PhysicsInForce), each
// nullopt when none is: the share of its dust beyond d with the texts'
// inputs (NaN when they cannot be read), the share its dust describes, its
// median, and the fractional efficiency at x (µm) for the state's inputs.
std::optional<long double> BeyondInForce(const InputTexts& texts, long double d);
std::optional<long double> DescribedInForce();
std::optional<long double> MedianInForce(const InputTexts& texts);
std::optional<long double> EfficiencyInForce(const CalcState& s, long double x);

// A kept dust of a physics (the counterpart of calc::KeptDust).
class KeptModelDust {
public:
    KeptModelDust(const PhysicsChoice& choice, const InputTexts& texts, Workers& pool);
    RunOutcome Run(const PhysicsChoice& choice, const InputTexts& texts, CalcState& s,
                   std::vector<double>* fieldTotals = nullptr) const;
    // The total after each field; empty when the run does not complete.
    std::vector<double> FieldTotals(const PhysicsChoice& choice, const InputTexts& texts) const;
    const ModelDust& Dust() const { return dust_; }

private:
    ModelDust dust_;
};

}  // namespace calc
