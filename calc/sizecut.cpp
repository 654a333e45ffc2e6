#include "calc/sizecut.h"

#include <cmath>

namespace calc {

namespace {

// Geometric steps from a hundred-thousandth of the cut to the cut; below
// them the finest step's penetration is taken. A step of 1.5 % in diameter
// keeps the midpoint error of a smooth penetration below a millionth.
constexpr int kSteps = 800;
constexpr long double kFinest = 1e-5L;

}  // namespace

FinePart FinePartOf(const Dust& dust, const Precipitator& unit, long double d) {
    FinePart part;
    const long double described = dust.Described();
    const long double lo = d * kFinest;
    const long double ratio = std::pow(1.0L / kFinest, 1.0L / kSteps);
    long double a = lo;
    // A dust's tail may underflow on the way, which faults nothing of the unit's.
    long double beyondA = dust.Beyond(lo);
    fpu::Clear();
    const long double first = described - beyondA;
    part.inlet = first;
    part.passed = first * unit.Penetration(static_cast<double>(lo), nullptr);
    for (int i = 0; i < kSteps; ++i) {
        const long double b = i + 1 == kSteps ? d : a * ratio;
        const long double beyondB = dust.Beyond(b);
        fpu::Clear();
        const long double share = beyondA - beyondB;
        part.inlet += share;
        part.passed += share * unit.Penetration(static_cast<double>(std::sqrt(a * b)), nullptr);
        a = b;
        beyondA = beyondB;
    }
    part.inlet /= described;
    part.passed /= described;
    return part;
}

long double GeometricOf(long double aerodynamic, long double rho) { return aerodynamic / std::sqrt(rho / 1000.0L); }

}  // namespace calc
