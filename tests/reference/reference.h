#pragma once
// The total efficiency of a design computed another way than the sweep does:
// the integrals over the diameter taken in u = ln d by adaptive Gauss-Kronrod
// quadrature in extended precision, the penetration integrated directly (not
// as 1 - efficiency), so that a total near 1 is known to a small share of what
// escapes. The tests measure the program against it; it reads nothing of the
// program.
//
// The dust and the precipitator, in the window's units:
//   f(d)   = exp(-ln(d/median)^2 / (2 ln(sigma)^2)) / (sqrt(6.2832) ln(sigma) d)
//   W(d)   = 1.18e-11 (1000 E)^2 1e-6 d / 2 / (1e-5 viscosity) kw, times
//            (0.2/d + 1) for d <= 2 (m/s; d in micrometres)
//   eta(d) = 1 - exp(-W(d) length / (spacing gasVelocity))
// and the total is the integral of eta f over all diameters. The constant
// 6.2832 in place of 2 pi makes the density's own integral a little less
// than 1 (DescribedShare).

#include <functional>

namespace reference {

struct ReferenceDesign {
    long double median;       // µm
    long double sigma;        // geometric standard deviation, > 1
    long double viscosity;    // 1e-5 Pa s
    long double length;       // m
    long double spacing;      // m
    long double field;        // kV/m
    long double gasVelocity;  // m/s
    long double kw;
};

// The integral of f over [a, b] by adaptive Gauss-Kronrod (7 and 15 points):
// the interval is first cut into `pieces` equal pieces, then the piece with the
// largest error estimate |K15 - G7| is halved until the estimates add up to
// at most rel times the integral. Throws std::runtime_error when it cannot.
long double Integrate(const std::function<long double(long double)>& f, long double a, long double b, long double rel,
                      int pieces = 1);

// The relative accuracy the integrals below are taken to.
inline constexpr long double kReferenceAccuracy = 1e-14L;

// The density's integral over all diameters: sqrt(2 pi / 6.2832) = 1 - 1.17e-6.
long double DescribedShare(const ReferenceDesign& d);

// The share of the dust that escapes: the integral of exp(-W L / (H VG)) f.
long double ReferencePenetration(const ReferenceDesign& d);

// DescribedShare - ReferencePenetration: the integral of eta f over all diameters.
long double ReferenceTotal(const ReferenceDesign& d);

// The integral of eta f from 0 to dmax.
long double ReferenceTotalTo(const ReferenceDesign& d, long double dmax);

// The length whose ReferenceTotal is targetTotal (0 < targetTotal <
// DescribedShare), by bisection.
long double ReferenceLengthFor(ReferenceDesign d, long double targetTotal);

}  // namespace reference
