#pragma once
// The physics of a run beyond the window's own model, as esp-batch can give
// it: a dust known by the share of its particles between two diameters, and a
// precipitator known by the penetration of a size through it. The window's
// model (a log-normal dust, one field, the slip term below 2 µm) is the
// plain case and runs through the sweep of calc/sweep.h, digit for digit;
// anything else runs through calc/modelrun.h on these two interfaces, so a
// new dust or field model is one file that implements one of them.
//
// Each model writes its arithmetic once, as a template on whether the
// floating-point flags are tested after each step (Tested<Checked>): the
// untested instance runs a block of steps and the flags are read once at its
// end; a block that shows a fault is run again tested, which finds the first
// fault in evaluation order, as the log-normal's evaluation does.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calcstate.h"
#include "calc/fpfault.h"

namespace calc {

template <bool Checked>
inline void Tested(long double& v) {
    if constexpr (Checked) fpu::Check(v);
}

// A dust: the share of its particles between two diameters.
class Dust {
public:
    virtual ~Dust() = default;
    // The share between a and b (µm, 0 <= a < b). Tested: a fault raises
    // FpFault at the operation that makes it.
    virtual double Share(double a, double b) const = 0;
    // The same with no flag tested after its steps.
    virtual double ShareUntested(double a, double b) const = 0;
    // The density at d, 1/µm (the table's f), tested.
    virtual double Density(double d) const = 0;
    // The share beyond d: what a sum that stops at d leaves out.
    virtual long double Beyond(long double d) const = 0;
    // The share it describes over all diameters: 1, but for the window's
    // log-normal, whose density divides by sqrt(6.2832).
    virtual long double Described() const { return 1; }
};

// Share and ShareUntested from one template, Derived::ShareOf<Checked>(a, b).
template <class Derived>
class DustOf : public Dust {
public:
    double Share(double a, double b) const final {
        return static_cast<const Derived&>(*this).template ShareOf<true>(a, b);
    }
    double ShareUntested(double a, double b) const final {
        return static_cast<const Derived&>(*this).template ShareOf<false>(a, b);
    }
};

// A precipitator: the share of each size that passes it.
class Precipitator {
public:
    virtual ~Precipitator() = default;
    // The fields in series, at least one.
    virtual std::size_t Fields() const = 0;
    // The penetration of particles of diameter d (µm) through the unit;
    // `after`, when given, receives the penetration after each field
    // (Fields() values; the last is the unit's). Tested.
    virtual double Penetration(double d, double* after) const = 0;
    virtual double PenetrationUntested(double d, double* after) const = 0;
    // The drift velocity at d in the first field, m/s (the table's W); a
    // model that charges particles along the unit gives it at the outlet.
    virtual double Drift(double d) const = 0;
    // The charge of a particle of diameter d (µm) at the outlet, elementary
    // charges; nullopt for a model that gives charge no time.
    virtual std::optional<double> OutletCharge(double) const { return std::nullopt; }
    // That charge as a share of the field saturation charge of the last field.
    virtual std::optional<double> SaturationShare(double) const { return std::nullopt; }
};

template <class Derived>
class PrecipitatorOf : public Precipitator {
public:
    double Penetration(double d, double* after) const final {
        return static_cast<const Derived&>(*this).template PenetrationOf<true>(d, after);
    }
    double PenetrationUntested(double d, double* after) const final {
        return static_cast<const Derived&>(*this).template PenetrationOf<false>(d, after);
    }
};

// What a dust's parts must be: each is read as a double.
enum class PartRule : std::uint8_t {
    Positive,  // above 0
    Share,     // from 0 to 1
    AboveOne,  // above 1 (a geometric standard deviation)
};

struct DustPart {
    std::string_view name;  // as --vary names it after the kind: rosin-rammler-n
    PartRule rule;
};

// The dusts a run can be given, by the name of --dust.
enum class DustKind : std::uint8_t { LogNormal, RosinRammler, Bimodal, Measured };

struct DustKindInfo {
    DustKind kind;
    std::string_view name;
    std::span<const DustPart> parts;  // the numbers after the name, separated by ':'
};

std::span<const DustKindInfo> DustKinds();
const DustKindInfo* FindDustKind(std::string_view name);
const DustKindInfo& DustKindInfoOf(DustKind kind);

// A lab's points for the measured dust: diameter (µm) and the share finer,
// as fractions strictly between 0 and 1, the diameters rising.
struct MeasuredPoint {
    double d = 0, share = 0;
};

struct DustChoice {
    DustKind kind = DustKind::LogNormal;
    std::vector<double> parts;                                 // the kind's numbers, in order
    std::vector<std::string> partTexts;                        // as given
    std::shared_ptr<const std::vector<MeasuredPoint>> points;  // the measured dust's
    // The text that names the dust for kept dusts and reports: the kind and
    // its part texts, "rosin-rammler:12:1.1".
    std::string Text() const;
};

struct FieldChoice {
    double length = 0;  // active length, m
    double field = 0;   // field strength, kV/m
    std::string lengthText, fieldText;
};

// None: no slip correction at all (C = 1).
enum class SlipKind : std::uint8_t { Window, Cunningham, None };

// The mean free path of air at 20 °C and 1 atm, µm.
inline constexpr double kAirMeanFreePath = 0.0665;

// How a particle is charged: at once to the window's saturation charge, or
// along the unit by field charging, diffusion charging or both (calc/charging.cpp).
enum class ChargingKind : std::uint8_t { Window, Field, Diffusion, FieldDiffusion };

// The physical constants of charging, SI.
inline constexpr long double kElementaryCharge = 1.602176634e-19L;  // C
inline constexpr long double kEpsilon0 = 8.8541878128e-12L;         // F/m
inline constexpr long double kBoltzmann = 1.380649e-23L;            // J/K
inline constexpr long double kPi = 3.14159265358979323846264338327950288L;
inline constexpr long double kCoulomb = 1.0L / (4.0L * kPi * kEpsilon0);  // K_E, m/F
inline constexpr double kAbsoluteZero = -273.15;                          // °C

// A model of the unit: its dust and its precipitator. The default value is
// the window's own model; a run, a solve, a converge, a study and a Monte
// Carlo are each handed the model they compute.
struct Model {
    // The fields in the gas's order; none: one field of the boxes' length
    // and field strength.
    std::vector<FieldChoice> fields;
    double sneakage = 0;  // share of the gas that passes each field uncollected
    double rapping = 0;   // share of the last field's catch re-entrained
    DustChoice dust;
    SlipKind slip = SlipKind::Window;
    double lambda = kAirMeanFreePath;  // mean free path of the Cunningham factor, µm
    // The texts as given, for reports and reproduction.
    std::string fieldsText, sneakageText = "0", rappingText = "0", slipText = "window";

