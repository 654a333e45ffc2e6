/*
 * Keeps the table of dust kinds, turns a Model's choices into the Dust and Precipitator a run
 * computes with, and holds the formulas for air and slip. The two lookups search the table by name
 * and by kind. MakeDust hands a choice's parts on by position, so their order has to follow the
 * table's. Plain decides in RunCalculation whether the window's sweep or RunModel does the work.
 */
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
    // Only a kind without an entry gets here; the log-normal is the fallback because it stands
    // first in the table.
    return kDustKinds[0];
}

std::string DustChoice::Text() const {
    std::string text(DustKindInfoOf(kind).name);
    for (const std::string& part : partTexts) text += ":" + part;
    return text;
}

// Compares values, not texts, so a sneakage typed as "0.0" still counts as plain, while a list of
// even one field does not.
bool Model::Plain() const {
    return fields.empty() && sneakage == 0 && rapping == 0 && dust.kind == DustKind::LogNormal &&
           slip == SlipKind::Window && charging == ChargingKind::Window && velocitySd == 0;
}

bool Model::GasOrChargingGiven() const {
    return !gasTemperatureText.empty() || !gasPressureText.empty() || !chargingText.empty() ||
           !permittivityText.empty() || !ionMobilityText.empty() || !ionDensityText.empty() ||
           !currentDensityText.empty() || !velocitySdText.empty() || !particleDensityText.empty();
}

long double Model::GasKelvin() const { return static_cast<long double>(gasTemperature) + 273.15L; }

long double Model::MeanFreePath() const {
    if (slip == SlipKind::Cunningham && slipText != "cunningham") return lambda;  // --slip cunningham:LAMBDA
    // Air's at 20 °C and 1 atm is the constant itself, to the bit, when no gas is given.
    if (gasTemperatureText.empty() && gasPressureText.empty()) return kAirMeanFreePath;
    // With only one of the two texts given, the other quantity keeps its default of 20 °C or
    // 101.325 kPa.
    return AirMeanFreePath(gasTemperature, gasPressure);
}

long double AirMeanFreePath(double celsius, double kilopascal) {
    const long double t = static_cast<long double>(celsius) + 273.15L;
    const long double r = t / 293.15L;
    // At 20 °C and 101.325 kPa each ratio is 1 and the result is 0.0665; doubling the pressure
    // halves it to 0.03325.
    return 0.0665L * r * r * ((293.15L + 110.4L) / (t + 110.4L)) * (101.325L / kilopascal);
}

long double AirViscosity(double celsius) {
    const long double t = static_cast<long double>(celsius) + 273.15L;
    const long double r = t / 273.15L;
    return 1.716e-5L * r * std::sqrt(r) * ((273.15L + 110.4L) / (t + 110.4L));
}

std::unique_ptr<Dust> MakeDust(const DustChoice& choice, const CalcState& s) {
    // The accesses through at() throw std::out_of_range when the choice holds fewer parts than its
    // kind needs.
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
    // An uneven flow goes to the charged model even when the charging is the window's.
    if (choice.charging != ChargingKind::Window || choice.velocitySd > 0) return MakeChargedFields(choice, s);
    return MakeFieldsInSeries(choice, s);
}

long double CunninghamFactor(long double d, long double lambda) {
    return 1.0L + 2.0L * lambda / d * (1.257L + 0.4L * std::exp(-0.55L * d / lambda));
}

long double MedianOf(const Dust& dust) {
    const long double half = dust.Described() / 2;
    long double lo = 1e-12L, hi = 1e12L;
    // Written as negations so that a NaN from Beyond also ends here; past this line the median
    // lies between lo and hi.
    if (!(dust.Beyond(lo) > half) || !(dust.Beyond(hi) < half)) return std::numeric_limits<long double>::quiet_NaN();
    // Bisection on ln d: Beyond falls as d grows.
    for (int i = 0; i < 200 && hi / lo > 1 + 1e-15L; ++i) {
        // The geometric mean halves the interval in ln d: the first mid is sqrt(1e-12 * 1e12) = 1,
        // and some 56 halvings reach the tolerance, well inside the cap of 200.
        const long double mid = std::sqrt(lo * hi);
        if (dust.Beyond(mid) > half)
            lo = mid;
        else
            hi = mid;
    }
    // Flags raised by the search would otherwise be taken for a fault of the next tested step.
    fpu::Clear();
    return std::sqrt(lo * hi);
}

const Model& WindowModel() {
    static const Model window;
    return window;
}

}  // namespace calc
