/*
 * Turns a distribution's text into checked parameters and draws values from them.
 * ParseDistribution splits the text, reads its numbers and checks how they relate; Draw,
 * HighestDraw and Percentile then share one inverse transform, Quantile. That transform checks
 * nothing itself, so it relies on the order and sign rules the parser enforces. Nothing here keeps
 * state: the caller gets a generator from SampleGenerator and passes it to every draw.
 */
#include "design/distribution.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "calc/normal.h"
#include "calc/textbits.h"

namespace design {

namespace {

// from_chars stops without an error at the first foreign character and accepts "inf" and "nan", so
// "0.5x" is refused by the end check and "inf" by isfinite.
std::optional<double> Number(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Empty parts are kept, and the result has at least one part, so parts[0] exists even for an empty
// text. "uniform::1" gives three parts, and its empty middle one is later refused as not a number.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(':');
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text = text.substr(at + 1);
    }
}

// Inverse transform of the shares u in (0, 1).
double Quantile(const Distribution& d, double u) {
    switch (d.kind) {
    case DistributionKind::Uniform: return d.a + (d.b - d.a) * u;
    case DistributionKind::Normal: return d.b == 0 ? d.a : d.a + d.b * calc::NormalQuantile(u);
    case DistributionKind::Triangular: {
        const double width = d.c - d.a;
        if (width == 0) return d.a;
        const double left = d.b - d.a;
        // The mode splits the shares at left / width. With low 0, mode 1, high 4, u = 0.0625 gives
        // 0.25 < 1, so the left side applies: sqrt(0.0625 * 4 * 1) = 0.5. A mode equal to low
        // makes left 0, and every share takes the right side.
        if (u * width < left) return d.a + std::sqrt(u * width * left);
        return d.c - std::sqrt((1 - u) * width * (d.c - d.b));
    }
    }
    return d.a;
}

}  // namespace

std::string DistributionText(const Distribution& d) {
    const std::string a = calc::ShortestText(d.a), b = calc::ShortestText(d.b);
    switch (d.kind) {
    case DistributionKind::Uniform: return "uniform:" + a + ":" + b;
    case DistributionKind::Normal: return "normal:" + a + ":" + b;
    case DistributionKind::Triangular: return "triangular:" + a + ":" + b + ":" + calc::ShortestText(d.c);
    }
    return {};
}

std::size_t NumberCount(DistributionKind form) { return form == DistributionKind::Triangular ? 3 : 2; }

calc::Result<Distribution, DistributionProblem> ParseDistribution(std::string_view text) {
    using Kind = DistributionProblem::Kind;
    const std::vector<std::string_view> parts = Split(text);
    Distribution d;
    if (parts[0] == "uniform") {
        d.kind = DistributionKind::Uniform;
    } else if (parts[0] == "normal") {
        d.kind = DistributionKind::Normal;
    } else if (parts[0] == "triangular") {
        d.kind = DistributionKind::Triangular;
    } else {
        return DistributionProblem{Kind::UnknownForm, {}, {}};
    }
    const std::size_t count = NumberCount(d.kind);
    // The form's name is one part itself, so "normal:1:2" must split into three.
    if (parts.size() != count + 1) return DistributionProblem{Kind::WrongCount, d.kind, {}};
    // The two-number forms fill only a and b; c keeps its 0.
    double* values[] = {&d.a, &d.b, &d.c};
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<double> v = Number(parts[i + 1]);
        if (!v) return DistributionProblem{Kind::NotANumber, d.kind, std::string(parts[i + 1])};
        // Draws, their differences and statistics, and 1000 x a loading stay finite.
        if (std::fabs(*v) > kLargestParameter)
            return DistributionProblem{Kind::TooLarge, d.kind, std::string(parts[i + 1])};
        *values[i] = *v;
    }
    // Equal ends pass: "uniform:2:2" is valid and gives 2 for every share.
    switch (d.kind) {
    case DistributionKind::Uniform:
        if (d.a > d.b) return DistributionProblem{Kind::LowAboveHigh, d.kind, {}};
        break;
    case DistributionKind::Normal:
        if (d.b < 0) return DistributionProblem{Kind::NegativeSd, d.kind, {}};
        // Draws at or below zero are drawn again: the mean must leave most of them above.
        if (!(d.a > 0)) return DistributionProblem{Kind::MeanNotPositive, d.kind, {}};
        break;
    case DistributionKind::Triangular:
        if (d.a > d.c) return DistributionProblem{Kind::LowAboveHigh, d.kind, {}};
        if (d.b < d.a || d.b > d.c) return DistributionProblem{Kind::ModeOutside, d.kind, {}};
        break;
    }
    return d;
}

std::mt19937_64 SampleGenerator(std::uint64_t seed, std::uint64_t sample) {
    // seed_seq keeps 32 bits of each value, so both numbers go in as halves: seed 1, sample 2
    // becomes 1, 0, 2, 0. Changing the order of the halves would change the draws of existing
    // seeds.
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                      static_cast<std::uint32_t>(sample), static_cast<std::uint32_t>(sample >> 32)};
    return std::mt19937_64(seq);
}

double UniformShare(std::mt19937_64& generator) {
    // The middle of one of 2^53 equal cells: never 0, never 1.
    return (static_cast<double>(generator() >> 11) + 0.5) * 0x1p-53;
}

// Each try takes one output of the generator, so a redraw shifts what later draws from the same
// generator get. The count is added to redraws, not reset. A parsed normal has a positive mean, so
// at least about half of the tries succeed.
double Draw(const Distribution& d, std::mt19937_64& generator, std::uint64_t& redraws) {
    for (;;) {
        const double value = Quantile(d, UniformShare(generator));
        if (d.kind != DistributionKind::Normal || value > 0) return value;
        ++redraws;
    }
}

double HighestDraw(const Distribution& d) { return Quantile(d, 1 - 0x1p-53); }

double Percentile(const Distribution& d, double p) {
    if (d.kind == DistributionKind::Normal && d.b > 0) {
        // The share of the normal at or below zero is never drawn.
        const double below = calc::NormalCdf(-d.a / d.b);
        // Maps p onto the shares above zero. For mean 1 and sd 1, below is about 0.159, so p = 0.5
        // becomes 0.579 and gives about 1.2, not the mean. An sd of 0 skips this, as it would
        // divide by zero.
        return Quantile(d, below + p * (1 - below));
    }
    return Quantile(d, p);
}

}  // namespace design