    // The gas and the charging of its particles. A text left empty was not
    // given; the value then is the default, and outputs that list the model's
    // texts leave it out, as they did before these existed.
    double gasTemperature = 20;    // °C
    double gasPressure = 101.325;  // kPa
    ChargingKind charging = ChargingKind::Window;
    double permittivity = 4;             // relative, of the particles
    double ionMobility = 2.2e-4;         // Z0 at 20 °C and 101.325 kPa, m²/(V s)
    std::vector<double> ionDensity;      // 1/m³: one for every field, or one a field
    std::vector<double> currentDensity;  // mA/m², the same
    double velocitySd = 0;               // relative standard deviation of the streamtubes' velocity
    double particleDensity = 2200;       // kg/m³, for the aerodynamic diameter
    int streamtubes = 10;                // the quadrature's nodes over an uneven flow
    std::string gasTemperatureText, gasPressureText, chargingText, permittivityText, ionMobilityText, ionDensityText,
        currentDensityText, velocitySdText, particleDensityText;

    // The window's model: runs through the window's sweep.
    bool Plain() const;
    // Whether a text of the gas or the charging was given.
    bool GasOrChargingGiven() const;
    // The gas's absolute temperature, K.
    long double GasKelvin() const;
    // The mean free path of the Cunningham factor, µm: the one --slip names,
    // else air's at the gas's temperature and pressure.
    long double MeanFreePath() const;
    // The number of fields of the unit.
    std::size_t FieldCount() const { return fields.empty() ? 1 : fields.size(); }
};

// The mean free path of air at T (°C) and P (kPa), µm:
// 0.0665 (T_K/293.15)² ((293.15 + 110.4)/(T_K + 110.4)) (101.325/P).
long double AirMeanFreePath(double celsius, double kilopascal);
// Air's viscosity at T (°C), Pa s (Sutherland):
// 1.716e-5 (T_K/273.15)^1.5 (273.15 + 110.4)/(T_K + 110.4).
long double AirViscosity(double celsius);

// The dust of the choice with the run's inputs: the log-normal reads the
// median, sigma, step and tolerance of s; the others only their parts.
std::unique_ptr<Dust> MakeDust(const DustChoice& choice, const CalcState& s);
// The precipitator of the choice with the run's inputs (viscosity, spacing,
// gas velocity, Kw; the length and field when the choice gives no fields).
std::unique_ptr<Precipitator> MakePrecipitator(const Model& choice, const CalcState& s);

// The diameter with half the described dust below it, found on the dust's
// Beyond; NaN when the dust gives no such diameter.
long double MedianOf(const Dust& dust);

// Each model's own file makes it.
std::unique_ptr<Dust> MakeLogNormalDust(const CalcState& s);
std::unique_ptr<Dust> MakeRosinRammlerDust(double size, double spread);
std::unique_ptr<Dust> MakeBimodalDust(double weight, double med1, double sig1, double med2, double sig2);
std::unique_ptr<Dust> MakeMeasuredDust(std::shared_ptr<const std::vector<MeasuredPoint>> points);
std::unique_ptr<Precipitator> MakeFieldsInSeries(const Model& choice, const CalcState& s);
std::unique_ptr<Precipitator> MakeChargedFields(const Model& choice, const CalcState& s);

// The Cunningham slip factor at d with mean free path lambda (both µm):
// 1 + (2 lambda / d) (1.257 + 0.4 exp(-0.55 d / lambda)).
long double CunninghamFactor(long double d, long double lambda);

// The window's own model: one log-normal dust, one field of the boxes'
// length and strength, the slip term below 2 µm.
const Model& WindowModel();

}  // namespace calc
