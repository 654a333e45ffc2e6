#pragma once
// Uncertainty by Monte Carlo: the inputs an engineer is unsure of are drawn
// from their distributions, each draw written as a text and typed into its
// box, and each sample run as a trial without the window, on several
// threads. Sample i draws from a generator seeded by the seed and i alone,
// so the samples, and all that is made of them, are the same on any number
// of threads and in any shard. No Qt here.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "calc/physics.h"
#include "calc/result.h"
#include "calc/run.h"
#include "design/converge.h"
#include "design/distribution.h"
#include "design/inputcheck.h"
#include "design/trial.h"

namespace calc {
class Workers;
}

namespace design {

// The names --vary takes, in the order of the help text.
inline constexpr std::string_view kVaryNames[] = {"median", "sigma",        "viscosity", "length", "spacing",
                                                  "field",  "gas-velocity", "kw",        "inlet"};
bool IsVaryName(std::string_view name);
// The box a name types into; nullopt for the inlet, which is no box.
std::optional<calc::Input> VaryBox(std::string_view name);

struct VaryInput {
    std::string name;
    Distribution distribution;
};

// The fitted line z = intercept + slope * ln d of a size analysis, drawn as
// a joint normal: its estimates plus the Cholesky factor of their covariance.
// A draw gives median exp(-intercept / slope) and sigma exp(1 / slope); a
// slope at or below zero is drawn again, and counted as a redraw.
struct FitDraw {
    double intercept = 0, slope = 0;
    double l11 = 0, l21 = 0, l22 = 0;
};
// From the variances and covariance of the line.
FitDraw FitDrawOf(double intercept, double slope, double varIntercept, double varSlope, double covariance);

struct UncertaintySetup {
    calc::InputTexts base;        // the nominal texts
    std::vector<VaryInput> vary;  // drawn in this order
    std::optional<FitDraw> fit;   // then the median and sigma, together
    std::optional<double> inlet;  // nominal inlet loading, g/m³
    std::optional<double> limit;  // mg/m³
    std::uint64_t seed = 1;
    std::uint64_t first = 0, last = 0;  // the samples run: first <= i < last
    int jobs = 0;                       // threads; 0: one per core
    // The model of the nominal design; a drawn text of one of its inputs (a
    // name that is no box and not the inlet, design/modeldraws.h) is typed
    // into a sample's copy of it.
    calc::Model model = {};
};

// Why a Monte Carlo cannot be set up as given, as a value: esp-batch says it
// in English after its options, the uncertainty dialog in Russian beside
// its fields.
struct UncertaintyProblem {
    enum class Kind : std::uint8_t {
        NothingVaried,            // no input has a distribution and the fit is not drawn
        FitDrawsMedianOrSigma,    // `name` (median or sigma) has a distribution beside the fit, which draws it
        InletVariedWithoutInlet,  // the inlet varies about no nominal loading
        InletDrawnTooHigh,        // the inlet's distribution draws up to `highest` g/m³, above kMostInlet
        LimitWithoutInlet,        // a limit and no loading to reckon the outlet from
        LimitNeedsNoCleaning,     // `limit`: at or above what leaves uncleaned
    };
    Kind kind = Kind::NothingVaried;
    std::string name;
    double highest = 0;
    LimitFault limit = {};
};

// An input's distribution alone: an inlet drawn above kMostInlet.
std::optional<UncertaintyProblem> CheckVaryInput(const VaryInput& input);
// The varied inputs together, given whether the fit is drawn and a nominal
// inlet given: first a median or sigma beside the fit, then an inlet varied
// without one.
std::optional<UncertaintyProblem> CheckVaried(std::span<const VaryInput> vary, bool fit, bool inletGiven);
// A limit without an inlet, then one no cleaning is needed for.
std::optional<UncertaintyProblem> CheckLoading(std::optional<double> inlet, std::optional<double> limit);
// All of a setup's rules, in that order: the loading, each input, the inputs
// together, and something drawn at all.
std::optional<UncertaintyProblem> CheckSetup(const UncertaintySetup& setup);

struct Sample {
    std::uint64_t index = 0;
    std::vector<std::string> texts;  // the drawn values, in the order of DrawnNames
    TrialResult trial;
    std::optional<double> outlet;  // mg/m³, with an inlet
    std::optional<bool> meets;     // with an inlet and a limit
    std::uint64_t redraws = 0;
    bool Completed() const { return trial.status == Status::Completed; }
};

// The names of a sample's drawn texts: those of vary, then median and sigma
// for a fit.
std::vector<std::string> DrawnNames(const UncertaintySetup& setup);

// The texts and inlet of one sample, drawn: what it types.
Sample DrawSample(const UncertaintySetup& setup, std::uint64_t index);

// Runs the samples first..last on the threads and hands each to the sink in
// their order. done is told the samples finished so far, from the calling
// thread. A stop asked for ends it before the samples not yet begun; the
// samples handed on are whole.
void RunSamples(const UncertaintySetup& setup, const std::function<void(Sample&&)>& sink,
                const std::function<void(std::uint64_t done)>& done = {}, std::stop_token stop = {});

struct Spread {
    double mean = 0, sd = 0, p5 = 0, p50 = 0, p95 = 0;
};
// Of the values given (sorted or not); sd with n - 1, percentiles by linear
// interpolation between the ordered values. nullopt for none.
std::optional<Spread> SpreadOf(std::vector<double> values);

// The Wilson score interval of a share of successes out of n, at the normal
// quantile z (1.959963984540054 for 95 %). None of n has a low end of
// exactly 0, all of n a high end of exactly 1.
struct Interval {
    double low = 0, high = 0;
};
Interval Wilson(std::uint64_t successes, std::uint64_t n, double z = 1.959963984540054);

// What the samples give, gathered in the order of their numbers, whether
// they were run here or read back from the lines of --format csv.
struct SampleTally {
    std::uint64_t count = 0, unfinished = 0, meeting = 0, redraws = 0;
    std::optional<std::uint64_t> firstUnfinished;  // its number
    std::vector<double> totals;                    // the full totals of the completed samples
    std::vector<double> outlets;                   // and their outlets, with an inlet
    // The completed samples with the lowest and the highest total: the
    // first of equal ones.
    std::optional<std::uint64_t> lowest, highest;
    double lowestTotal = 0, highestTotal = 0;

