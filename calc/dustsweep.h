#pragma once
// A sweep's dust part, kept for the runs that differ only in the
// precipitator. The density, the shares and the passage of every step read
// only the median, sigma, dmax, the step and the tolerance; the length, the
// spacing, the gas velocity, the field, the viscosity and Kw enter only the
// drift velocity and the fractional efficiency. A kept dust replays those
// and the sums over its steps, so that a solve or a study that varies the
// precipitator integrates the dust once instead of once a trial.

#include <array>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <span>
#include <string>
#include <vector>

#include "calc/engine.h"
#include "calc/run.h"
#include "calc/sweep.h"

namespace calc {

class Workers;
class KeptModelDust;

// The boxes whose texts make a sweep's dust part.
inline constexpr std::array<Input, 5> kDustInputs = {Input::Edmed, Input::Esigma, Input::Edmax, Input::Edelta,
                                                     Input::SEpint};

// double(1.0L - exp(a)), the fractional efficiency of a step whose exponent
// is a, as Efficiency rounds it: for most a without the C library's expl,
// from an approximation close enough to show which double that rounding
// gives, and with expl where it cannot show it.
double OneMinusExp(long double a);

// The running total of the terms from total, each added as the sweep adds
// to its total, double(long double(total) + term).
double RunningTotal(double total, std::span<const double> terms);

class KeptDust {
public:
    // Reads the dust's texts as RunCalculation reads them and, when a run would reach
    // the sweep, sweeps the dust part of the engine's model on its pool.
    // A stop asked for ends the dust's sweep: the dust is then held by no
    // texts, and a run on it ends Stopped.
    KeptDust(const InputTexts& texts, const Engine& engine, std::stop_token stop = {});

    // The texts and the model have this dust and sweep (never a dust whose
    // sweep stopped).
    bool Holds(const InputTexts& texts, const Model& model) const;

    // RunCalculation(texts, s, sink, {model, pool}) with a sink that keeps no rows, for
    // texts and a model this dust holds: the same outcome, bit for bit, and
    // the state's inputs, d, R, dR, W, eta, etaDR and etaTotal as that run
    // leaves them (the density and the maxima are not kept). The model's
    // precipitator may be another than the one the dust was kept with.
    // With a model other than the window's, fieldTotals (when given)
    // receives the total after each field, and a stop asked for ends the
    // precipitator's pass between its steps, Stopped (the window's unit is
    // replayed in a moment, and to its end).
    RunOutcome ReplayRun(const InputTexts& texts, const Model& model, CalcState& s,
                         std::vector<double>* fieldTotals = nullptr, std::stop_token stop = {}) const;

    // With a model other than the window's, the total after each field of a
    // run of texts this dust holds (empty when the run does not complete);
    // else empty.
    std::vector<double> FieldTotals(const InputTexts& texts, const Model& model) const;

    // For a completed run of texts and a model this dust holds, each step in
    // order with the state as the run's sink sees it when the step is done
    // (d, delta, dR, R, W, eta and the inputs); nothing for a run that does
    // not complete. The steps are replayed, not swept again.
    void ForEachStep(const InputTexts& texts, const Model& model,
                     const std::function<void(const CalcState&)>& visit) const;

    // The dust sweep's own ending: its steps and its first fault.
    const DustEnd& End() const { return end_; }
    const std::vector<DustStep>& Steps() const { return steps_; }
    // The memory the kept steps and their drift velocities take.
    std::size_t Bytes() const;

private:
    // The sweep's steps with the precipitator of s; fills the outcome's row
    // count and coverage as the sweep leaves them.
    RunEnd ReplayWindowsUnit(CalcState& s, RunOutcome& outcome) const;
    // The drift velocity of every step for the field, viscosity and Kw of s,
    // computed now unless the last run had the same; nullptr when one of
    // them faults. Called with drift_.guard held.
    const double* DriftOf(const CalcState& s) const;

    std::array<std::string, kDustInputs.size()> texts_;
    // With a model other than the window's, the dust is that model's dust,
    // kept by its own kind, and named by its text.
    std::shared_ptr<const KeptModelDust> model_;
    std::string modelDust_;
    DustEnd end_;
    std::vector<DustStep> steps_;
    // The drift velocities of the last run's field, viscosity and Kw (their
    // bits): runs that vary only the length, the spacing or the gas velocity
    // compute them once. A run that finds them in use by another thread
    // computes its own.
    struct Drift {
        std::mutex guard;
        std::array<std::uint64_t, 3> key{};
        bool valid = false;
        std::vector<double> W;
    };
    mutable Drift drift_;
};

}  // namespace calc
