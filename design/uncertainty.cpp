#include "design/uncertainty.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <thread>

#include "calc/normal.h"
#include "calc/numtext.h"
#include "calc/workers.h"
#include "design/emission.h"
#include "design/study.h"

namespace design {

namespace {

struct Nominal {
    calc::InputTexts texts;
    std::optional<double> inlet;
};

// Sets an input's text, or the inlet, to a value's text.
void Put(const std::string& name, const std::string& text, calc::InputTexts& texts, std::optional<double>& inlet) {
    if (const std::optional<calc::Input> box = VaryBox(name))
        calc::Text(texts, *box) = text;
    else
        inlet = ReadPositive(text);
}

void Emission(const UncertaintySetup& setup, const std::optional<double>& inlet, const TrialResult& r,
              std::optional<double>& outlet, std::optional<bool>& meets) {
    if (!inlet || r.status != Status::Completed) return;
    outlet = OutletOf(*inlet, r.etaTotal);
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
    const std::vector<std::string> names = DrawnNames(setup);
    return std::none_of(names.begin(), names.end(), IsDustName);
}

Sample RunSample(const UncertaintySetup& setup, std::uint64_t index, calc::Workers& pool, KeptDusts* kept) {
    Sample s = DrawSample(setup, index);
    calc::InputTexts texts = setup.base;
    std::optional<double> inlet = setup.inlet;
    const std::vector<std::string> names = DrawnNames(setup);
    for (std::size_t k = 0; k < names.size(); ++k) Put(names[k], s.texts[k], texts, inlet);
    s.trial = kept ? kept->Run(texts, pool) : RunTrial(texts, pool);
    Emission(setup, inlet, s.trial, s.outlet, s.meets);
    return s;
}

}  // namespace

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
    return std::nullopt;
}

std::string DrawnText(double value) { return ShortText(value); }

std::string PercentileText(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::optional<double> ShownTotal(const TrialResult& r) {
    std::size_t end = 0;
    const long double total = calc::ParseReal(r.total, end);
    if (end == 0) return std::nullopt;
    return static_cast<double>(total);
}

Sample DrawSample(const UncertaintySetup& setup, std::uint64_t index) {
    Sample s;
    s.index = index;
    std::mt19937_64 generator = SampleGenerator(setup.seed, index);
    for (const VaryInput& v : setup.vary) s.texts.push_back(DrawnText(Draw(v.distribution, generator, s.redraws)));
    if (const std::optional<FitDraw>& f = setup.fit) {
        for (;;) {
            const double u1 = calc::NormalQuantile(UniformShare(generator));
            const double u2 = calc::NormalQuantile(UniformShare(generator));
            const double intercept = f->intercept + f->l11 * u1;
            const double slope = f->slope + f->l21 * u1 + f->l22 * u2;
            const double median = std::exp(-intercept / slope), sigma = std::exp(1 / slope);
            if (slope > 0 && std::isfinite(median) && median > 0 && std::isfinite(sigma)) {
                s.texts.push_back(DrawnText(median));
                s.texts.push_back(DrawnText(sigma));
                break;
            }
            ++s.redraws;
        }
    }
    return s;
}

std::vector<std::string> DrawnNames(const UncertaintySetup& setup) {
    std::vector<std::string> names;
    for (const VaryInput& v : setup.vary) names.push_back(v.name);
    if (setup.fit) names.insert(names.end(), {"median", "sigma"});
    return names;
}

FitDraw FitDrawOf(double intercept, double slope, double varIntercept, double varSlope, double covariance) {
    FitDraw f;
    f.intercept = intercept;
    f.slope = slope;
    f.l11 = std::sqrt(std::max(0.0, varIntercept));
    f.l21 = f.l11 > 0 ? covariance / f.l11 : 0;
    f.l22 = std::sqrt(std::max(0.0, varSlope - f.l21 * f.l21));
    return f;
}

void RunSamples(const UncertaintySetup& setup, const std::function<void(Sample&&)>& sink,
                const std::function<void(std::uint64_t)>& done) {
    const int threads = Threads(setup.jobs);
    // Samples are run a block at a time and handed on in order: the memory
    // held stays that of a block however many samples there are.
    const std::uint64_t block = static_cast<std::uint64_t>(threads) * 256;
    const bool shared = SamplesShareTheDust(setup);
    std::vector<KeptDusts> kept;  // each thread's, kept from block to block
    for (int t = 0; t < threads; ++t) kept.emplace_back(1);
    std::vector<Sample> samples;
    for (std::uint64_t first = setup.first; first < setup.last; first += std::min(block, setup.last - first)) {
        const std::uint64_t n = std::min(block, setup.last - first);
        samples.assign(n, Sample{});
        std::atomic<std::uint64_t> next{0}, finished{0};
        const auto work = [&](int thread) {
            calc::Workers pool(1);
            const bool tells = thread == 0;
            KeptDusts* dust = shared ? &kept[static_cast<std::size_t>(thread)] : nullptr;
            for (std::uint64_t i; (i = next.fetch_add(1)) < n;) {
                samples[i] = RunSample(setup, first + i, pool, dust);
                const std::uint64_t count = finished.fetch_add(1) + 1;
                if (tells && done) done(first - setup.first + count);
            }
        };
        std::vector<std::thread> helpers;
        for (int t = 1; t < threads; ++t) helpers.emplace_back(work, t);
        work(0);
        for (std::thread& t : helpers) t.join();
        for (Sample& s : samples) sink(std::move(s));
    }
}

std::optional<Spread> SpreadOf(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    Spread s;
    const double n = static_cast<double>(values.size());
    long double sum = 0;
    for (double v : values) sum += v;
    const long double mean = sum / n;
    long double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    s.mean = static_cast<double>(mean);
    s.sd = values.size() > 1 ? static_cast<double>(std::sqrt(squares / (n - 1))) : 0;
    std::sort(values.begin(), values.end());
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
    if (n == 0) return {0, 1};
    const double N = static_cast<double>(n);
    const double p = static_cast<double>(successes) / N;
    const double z2 = z * z;
    const double centre = (p + z2 / (2 * N)) / (1 + z2 / N);
    const double half = z / (1 + z2 / N) * std::sqrt(p * (1 - p) / N + z2 / (4 * N * N));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<Swing> Sensitivity(const UncertaintySetup& setup, calc::Workers& pool) {
    std::vector<Swing> swings;
    KeptDusts kept(1);  // the nominal dust, for the inputs that leave it
    for (const VaryInput& v : setup.vary) {
        Swing s;
        s.name = v.name;
        s.lowText = PercentileText(Percentile(v.distribution, 0.05));
        s.highText = PercentileText(Percentile(v.distribution, 0.95));
        const auto run = [&](const std::string& text) {
            calc::InputTexts texts = setup.base;
            std::optional<double> inlet = setup.inlet;
            Put(v.name, text, texts, inlet);
            return IsDustName(v.name) ? RunTrial(texts, pool) : kept.Run(texts, pool);
        };
        s.low = run(s.lowText);
        s.high = run(s.highText);
        const std::optional<double> low = ShownTotal(s.low), high = ShownTotal(s.high);
        // The totals have five decimals, and so has their difference.
        s.swing = low && high ? std::round(std::fabs(*high - *low) * 1e5) / 1e5 : 0;
        swings.push_back(std::move(s));
    }
    std::stable_sort(swings.begin(), swings.end(), [](const Swing& a, const Swing& b) { return a.swing > b.swing; });
    return swings;
}

}  // namespace design
