/*
 * Runs a Monte Carlo study of the precipitator's total and sums it up. A sample is drawn from the
 * seed and its index, its values become texts, the texts go into the boxes, the inlet or a copy of
 * the model, and a trial is run on them. Samples run on several threads and reach the tally in
 * order; from the tally come the spreads, the share that meets the limit and, with one-at-a-time
 * runs, the swings. The converged run wraps this in a loop that refines the integration settings
 * until they suffice for the nominal texts and for the samples of lowest and highest total.
 */
#include "design/uncertainty.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "calc/modelrun.h"
#include "calc/normal.h"
#include "calc/threads.h"
#include "calc/numtext.h"
#include "calc/workers.h"
#include "design/emission.h"
#include "design/modeldraws.h"
#include "design/study.h"
#include "calc/textbits.h"

namespace design {

namespace {

struct Nominal {
    calc::InputTexts texts;
    std::optional<double> inlet;
};

// Sets an input's text, the inlet, or an input of the physics (in a copy of
// the nominal physics, made at the first), to a value's text.
void Put(const UncertaintySetup& setup, const std::string& name, const std::string& text, calc::InputTexts& texts,
         std::optional<double>& inlet, std::optional<calc::Model>& physics) {
    if (const std::optional<calc::Input> box = VaryBox(name)) {
        calc::Text(texts, *box) = text;
    } else if (IsVaryName(name) || !IsModelDrawName(name)) {
        // A name without a box lands here when it is a vary name, and so does one that is no model
        // draw either.
        inlet = ReadPositive(text);
    } else {
        // Later draws of the same sample go into this same copy, so that they add up instead of
        // replacing one another.
        if (!physics) physics = setup.model;
        PutModelDraw(name, text, *physics);
    }
}

// The model of a sample: the nominal one, or its own when its draws typed
// into it.
const calc::Model& ModelOf(const UncertaintySetup& setup, const std::optional<calc::Model>& drawn) {
    // The reference points into one of the arguments, so both must outlive its use.
    return drawn ? *drawn : setup.model;
}

void Emission(const UncertaintySetup& setup, const calc::Model& model, const std::optional<double>& inlet,
              const TrialResult& r, std::optional<double>& outlet, std::optional<bool>& meets) {
    // Without an inlet or a completed run both results stay empty, and the tally then does not
    // count the sample as meeting the limit.
    if (!inlet || r.status != Status::Completed) return;
    outlet = OutletOf(calc::DescribedShare(model), *inlet, r.etaTotal);
    if (setup.limit) meets = Decide(*outlet, 0, *setup.limit) == Verdict::Meets;
}

// Whether a drawn input types into a box of the dust.
bool IsDustName(const std::string& name) {
    const std::optional<calc::Input> box = VaryBox(name);
    return box && std::find(calc::kDustInputs.begin(), calc::kDustInputs.end(), *box) != calc::kDustInputs.end();
}

// Samples that draw none of the dust's inputs all have the nominal dust:
// each thread sweeps it once and replays it for every sample.
bool SamplesShareTheDust(const UncertaintySetup& setup) {
    // One drawn median, sigma or other dust input is enough to make the dusts differ, and keeping
    // them would then gain nothing.
    const std::vector<std::string> names = DrawnNames(setup);
    return std::none_of(names.begin(), names.end(), IsDustName);
}

// A stop asked for ends the sample's sweep: such a sample is no sample, and
// a run stopped so hands none of them on as its result.
Sample RunSample(const UncertaintySetup& setup, std::uint64_t index, calc::Workers& pool, KeptDusts* kept,
                 std::stop_token stop = {}) {
    Sample s = DrawSample(setup, index);
    std::optional<double> inlet;
    std::optional<calc::Model> physics;
    // This fills inlet and physics, so it must come before the engine is built from them.
    const calc::InputTexts texts = SampleTexts(setup, s, inlet, physics);
    const calc::Engine engine{ModelOf(setup, physics), pool};
    s.trial = kept ? kept->RunTrial(texts, engine, nullptr, stop) : RunTrial(texts, engine, stop);
    Emission(setup, engine.model, inlet, s.trial, s.outlet, s.meets);
    return s;
}

// The median and sigma of a line z = intercept + slope * ln d; nullopt
// when the slope is 0 or less or either is not finite.
std::optional<FitPoint> PointOf(double intercept, double slope) {
    // The median is where z = 0, so ln d = -intercept / slope, and z rises by 1 over ln sigma = 1
    // / slope. An intercept of -2 and a slope of 1 give a median of e^2, about 7.39, and a sigma
    // of e, about 2.72.
    const double median = std::exp(-intercept / slope), sigma = std::exp(1 / slope);
    if (!(slope > 0) || !std::isfinite(median) || !(median > 0) || !std::isfinite(sigma)) return std::nullopt;
    return FitPoint{median, sigma};
}

}  // namespace

calc::InputTexts SampleTexts(const UncertaintySetup& setup, const Sample& s, std::optional<double>& inlet) {
    std::optional<calc::Model> physics;
    return SampleTexts(setup, s, inlet, physics);
}

calc::InputTexts SampleTexts(const UncertaintySetup& setup, const Sample& s, std::optional<double>& inlet,
                             std::optional<calc::Model>& physics) {
    calc::InputTexts texts = setup.base;
    inlet = setup.inlet;
    const std::vector<std::string> names = DrawnNames(setup);
    // Names and texts are paired by position, so DrawnNames must list the inputs in the order in
    // which DrawSample draws them.
    for (std::size_t k = 0; k < names.size() && k < s.texts.size(); ++k)
        Put(setup, names[k], s.texts[k], texts, inlet, physics);
    return texts;
}

Sample RunOneSample(const UncertaintySetup& setup, std::uint64_t index, calc::Workers& pool) {
    // With no kept dusts the trial sweeps its own; the result is the same as that of a replay.
    return RunSample(setup, index, pool, nullptr);
}

bool IsVaryName(std::string_view name) {
    return std::find(std::begin(kVaryNames), std::end(kVaryNames), name) != std::end(kVaryNames);
}

std::optional<calc::Input> VaryBox(std::string_view name) {
    using calc::Input;
    if (name == "median") return Input::Edmed;
    if (name == "sigma") return Input::Esigma;
    if (name == "viscosity") return Input::Evjaz;
    if (name == "length") return Input::EL;
    if (name == "spacing") return Input::EH;
    if (name == "field") return Input::EE;
    if (name == "gas-velocity") return Input::EVG;
    if (name == "kw") return Input::EditKW;
    // The inlet ends here, as it has no box, and so do the names of model draws.
    return std::nullopt;
}

std::string DrawnText(double value) { return calc::ShortestText(value); }

// Looks for a short text that still reads back within the bounds, trying 6 to 16 digits. For
// 1.23456789 with a closed upper bound of 1.234568, six digits give 1.23457, which is too high,
// and seven give 1.234568, which is taken; were the bound open, eight digits would give 1.2345679.
std::string TextWithin(double value, double low, double high, bool lowOpen, bool highOpen) {
    const std::string shortest = calc::ShortestText(value);
    for (int digits = 6; digits < 17; ++digits) {
        const std::string text = calc::SignificantText(value, digits);
        // Once rounding saves no characters the exact shortest text is the better one, and it is
        // returned below without a test against the bounds.
        if (text.size() >= shortest.size()) break;
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        const bool above = lowOpen ? back > low : back >= low, below = highOpen ? back < high : back <= high;
        if (above && below) return text;
    }
    return shortest;
}

std::string PercentileText(double value, const Distribution& d) {
    switch (d.kind) {
    case DistributionKind::Uniform: return TextWithin(value, d.a, d.b);
    case DistributionKind::Triangular: return TextWithin(value, d.a, d.c);
    case DistributionKind::Normal:
        // Without a spread the range is the single point a, so a rounded text is taken just when
        // it reads back as exactly a.
        if (d.b == 0) return TextWithin(value, d.a, d.a);
        // The open bound at 0 keeps rounding from turning a small positive value into zero.
        return TextWithin(value, 0, std::numeric_limits<double>::infinity(), true, true);
    }
    return calc::ShortestText(value);
}

std::string StatisticText(double value) { return calc::SignificantText(value, 6); }

Sample DrawSample(const UncertaintySetup& setup, std::uint64_t index) {
    Sample s;
    s.index = index;
    // The generator depends on nothing but the seed and the index, so a sample comes out the same
    // on whichever thread it is drawn, and RunConverged can draw it again later from its index.
    std::mt19937_64 generator = SampleGenerator(setup.seed, index);
    for (const VaryInput& v : setup.vary) s.texts.push_back(DrawnText(Draw(v.distribution, generator, s.redraws)));
    if (const std::optional<FitDraw>& f = setup.fit) {
        for (;;) {
            // Two statements fix which number is taken from the generator first; within one
            // expression the order would be open, and the same seed could give other samples.
            const double u1 = calc::NormalQuantile(UniformShare(generator));
            const double u2 = calc::NormalQuantile(UniformShare(generator));
            // Sharing u1 is what correlates the two: their covariance is l11 * l21, and the
            // slope's variance is l21² + l22².
            const double intercept = f->intercept + f->l11 * u1;
            const double slope = f->slope + f->l21 * u1 + f->l22 * u2;
            if (const std::optional<FitPoint> p = PointOf(intercept, slope)) {
                s.texts.push_back(DrawnText(p->median));
                s.texts.push_back(DrawnText(p->sigma));
                break;
            }
            // A line that has no median and sigma is dropped and a new pair drawn from the same
            // generator, so the accepted lines follow the normal distribution cut to usable ones.
            // The count of redraws shows how much was cut.
            ++s.redraws;
        }
    }
    return s;
}

std::vector<std::string> DrawnNames(const UncertaintySetup& setup) {
    std::vector<std::string> names;
    for (const VaryInput& v : setup.vary) names.push_back(v.name);
    // The fit's pair comes last, median before sigma, just as DrawSample appends its texts.
    if (setup.fit) names.insert(names.end(), {"median", "sigma"});
    return names;
}

// Takes the Cholesky factor of the covariance matrix. Variances of 4 and 2 with a covariance of 2
// give l11 = 2, l21 = 2 / 2 = 1 and l22 = sqrt(2 - 1) = 1.
FitDraw FitDrawOf(double intercept, double slope, double varIntercept, double varSlope, double covariance) {
    FitDraw f;
    f.intercept = intercept;
    f.slope = slope;
    f.l11 = std::sqrt(std::max(0.0, varIntercept));
    // An intercept without variance cannot covary with the slope, and dividing by its zero would
    // spoil the factor.
    f.l21 = f.l11 > 0 ? covariance / f.l11 : 0;
    // Rounding can take the difference just below 0 when the two are fully correlated; the square
    // root would then be NaN.
    f.l22 = std::sqrt(std::max(0.0, varSlope - f.l21 * f.l21));
    return f;
}

void RunSamples(const UncertaintySetup& setup, const std::function<void(Sample&&)>& sink,
                const std::function<void(std::uint64_t)>& done, std::stop_token stop) {
    const int threads = calc::ThreadsFor(setup.jobs);
    const bool shared = SamplesShareTheDust(setup);
    // Each thread's pool, and its dust when the samples share one.
    struct SampleThread {
        // The samples themselves run in parallel, so a sample's own sweep stays on its thread.
        calc::Workers pool{1};
        // One place is enough, since the dust is kept just when the samples have it in common.
        KeptDusts kept{1};
    };
    struct Item {
        std::uint64_t index = 0;
        Sample sample;
        bool whole = false;  // run to its end: not reached, nor cut short, by a stop
    };
    std::uint64_t handed = 0;
    // A few hundred samples a thread are held at a time, handed on in order.
    calc::OrderedMap<Item, SampleThread> map(
        threads, static_cast<std::size_t>(threads) * 256, [] { return SampleThread(); },
        [&](SampleThread& t, Item& item) {
            // The samples already queued when a stop is asked for are not begun.
            if (stop.stop_requested()) return;
            item.sample = RunSample(setup, item.index, t.pool, shared ? &t.kept : nullptr, stop);
            item.whole = item.sample.trial.end != calc::RunEnd::Stopped;
        },
        [&](Item& item) {
            // An item cut short reaches neither the sink nor the count, so done reports samples
            // really handed on.
            if (!item.whole) return;
            sink(std::move(item.sample));
            if (done) done(++handed);
        });
    for (std::uint64_t i = setup.first; i < setup.last && !stop.stop_requested(); ++i) map.Add(Item{i, Sample{}});
    map.Drain();
}

// Takes a copy, because the values are sorted here and the caller's order must stay.
std::optional<Spread> SpreadOf(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    Spread s;
    const double n = static_cast<double>(values.size());
    // The wider sum keeps rounding small over many values that lie close together.
    long double sum = 0;
    for (double v : values) sum += v;
    const long double mean = sum / n;
    long double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    s.mean = static_cast<double>(mean);
    // Divides by n - 1, as the mean comes from the same values; a single value has no spread to
    // estimate and gets 0.
    s.sd = values.size() > 1 ? static_cast<double>(std::sqrt(squares / (n - 1))) : 0;
    std::sort(values.begin(), values.end());
    // Interpolates between neighbours in the sorted values. For 1, 2, 3, 4, 5 and p = 0.95, h = 4
    // * 0.95 = 3.8, so the result lies 0.8 of the way from 4 to 5, at 4.8.
    const auto at = [&](double p) {
        const double h = (n - 1) * p;
        const std::size_t i = static_cast<std::size_t>(h);
        if (i + 1 >= values.size()) return values.back();
        return values[i] + (h - static_cast<double>(i)) * (values[i + 1] - values[i]);
    };
    s.p5 = at(0.05);
    s.p50 = at(0.5);
    s.p95 = at(0.95);
    return s;
}

Interval Wilson(std::uint64_t successes, std::uint64_t n, double z) {
    // No samples say nothing about the share, so the interval is the whole range; this also avoids
    // dividing by 0.
    if (n == 0) return {0, 1};
    const double N = static_cast<double>(n);
    const double p = static_cast<double>(successes) / N;
    const double z2 = z * z;
    // The centre is drawn from p towards one half, the more so the smaller n is. For 8 of 10 and z
    // = 1.96 it is about 0.717 instead of 0.8, the half width is about 0.227, and the interval
    // runs from about 0.490 to 0.943.
    const double centre = (p + z2 / (2 * N)) / (1 + z2 / N);
    const double half = z / (1 + z2 / N) * std::sqrt(p * (1 - p) / N + z2 / (4 * N * N));
    // With none (all) of n the low (high) end is 0 (1) exactly: the centre
    // and the half width are then equal, which rounding can leave apart.
    return {successes == 0 ? 0.0 : std::max(0.0, centre - half), successes == n ? 1.0 : std::min(1.0, centre + half)};
}

void SampleTally::Add(std::uint64_t index, bool completed, double total, std::optional<double> outlet,
                      std::optional<bool> meets, std::uint64_t sampleRedraws) {
    ++count;
    redraws += sampleRedraws;
    // A sample without a verdict still raises count, so it weighs against the share that meets the
    // limit.
    if (meets && *meets) ++meeting;
    if (!completed) {
        ++unfinished;
        if (!firstUnfinished) firstUnfinished = index;
        // An unfinished sample's total must not enter the spreads or become an extreme.
        return;
    }
    totals.push_back(total);
    if (outlet) outlets.push_back(*outlet);
    // The strict comparison keeps the earlier sample on a tie. As RunSamples hands samples on by
    // rising index, the extremes do not depend on the number of threads.
    if (!lowest || total < lowestTotal) lowest = index, lowestTotal = total;
    if (!highest || total > highestTotal) highest = index, highestTotal = total;
}

std::optional<FitEndPoints> FitEnds(const FitDraw& f) {
    // The covariance of (intercept, slope) from its Cholesky factor, and the
    // eigenvector of its larger eigenvalue.
    const double s11 = f.l11 * f.l11, s12 = f.l11 * f.l21, s22 = f.l21 * f.l21 + f.l22 * f.l22;
    // For variances of 4 and 2 and a covariance of 2, half is 1, the larger eigenvalue is 3 +
    // sqrt(5), about 5.236, and its eigenvector is (5.236 - 2, 2).
    const double half = (s11 - s22) / 2;
    const double largest = (s11 + s22) / 2 + std::hypot(half, s12);
    // Without covariance the axes are the coordinates themselves, and the one of larger variance
    // is taken. The vector is never zero, not even when both variances are, so the division by its
    // length holds.
    double u = 1, v = 0;
    if (s12 != 0)
        u = largest - s22, v = s12;
    else if (s22 > s11)
        u = 0, v = 1;
    const double length = std::hypot(u, v);
    // The 95% quantile, about 1.645, times the standard deviation along that axis; dividing by the
    // length makes up for the vector not being of unit length.
    const double reach = calc::NormalQuantile(0.95) * std::sqrt(largest) / length;
    const std::optional<FitPoint> a = PointOf(f.intercept - reach * u, f.slope - reach * v);
    const std::optional<FitPoint> b = PointOf(f.intercept + reach * u, f.slope + reach * v);
    if (!a || !b) return std::nullopt;
    // The eigenvector's sign says nothing about which end has the smaller median, so the ends are
    // put in order here.
    return a->median <= b->median ? FitEndPoints{*a, *b} : FitEndPoints{*b, *a};
}

// Moves one input at a time to its 5% and 95% points while the others stay nominal, and ranks the
// inputs by how far the total moves. The fit counts as one input, since its median and sigma are
// drawn together.
std::vector<Swing> Sensitivity(const UncertaintySetup& setup, calc::Workers& pool) {
    std::vector<Swing> swings;
    KeptDusts kept(1);  // the nominal dust, for the inputs that leave it
    const auto run = [&](const Swing& s, SwingEnd& end) {
        calc::InputTexts texts = setup.base;
        std::optional<double> inlet = setup.inlet;
        std::optional<calc::Model> physics;
        bool dust = false;
        for (std::size_t k = 0; k < s.names.size(); ++k) {
            Put(setup, s.names[k], end.texts[k], texts, inlet, physics);
            dust = dust || IsDustName(s.names[k]);
        }
        const calc::Engine engine{ModelOf(setup, physics), pool};
        // A trial that changes the dust goes past kept; it would otherwise push the nominal dust
        // out of the single place and force it to be swept again.
        end.trial = dust ? RunTrial(texts, engine) : kept.RunTrial(texts, engine);
    };
    const auto add = [&](Swing s) {
        run(s, s.low);
        run(s, s.high);
        const bool both = s.low.trial.status == Status::Completed && s.high.trial.status == Status::Completed;
        // Unless both ends completed there is no difference to take; the 0 ranks the input among
        // the last, and the trials in low and high still tell why.
        s.swing = both ? std::fabs(s.high.trial.etaTotal - s.low.trial.etaTotal) : 0;
        swings.push_back(std::move(s));
    };
    for (const VaryInput& v : setup.vary) {
        Swing s;
        s.name = v.name;
        s.names = {v.name};
        s.low.texts = {PercentileText(Percentile(v.distribution, 0.05), v.distribution)};
        s.high.texts = {PercentileText(Percentile(v.distribution, 0.95), v.distribution)};
        add(std::move(s));
    }
    // When either end of the fit gives no usable line, the fit has no entry among the swings.
    if (setup.fit)
        if (const std::optional<FitEndPoints> ends = FitEnds(*setup.fit)) {
            const double inf = std::numeric_limits<double>::infinity();
            const auto texts = [&](const FitPoint& p) {
                return std::vector<std::string>{TextWithin(p.median, 0, inf, true, true),
                                                TextWithin(p.sigma, 1, inf, true, true)};
            };
            Swing s;
            s.name = "fit";
            s.names = {"median", "sigma"};
            s.low.texts = texts(ends->low);
            s.high.texts = texts(ends->high);
            add(std::move(s));
        }
    // Largest swing first; equal swings keep the order of the setup, with the fit after the varied
    // inputs.
    std::stable_sort(swings.begin(), swings.end(), [](const Swing& a, const Swing& b) { return a.swing > b.swing; });
    return swings;
}

UncertaintySummary Summarize(const UncertaintySetup& setup, SampleTally tally, calc::Workers& pool) {
    UncertaintySummary out;
    // The count comes from the setup's range, so the tally must hold that whole range for the
    // probability and the interval to be right.
    out.count = setup.last - setup.first;
    out.nominal = RunTrial(setup.base, calc::Engine{setup.model, pool});
    if (out.nominal.status == Status::Completed) out.nominalTotal = out.nominal.etaTotal;
    out.nominalOutlet =
        EmissionOf(calc::DescribedShare(setup.model), setup.inlet, setup.limit, out.nominalTotal).outlet;
    out.swings = Sensitivity(setup, pool);
    out.total = SpreadOf(tally.totals);
    out.outlet = SpreadOf(tally.outlets);
    out.interval = Wilson(tally.meeting, out.count);
    out.probability = out.count ? static_cast<double>(tally.meeting) / static_cast<double>(out.count) : 0;
    // Moved last, as the spreads and the interval above still read it.
    out.tally = std::move(tally);
    return out;
}

}  // namespace design

