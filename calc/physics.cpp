#include "calc/physics.h"

#include <cmath>
#include <limits>

namespace calc {

namespace {

constexpr DustPart kRosinRammlerParts[] = {{"d", PartRule::Positive}, {"n", PartRule::Positive}};
constexpr DustPart kBimodalParts[] = {{"w", PartRule::Share},
                                      {"median1", PartRule::Positive},
                                      {"sigma1", PartRule::AboveOne},
                                      {"median2", PartRule::Positive},
                                      {"sigma2", PartRule::AboveOne}};

constexpr DustKindInfo kDustKinds[] = {
    {DustKind::LogNormal, "log-normal", {}},
    {DustKind::RosinRammler, "rosin-rammler", kRosinRammlerParts},
    {DustKind::Bimodal, "bimodal", kBimodalParts},
    {DustKind::Measured, "measured", {}},
};

}  // namespace

std::span<const DustKindInfo> DustKinds() { return kDustKinds; }

const DustKindInfo* FindDustKind(std::string_view name) {
    for (const DustKindInfo& k : kDustKinds)
        if (k.name == name) return &k;
    return nullptr;
}

const DustKindInfo& DustKindInfoOf(DustKind kind) {
    for (const DustKindInfo& k : kDustKinds)
        if (k.kind == kind) return k;
    return kDustKinds[0];
}

std::string DustChoice::Text() const {
    std::string text(DustKindInfoOf(kind).name);
    for (const std::string& part : partTexts) text += ":" + part;
    return text;
}

bool Model::Plain() const {
    return fields.empty() && sneakage == 0 && rapping == 0 && dust.kind == DustKind::LogNormal &&
           slip == SlipKind::Window;
}

std::unique_ptr<Dust> MakeDust(const DustChoice& choice, const CalcState& s) {
    const std::vector<double>& p = choice.parts;
    switch (choice.kind) {
    case DustKind::LogNormal: return MakeLogNormalDust(s);
    case DustKind::RosinRammler: return MakeRosinRammlerDust(p.at(0), p.at(1));
    case DustKind::Bimodal: return MakeBimodalDust(p.at(0), p.at(1), p.at(2), p.at(3), p.at(4));
    case DustKind::Measured: return MakeMeasuredDust(choice.points);
    }
    return MakeLogNormalDust(s);
}

std::unique_ptr<Precipitator> MakePrecipitator(const Model& choice, const CalcState& s) {
    return MakeFieldsInSeries(choice, s);
}

long double CunninghamFactor(long double d, long double lambda) {
    return 1.0L + 2.0L * lambda / d * (1.257L + 0.4L * std::exp(-0.55L * d / lambda));
}

long double MedianOf(const Dust& dust) {
    const long double half = dust.Described() / 2;
    long double lo = 1e-12L, hi = 1e12L;
    if (!(dust.Beyond(lo) > half) || !(dust.Beyond(hi) < half)) return std::numeric_limits<long double>::quiet_NaN();
    // Bisection on ln d: Beyond falls as d grows.
    for (int i = 0; i < 200 && hi / lo > 1 + 1e-15L; ++i) {
        const long double mid = std::sqrt(lo * hi);
        if (dust.Beyond(mid) > half)
            lo = mid;
        else
            hi = mid;
    }
    fpu::Clear();
    return std::sqrt(lo * hi);
}

const Model& WindowModel() {
    static const Model window;
    return window;
}

}  // namespace calc
