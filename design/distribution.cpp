#include "design/distribution.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "calc/normal.h"

namespace design {

namespace {

std::optional<double> Number(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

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
        if (u * width < left) return d.a + std::sqrt(u * width * left);
        return d.c - std::sqrt((1 - u) * width * (d.c - d.b));
    }
    }
    return d.a;
}

}  // namespace

std::optional<Distribution> ParseDistribution(std::string_view text, std::string& error) {
    const std::vector<std::string_view> parts = Split(text);
    Distribution d;
    std::size_t count = 0;
    const char* form = nullptr;
    if (parts[0] == "uniform") {
        d.kind = DistributionKind::Uniform, count = 2, form = "uniform:LOW:HIGH";
    } else if (parts[0] == "normal") {
        d.kind = DistributionKind::Normal, count = 2, form = "normal:MEAN:SD";
    } else if (parts[0] == "triangular") {
        d.kind = DistributionKind::Triangular, count = 3, form = "triangular:LOW:MODE:HIGH";
    } else {
        error = "a distribution uniform:LOW:HIGH, normal:MEAN:SD or triangular:LOW:MODE:HIGH";
        return std::nullopt;
    }
    if (parts.size() != count + 1) {
        error = std::string(form) + ", " + std::to_string(count) + " numbers after the name";
        return std::nullopt;
    }
    double* values[] = {&d.a, &d.b, &d.c};
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<double> v = Number(parts[i + 1]);
        if (!v) {
            error = std::string(form) + " with numbers such as 0.5 or 1e-3, not '" + std::string(parts[i + 1]) + "'";
            return std::nullopt;
        }
        // Draws, their differences and statistics, and 1000 x a loading stay finite.
        if (std::fabs(*v) > kLargestParameter) {
            error = std::string(form) + " with numbers of at most 1e300 in size ('" + std::string(parts[i + 1]) +
                    "' is larger)";
            return std::nullopt;
        }
        *values[i] = *v;
    }
    switch (d.kind) {
    case DistributionKind::Uniform:
        if (d.a > d.b) error = "uniform:LOW:HIGH with LOW at most HIGH";
        break;
    case DistributionKind::Normal:
        if (d.b < 0) error = "normal:MEAN:SD with an SD of 0 or more";
        // Draws at or below zero are drawn again: the mean must leave most of them above.
        else if (!(d.a > 0))
            error = "normal:MEAN:SD with a MEAN above 0 (draws at or below 0 are drawn again)";
        break;
    case DistributionKind::Triangular:
        if (d.a > d.c)
            error = "triangular:LOW:MODE:HIGH with LOW at most HIGH";
        else if (d.b < d.a || d.b > d.c)
            error = "triangular:LOW:MODE:HIGH with MODE between LOW and HIGH";
        break;
    }
    if (!error.empty()) return std::nullopt;
    return d;
}

std::mt19937_64 SampleGenerator(std::uint64_t seed, std::uint64_t sample) {
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                      static_cast<std::uint32_t>(sample), static_cast<std::uint32_t>(sample >> 32)};
    return std::mt19937_64(seq);
}

double UniformShare(std::mt19937_64& generator) {
    // The middle of one of 2^53 equal cells: never 0, never 1.
    return (static_cast<double>(generator() >> 11) + 0.5) * 0x1p-53;
}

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
        return Quantile(d, below + p * (1 - below));
    }
    return Quantile(d, p);
}

}  // namespace design
