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
    // The drift velocity at d in the first field, m/s (the table's W).
    virtual double Drift(double d) const = 0;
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

enum class SlipKind : std::uint8_t { Window, Cunningham };

// The mean free path of air at 20 °C and 1 atm, µm.
inline constexpr double kAirMeanFreePath = 0.0665;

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

    // The window's model: runs through the window's sweep.
    bool Plain() const;
};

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

// The Cunningham slip factor at d with mean free path lambda (both µm):
// 1 + (2 lambda / d) (1.257 + 0.4 exp(-0.55 d / lambda)).
long double CunninghamFactor(long double d, long double lambda);

// The window's own model: one log-normal dust, one field of the boxes'
// length and strength, the slip term below 2 µm.
const Model& WindowModel();

}  // namespace calc
