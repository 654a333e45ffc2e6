#pragma once
// A sweep's dust part, kept for the runs that differ only in the
// precipitator. The density, the shares and the passage of every step read
// only the median, sigma, dmax, the step and the tolerance; the length, the
// spacing, the gas velocity, the field, the viscosity and Kw enter only the
// drift velocity and the fractional efficiency. A kept dust replays those
// and the sums over its steps, so that a solve or a study that varies the
// precipitator integrates the dust once instead of once a trial.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "calc/run.h"
#include "calc/sweep.h"

namespace calc {

class Workers;

// The boxes whose texts make a sweep's dust part.
inline constexpr std::array<Input, 5> kDustInputs = {Input::Edmed, Input::Esigma, Input::Edmax, Input::Edelta,
                                                     Input::SEpint};

class KeptDust {
public:
    // Reads the dust's texts as Run reads them and, when a run would reach
    // the sweep, sweeps the dust part on the pool.
    KeptDust(const InputTexts& texts, Workers& pool);

    // The texts have this dust and sweep.
    bool Holds(const InputTexts& texts) const;

    // Run(texts, s, sink) with a sink that keeps no rows, for texts this
    // dust holds: the same outcome, bit for bit, and the state's inputs, d,
    // R, dR, W, eta, etaDR and etaTotal as that run leaves them (the density
    // and the maxima are not kept).
    RunOutcome Run(const InputTexts& texts, CalcState& s) const;

    // The dust sweep's own ending: its steps and its first fault.
    const DustEnd& End() const { return end_; }
    const std::vector<DustStep>& Steps() const { return steps_; }
    bool Swept() const { return swept_; }
    // The memory the kept steps take.
    std::size_t Bytes() const { return steps_.capacity() * sizeof(DustStep); }

private:
    // The sweep's steps with the precipitator of s; fills the outcome's row
    // count and coverage as the sweep leaves them.
    SweepEnd Replay(CalcState& s, RunOutcome& outcome) const;

    std::array<std::string, kDustInputs.size()> texts_;
    bool swept_ = false;
    DustEnd end_;
    std::vector<DustStep> steps_;
};

}  // namespace calc
