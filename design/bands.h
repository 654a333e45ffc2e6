#pragma once
// Where the emission comes from: the dust of a run split into size bands
// between the 1-2-5 diameters (0.1, 0.2, 0.5, 1, 2, 5 ... µm, up to dmax),
// each band's share of the dust, its mean fractional efficiency and the
// share of all the dust it lets through; and the curves of a report (the
// fractional efficiency and the cumulative share against the diameter),
// thinned to a few points a decade. Numbers only: the words and the
// pictures are the renderer's. No Qt here.

#include <cstdint>
#include <optional>
#include <vector>

#include "design/steperror.h"
#include "calc/calcstate.h"
#include "calc/run.h"

namespace calc {
class Workers;
}

namespace design {

struct Band {
    double low = 0, high = 0;  // µm: the steps whose middle lies in [low, high)
    double share = 0;          // Σ dR of those steps
    double collected = 0;      // Σ eta dR
    double letThrough = 0;     // Σ (1 - eta) dR
    std::int32_t steps = 0;
    // The share-weighted mean of the fractional efficiency; nullopt for a band with no dust.
    std::optional<double> MeanEfficiency() const;
};

struct CurvePoint {
    double d = 0;    // the step's diameter, µm
    double eta = 0;  // its fractional efficiency
    double R = 0;    // the passage up to it
};

struct DustProfile {
    calc::RunEnd end = calc::RunEnd::Completed;
    std::vector<Band> bands;  // from 0 up to dmax, in order
    std::vector<CurvePoint> curve;
    double coverage = 0;  // the passage R of the last step
    double total = 0;     // the run's full total, Σ eta dR in the sweep's order
    std::int32_t steps = 0;
    // The run as ProfileOf ran it: how it ended, its state at the end and
    // the step's estimated error (design/steperror.h), for its warnings.
    calc::RunOutcome run;
    calc::CalcState state;
    double stepError = 0;
    // The share of the dust the model's density describes (calc::DescribedShare).
    long double described = 1;
    bool Completed() const { return end == calc::RunEnd::Completed; }
};

// The band edges below dmax: 0.1, 0.2, 0.5, 1, 2, 5, 10 ... (from 0.1 µm
// up, or from the first 1-2-5 value above a dmax below it); empty for a
// dmax that is no finite number above 0.
std::vector<double> OneTwoFiveBelow(double dmax);

// Adds a run's steps up by band, and keeps a curve point whenever the
// diameter has moved on by a 200th of a decade (and the last step).
class BandTally {
public:
    explicit BandTally(double dmax);
    void Add(double d, double delta, double dR, double eta);
    DustProfile Finish(calc::RunEnd end, double coverage, double total);

private:
    std::vector<Band> bands_;
    std::vector<CurvePoint> curve_;
    std::optional<CurvePoint> last_;
    double R_ = 0;
    std::int32_t steps_ = 0;
};

// A run's profile gathered as it runs: handed each committed step (a sink's
// StepDone), then the run's outcome and end state. A run that already sweeps
// the texts (esp-batch's, for its report) gathers it without a second sweep.
class ProfileTally {
public:
    // The texts the run reads; the model it computes.
    ProfileTally(const calc::InputTexts& texts, const calc::Model& model);
    void Add(const calc::CalcState& s);
    DustProfile Finish(const calc::RunOutcome& run, const calc::CalcState& s) const;

private:
    std::optional<calc::FpKind> readFault_;  // reading dmax faulted: the run does too
    BandTally bands_;
    StepErrorEstimate stepError_;
    long double described_;
};

// Runs the texts on the engine as a window just opened would and tallies
// the steps; a run that faults has no bands.
DustProfile ProfileOf(const calc::InputTexts& texts, const calc::Engine& engine);

}  // namespace design
