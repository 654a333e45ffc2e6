#pragma once
// Uncertainty by Monte Carlo: the inputs an engineer is unsure of are drawn
// from their distributions, each draw written as a text and typed into its
// box, and each sample run as a trial without the window, on several
// threads. Sample i draws from a generator seeded by the seed and i alone,
// so the samples, and all that is made of them, are the same on any number
// of threads and in any shard. No Qt here.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/run.h"
#include "design/distribution.h"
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
};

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
// thread.
void RunSamples(const UncertaintySetup& setup, const std::function<void(Sample&&)>& sink,
                const std::function<void(std::uint64_t done)>& done = {});

struct Spread {
    double mean = 0, sd = 0, p5 = 0, p50 = 0, p95 = 0;
};
// Of the values given (sorted or not); sd with n - 1, percentiles by linear
// interpolation between the ordered values. nullopt for none.
std::optional<Spread> SpreadOf(std::vector<double> values);

// The Wilson score interval of a share of successes out of n, at the normal
// quantile z (1.959963984540054 for 95 %).
struct Interval {
    double low = 0, high = 0;
};
Interval Wilson(std::uint64_t successes, std::uint64_t n, double z = 1.959963984540054);

// An input alone at its 5th and 95th percentile, the others at their nominal texts.
struct Swing {
    std::string name;
    std::string lowText, highText;
    TrialResult low, high;
    double swing = 0;  // |total at the high end - total at the low end|, the totals as Eeta shows them
};
// Largest swing first; among equal swings, in the order of vary.
std::vector<Swing> Sensitivity(const UncertaintySetup& setup, calc::Workers& pool);

// The text a drawn value is typed as: the shortest that reads back as the same double.
std::string DrawnText(double value);

// A percentile's text: 12 significant digits, which keeps 0.41 from
// becoming 0.41000000000000003.
std::string PercentileText(double value);

// The shown total of a trial as a number; nullopt when it has none.
std::optional<double> ShownTotal(const TrialResult& r);

}  // namespace design
