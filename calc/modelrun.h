#pragma once
// A run on a physics other than the window's (calc/physics.h): the same rows,
// pages and faults as the window's sweep, from d = 0 in steps of delta until d
// reaches dmax, each row's share from the dust and its efficiency from the
// precipitator at the row's middle. The dust part is swept once and kept; the
// precipitator's part is replayed over the kept steps, by the full run and
// by a solve's or study's trials alike, so both give the same bits.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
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
    // Completed or StalledPage after the last step; SigmaPage,
    // TooManyStepsPage or Stopped before any step is kept.
    RunEnd end = RunEnd::Completed;
    std::optional<FpKind> fault;  // the step after the last kept one faulted
    std::vector<ModelStep> steps;

    bool EndedBeforeSteps() const { return end != RunEnd::Completed && end != RunEnd::StalledPage; }
};

// Sweeps the dust of the choice on the state's inputs (read by ReadInputs).
// The sink is asked whether to stop between the slices this thread computes:
// a stop asked for ends the dust Stopped, with no step kept.
ModelDust SweepModelDust(const DustChoice& choice, const CalcState& s, Workers& pool, SweepSink& sink);

// The precipitator's part over a dust's steps: the rows (when the sink wants
// them), the total and, when given, the total after each field.
RunOutcome ReplayModel(const Model& choice, const ModelDust& dust, CalcState& s, SweepSink& sink,
                       std::vector<double>* fieldTotals = nullptr);

// A whole run: reads the texts as the window does, sweeps the dust and
// replays the precipitator. A fault is returned as for calc::RunCalculation.
RunOutcome RunModel(const Model& choice, const InputTexts& texts, CalcState& s, SweepSink& sink, Workers& pool,
                    std::vector<double>* fieldTotals = nullptr);

// The share of the particles the model's dust describes over all
// diameters: sqrt(2 pi / 6.2832) for a log-normal, whose density divides by
// sqrt(6.2832), else 1.
long double DescribedShare(const Model& model);

// What the design layer asks of a model other than the window's, each
// nullopt for the window's own: the share of its dust beyond d with the
// texts' inputs (NaN when they cannot be read) and its median.
std::optional<long double> BeyondOf(const Model& model, const InputTexts& texts, long double d);
std::optional<long double> MedianOf(const Model& model, const InputTexts& texts);

// The fractional efficiency of a model other than the window's at a
// diameter, for a run's inputs: its precipitator is made once and again
// only when the numbers it is made of change, so that probing every row of
// a run costs one unit.
class EfficiencyProbe {
public:
    explicit EfficiencyProbe(const Model& model) : model_(model) {}
    ~EfficiencyProbe();
    EfficiencyProbe(const EfficiencyProbe&) = delete;
    EfficiencyProbe& operator=(const EfficiencyProbe&) = delete;
    // nullopt for the window's model; NaN when the unit faults.
    std::optional<long double> At(const CalcState& s, long double x);

private:
    const Model& model_;
    std::vector<double> madeOf_;
    std::unique_ptr<Precipitator> unit_;
};

// A kept dust of a model other than the window's (the counterpart of
// calc::KeptDust).
class KeptModelDust {
public:
    // A stop asked for ends the dust's sweep Stopped.
    KeptModelDust(const Model& choice, const InputTexts& texts, Workers& pool, std::stop_token stop = {});
    // A stop asked for ends the precipitator's pass between its steps.
    RunOutcome ReplayRun(const Model& choice, const InputTexts& texts, CalcState& s,
                         std::vector<double>* fieldTotals = nullptr, std::stop_token stop = {}) const;
    // The total after each field; empty when the run does not complete.
    std::vector<double> FieldTotals(const Model& choice, const InputTexts& texts) const;
    // Each step of a run of the texts with the state its sink sees.
    void ForEachStep(const Model& choice, const InputTexts& texts,
                     const std::function<void(const CalcState&)>& visit) const;
    const ModelDust& Dust() const { return dust_; }

private:
    ModelDust dust_;
};

}  // namespace calc