namespace design {

namespace {

UncertaintyProblem Problem(UncertaintyProblem::Kind kind, std::string name = {}) {
    UncertaintyProblem p;
    p.kind = kind;
    p.name = std::move(name);
    return p;
}

ConvergedMonteCarloProblem Problem(ConvergedMonteCarloProblem::Kind kind) {
    ConvergedMonteCarloProblem p;
    p.kind = kind;
    return p;
}

}  // namespace

std::optional<UncertaintyProblem> CheckVaryInput(const VaryInput& input) {
    // Written as a negation so that a highest draw of NaN is refused as well.
    if (input.name == "inlet" && !(HighestDraw(input.distribution) <= kMostInlet)) {
        UncertaintyProblem p = Problem(UncertaintyProblem::Kind::InletDrawnTooHigh, input.name);
        p.highest = HighestDraw(input.distribution);
        return p;
    }
    return std::nullopt;
}

// With a fit, DrawnNames would list a varied median or sigma twice, and the fit's text would
// overwrite the other.
std::optional<UncertaintyProblem> CheckVaried(std::span<const VaryInput> vary, bool fit, bool inletGiven) {
    if (fit)
        for (const VaryInput& v : vary)
            if (v.name == "median" || v.name == "sigma")
                return Problem(UncertaintyProblem::Kind::FitDrawsMedianOrSigma, v.name);
    for (const VaryInput& v : vary)
        if (v.name == "inlet" && !inletGiven) return Problem(UncertaintyProblem::Kind::InletVariedWithoutInlet, v.name);
    return std::nullopt;
}

std::optional<UncertaintyProblem> CheckLoading(std::optional<double> inlet, std::optional<double> limit) {
    // Comes first because the limit check below reads the inlet.
    if (limit && !inlet) return Problem(UncertaintyProblem::Kind::LimitWithoutInlet);
    if (limit)
        if (const std::optional<LimitFault> fault = CheckLimit(*inlet, *limit)) {
            UncertaintyProblem p = Problem(UncertaintyProblem::Kind::LimitNeedsNoCleaning);
            p.limit = *fault;
            return p;
        }
    return std::nullopt;
}

// Reports the first problem found, so the order of the checks decides which one is named when
// there are several.
std::optional<UncertaintyProblem> CheckSetup(const UncertaintySetup& setup) {
    if (auto p = CheckLoading(setup.inlet, setup.limit)) return p;
    for (const VaryInput& v : setup.vary)
        if (auto p = CheckVaryInput(v)) return p;
    if (auto p = CheckVaried(setup.vary, setup.fit.has_value(), setup.inlet.has_value())) return p;
    if (setup.vary.empty() && !setup.fit) return Problem(UncertaintyProblem::Kind::NothingVaried);
    return std::nullopt;
}

namespace {

// In each of dmax, the step and the integral tolerance, the finer of the two.
ConvergeSettings Finest(const ConvergeSettings& a, const ConvergeSettings& b) {
    const auto value = [](const std::string& text) { return calc::ParseReal(text); };
    // Compared as numbers, not as texts. On a tie the text of a stays, so a result with nothing
    // finer in b equals a, which is how RunConverged sees that it is done.
    return {value(b.maxDiameter) > value(a.maxDiameter) ? b.maxDiameter : a.maxDiameter,
            value(b.step) < value(a.step) ? b.step : a.step,
            value(b.tolerance) < value(a.tolerance) ? b.tolerance : a.tolerance};
}

using ConvergedOutcome = calc::Result<ConvergedMonteCarlo, ConvergedMonteCarloProblem>;

ConvergedMonteCarloProblem Stopped() { return Problem(ConvergedMonteCarloProblem::Kind::Stopped); }

// Converges on texts; the problem when it cannot.
std::optional<ConvergedMonteCarloProblem> ConvergeAt(const calc::InputTexts& texts, double tolerance,
                                                     const calc::Engine& engine, std::optional<std::uint64_t> sample,
                                                     const MonteCarloProgress& progress, std::stop_token stop,
                                                     ConvergeResult& c) {
    c = Converge(
        texts, tolerance, engine,
        [&](int run, const ConvergeSettings& at) {
            if (progress.converging) progress.converging(sample, run, at);
        },
        stop);
    // Tested before the stop, so a convergence that finished is used even when a stop came during
    // it.
    if (c.ok) return std::nullopt;
    if (stop.stop_requested()) return Stopped();
    ConvergedMonteCarloProblem p = Problem(ConvergedMonteCarloProblem::Kind::NotConverged);
    p.sample = sample;
    p.converge = c;
    return p;
}

// The samples of setup run into the tally; false when stopped.
bool RunInto(const UncertaintySetup& setup, SampleTally& tally, const MonteCarloProgress& progress,
             std::stop_token stop) {
    // A rerun starts from an empty tally, or the samples of the coarser settings would be counted
    // too.
    tally = {};
    RunSamples(
        setup, [&](Sample&& s) { tally.Add(s); }, progress.samples, stop);
    return !stop.stop_requested() && tally.count == setup.last - setup.first;
}

}  // namespace

// Finds settings fine enough for the nominal texts, runs the samples at them, then converges on
// the samples of lowest and highest total. If either needs finer settings, the samples are run
// again at those, and the extremes are looked up anew, since other samples may have taken their
// place.
ConvergedOutcome RunConverged(const UncertaintySetup& given, double tolerance, calc::Workers& pool,
                              const MonteCarloProgress& progress, std::stop_token stop, const SampleSource& source) {
    ConvergedMonteCarlo r;
    r.setup = given;
    UncertaintySetup& setup = r.setup;
    ConvergedSamples& converged = r.converged;
    const calc::InputTexts& base = given.base;
    {
        ConvergeResult c;
        if (auto p = ConvergeAt(base, tolerance, calc::Engine{given.model, pool}, std::nullopt, progress, stop, c))
            return *p;
        converged.settings = c.settings;
        converged.nominalBound = c.bound;
    }
    setup.base = WithSettings(base, converged.settings);
    // A source stands in for the first run alone; reruns at finer settings run the samples here.
    if (source) {
        if (!source(setup, r.tally)) return Problem(ConvergedMonteCarloProblem::Kind::NoSamples);
    } else if (!RunInto(setup, r.tally, progress, stop)) {
        return Stopped();
    }

    // Convergence on a sample starts from the given texts and not from the current settings, so
    // its result holds for later rounds and need not be found twice.
    std::map<std::uint64_t, ConvergeResult> checked;
    for (int round = 0;; ++round) {
        converged.lowest = r.tally.lowest;
        converged.highest = r.tally.highest;
        converged.extremesBound.reset();
        // No sample completed, so there are no extremes to check.
        if (!r.tally.lowest) return r;
        // Starting from the current settings means that a rerun is never coarser than the run
        // before it.
        ConvergeSettings finest = converged.settings;
        for (const std::uint64_t i : {*r.tally.lowest, *r.tally.highest}) {
            if (!checked.count(i)) {
                std::optional<double> inlet;
                std::optional<calc::Model> physics;
                const calc::InputTexts texts = SampleTexts(given, DrawSample(given, i), inlet, physics);
                // A sample that drew an input of the model converges on its own.
                const calc::Engine engine{physics ? *physics : given.model, pool};
                ConvergeResult c;
                if (auto p = ConvergeAt(texts, tolerance, engine, i, progress, stop, c)) return *p;
                checked.emplace(i, c);
            }
            const ConvergeResult& c = checked.at(i);
            converged.extremesBound = std::max(converged.extremesBound.value_or(0), c.bound);
            finest = Finest(finest, c.settings);
        }
        if (finest == converged.settings) return r;
        // Gives up when the diameters would take more than 524288 steps, as a maximum of 100 with
        // a step of 0.0001 would with its 1000000, or when the fifth round still asks for finer
        // settings, after four reruns.
        if (calc::ParseReal(finest.maxDiameter) / calc::ParseReal(finest.step) > (1 << 19) || round == 4) {
            ConvergedMonteCarloProblem p = Problem(ConvergedMonteCarloProblem::Kind::ExtremesTooFine);
            p.finest = finest;
            return p;
        }
        converged.settings = finest;
        ++converged.reruns;
        setup.base = WithSettings(base, finest);
        if (!RunInto(setup, r.tally, progress, stop)) return Stopped();
    }
}

}  // namespace design
