#pragma once
// The standard normal's shares on the probit scale, in extended precision,
// for the dusts that are log-normal in part or piece by piece: the share
// between two z values is taken from the tail it lies in, so that a share far
// out keeps its digits.

#include <cmath>

#include "calc/physics.h"

namespace calc {

inline constexpr long double kSqrtHalf = 0.707106781186547524400844362104849039L;
inline constexpr long double kOneOverSqrt2Pi = 0.398942280401432677939946059934381868L;

// Phi(zb) - Phi(za), za < zb; za may be -infinity (a diameter of 0).
template <bool Checked>
long double NormalShare(long double za, long double zb) {
    long double share;
    if (za >= 0)
        share = 0.5L * (std::erfc(za * kSqrtHalf) - std::erfc(zb * kSqrtHalf));
    else if (za == -HUGE_VALL)
        share = 0.5L * std::erfc(-zb * kSqrtHalf);
    else
        share = 0.5L * (std::erfc(-zb * kSqrtHalf) - std::erfc(-za * kSqrtHalf));
    Tested<Checked>(share);
    return share;
}

// 1 - Phi(z).
inline long double NormalBeyond(long double z) { return 0.5L * std::erfc(z * kSqrtHalf); }

// The standard normal density.
inline long double NormalDensity(long double z) { return kOneOverSqrt2Pi * std::exp(-z * z / 2); }

}  // namespace calc
