#pragma once
// The density written out literally, every factor computed on each call: the
// baseline the program's own evaluation is measured against.

#include <cmath>

#include "calc/extmath.h"

namespace bench {

inline double LiteralDensity(double x, double med, double sig) {
    double c = static_cast<double>(1.0L / std::sqrt(6.2832L));
    c = static_cast<double>(c / std::log(static_cast<long double>(sig)));
    c = static_cast<double>(c / static_cast<long double>(x));
    const long double q = std::log(static_cast<long double>(x) / med);
    const long double t =
        (q * q * -1.0L) / (std::log(static_cast<long double>(sig)) * std::log(static_cast<long double>(sig)) * 2.0L);
    return static_cast<double>(std::exp(t) * c);
}

// The essential operations of one evaluation, no more: one logarithm, one
// exponential and the divisions and products that depend on x.
inline long double DensityFloor(double x, long double c, long double med, long double denom) {
    const long double q = calc::Ln(x / med);
    return std::exp(q * q / denom) * (c / x);
}

}  // namespace bench
