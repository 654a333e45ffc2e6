#include "calc/normal.h"

#include <cmath>
#include <limits>

namespace calc {

namespace {

constexpr long double kSqrt2 = 1.414213562373095048801688724209698079L;
constexpr long double kSqrt2Pi = 2.506628274631000502415765284811045253L;

// Acklam's rational approximation, good to about 1e-9 relative, for p <= 0.5.
long double RoughLowerQuantile(long double p) {
    constexpr long double a[] = {-3.969683028665376e+01L, 2.209460984245205e+02L,  -2.759285104469687e+02L,
                                 1.383577518672690e+02L,  -3.066479806614716e+01L, 2.506628277459239e+00L};
    constexpr long double b[] = {-5.447609879822406e+01L, 1.615858368580409e+02L, -1.556989798598866e+02L,
                                 6.680131188771972e+01L, -1.328068155288572e+01L};
    constexpr long double c[] = {-7.784894002430293e-03L, -3.223964580411365e-01L, -2.400758277161838e+00L,
                                 -2.549732539343734e+00L, 4.374664141464968e+00L,  2.938163982698783e+00L};
    constexpr long double d[] = {7.784695709041462e-03L, 3.224671290700398e-01L, 2.445134137142996e+00L,
                                 3.754408661907416e+00L};
    if (p < 0.02425L) {
        const long double q = std::sqrt(-2.0L * std::log(p));
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0L);
    }
    const long double q = p - 0.5L;
    const long double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0L);
}

// The lower half only: there erfc's argument is positive and the share below
// z keeps its relative precision however small it is.
long double LowerQuantile(long double p) {
    long double x = RoughLowerQuantile(p);
    // Halley steps on Phi(x) - p: one takes Acklam's 1e-9 to the limit of
    // extended precision; the second mends what the first's rounding left.
    for (int i = 0; i < 2; ++i) {
        const long double e = 0.5L * std::erfc(-x / kSqrt2) - p;
        const long double u = e * kSqrt2Pi * std::exp(x * x / 2.0L);
        x -= u / (1.0L + x * u / 2.0L);
    }
    return x;
}

}  // namespace

double NormalCdf(double z) { return static_cast<double>(0.5L * std::erfc(-static_cast<long double>(z) / kSqrt2)); }

double NormalQuantile(double p) {
    if (!(p >= 0.0 && p <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
    if (p == 0.0) return -std::numeric_limits<double>::infinity();
    if (p == 1.0) return std::numeric_limits<double>::infinity();
    // 1 - p is exact for p of one half or more.
    if (p > 0.5) return static_cast<double>(-LowerQuantile(1.0L - p));
    return static_cast<double>(LowerQuantile(p));
}

}  // namespace calc