    // A sample: completed or not; its full total and, with an inlet, its
    // outlet and whether that meets the limit.
    void Add(std::uint64_t index, bool completed, double total, std::optional<double> outlet, std::optional<bool> meets,
             std::uint64_t sampleRedraws);
    void Add(const Sample& s) { Add(s.index, s.Completed(), s.trial.etaTotal, s.outlet, s.meets, s.redraws); }
};

// The texts a sample types: the nominal texts with its drawn values in
// their boxes; inlet is set to its inlet.
calc::InputTexts SampleTexts(const UncertaintySetup& setup, const Sample& s, std::optional<double>& inlet);
// The same, and the sample's physics when it drew an input of it.
calc::InputTexts SampleTexts(const UncertaintySetup& setup, const Sample& s, std::optional<double>& inlet,
                             std::optional<calc::Model>& physics);

// One sample drawn and run, as RunSamples runs it.
Sample RunOneSample(const UncertaintySetup& setup, std::uint64_t index, calc::Workers& pool);

// The ends of an input's swing: its values typed, the trial there.
struct SwingEnd {
    std::vector<std::string> texts;  // in the order of the swing's names
    TrialResult trial;
};

// An input alone at its 5th and 95th percentile, the others at their
// nominal texts. With a fit, the median and sigma move together as the input
// "fit" (FitEnds).
struct Swing {
    std::string name;                // the --vary name, or "fit"
    std::vector<std::string> names;  // the boxes typed: the name, or median and sigma
    SwingEnd low, high;
    double swing = 0;  // |total at the high end - total at the low end|, of the full totals
};
// Largest swing first; among equal swings, in the order of vary, the fit
// last. A fit whose ends leave no median or sigma (FitEnds) is left out.
std::vector<Swing> Sensitivity(const UncertaintySetup& setup, calc::Workers& pool);

// The fit's draw at the 5th and the 95th percentile along the direction in
// which the fitted line's intercept and slope vary most (the principal axis
// of their covariance): the estimates moved by -/+ 1.645 of the standard
// deviation along that axis, low being the end with the smaller median.
// nullopt when a slope there is 0 or less, or a median or sigma not finite.
struct FitPoint {
    double median = 0, sigma = 0;
};
struct FitEndPoints {
    FitPoint low, high;
};
std::optional<FitEndPoints> FitEnds(const FitDraw& fit);

// The text a drawn value is typed as: the shortest that reads back as the same double.
std::string DrawnText(double value);

// A value's text to 6 significant digits, or as many more (up to the
// shortest that reads back as the value) as it takes to read back within
// [low, high] (an end not included when open): the percentile of a range
// typed into its box stays a value the range can take.
std::string TextWithin(double value, double low, double high, bool lowOpen = false, bool highOpen = false);

// A percentile of a distribution, typed into its box: TextWithin the values
// it draws ([LOW, HIGH]; a normal's above 0, or its mean with an sd of 0).
std::string PercentileText(double value, const Distribution& d);

// A statistic of the samples (a mean, an sd, a percentile, a swing, a
// probability) to 6 significant digits: more would be the samples' noise.
std::string StatisticText(double value);

// What the samples and the nominal design tell, for the summary's
// renderers: the spread of the total and the outlet, the probability of
// meeting the limit with its Wilson interval, the nominal design's total and
// outlet, and the sensitivity.
struct UncertaintySummary {
    std::uint64_t count = 0;  // samples run
    SampleTally tally;
    TrialResult nominal;
    std::optional<double> nominalTotal;   // the nominal design's full total, when it completed
    std::optional<double> nominalOutlet;  // mg/m³, with an inlet
    std::optional<Spread> total, outlet;
    Interval interval;
    double probability = 0;  // of meeting the limit: unfinished samples count as not meeting
    std::vector<Swing> swings;
};
UncertaintySummary Summarize(const UncertaintySetup& setup, SampleTally tally, calc::Workers& pool);

// A Monte Carlo at converged settings: the settings are converged at the
// nominal design and the samples run at them. They are then checked at the
// samples with the lowest and the highest full totals: each converges on its
// own texts (and its own model, when it drew an input of the model), and the
// samples run again at the finest of the settings in each of dmax, the step
// and the tolerance, so at least as fine as every check asks. When that is
// finer than what they ran at, the extremes, which may now be other samples,
// are checked again. A bound measured at coarser settings holds at finer
// ones: the tail falls as dmax grows, and the step's and the integration's
// errors fall as they shrink. Each bound told is the one its design
// converged to.
struct ConvergedSamples {
    ConvergeSettings settings;  // the samples ran at these
    double nominalBound = 0;
    std::optional<double> extremesBound;           // none when no sample completed
    std::optional<std::uint64_t> lowest, highest;  // the samples checked
    int reruns = 0;                                // times the samples ran again at finer settings
    double Bound() const { return std::max(nominalBound, extremesBound.value_or(0)); }
};

// Why a converged Monte Carlo has no samples to summarize.
struct ConvergedMonteCarloProblem {
    enum class Kind : std::uint8_t {
        NotConverged,     // at `sample`, or the nominal design when none: `converge` says why
        ExtremesTooFine,  // the extremes need `finest`, which with the samples takes more than 2^19 rows a run
        NoSamples,        // the samples' source gave none (and told why itself)
        Stopped,          // the stop token asked to stop
    };
    Kind kind = Kind::Stopped;
    std::optional<std::uint64_t> sample;
    ConvergeResult converge;  // NotConverged
    ConvergeSettings finest;  // ExtremesTooFine
};

struct ConvergedMonteCarlo {
    UncertaintySetup setup;  // its texts at the settings the samples ran at
    SampleTally tally;
    ConvergedSamples converged;
};

// What a converged Monte Carlo tells as it goes, on the calling thread.
struct MonteCarloProgress {
    // Before each trial of a converge: at the nominal design (no sample) or
    // at a sample, the trial's count and the settings tried.
    std::function<void(std::optional<std::uint64_t> sample, int run, const ConvergeSettings& at)> converging;
    // The samples finished so far of a run of them.
    std::function<void(std::uint64_t done)> samples;
};

// Gives the tally the samples first..last of setup at the settings its texts
// hold: runs them or reads them back. false when it has none (it tells why).
using SampleSource = std::function<bool(const UncertaintySetup& setup, SampleTally& tally)>;

// The samples of setup at converged settings, TOL the converge's tolerance.
// The samples at the nominal design's settings come from source (run here
// when none); when checked at the extremes they run again here.
calc::Result<ConvergedMonteCarlo, ConvergedMonteCarloProblem> RunConverged(const UncertaintySetup& setup,
                                                                           double tolerance, calc::Workers& pool,
                                                                           const MonteCarloProgress& progress = {},
                                                                           std::stop_token stop = {},
                                                                           const SampleSource& source = {});

}  // namespace design
