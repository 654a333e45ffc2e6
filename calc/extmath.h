#pragma once
// The natural logarithm in extended precision, as the C library's logl
// computes it, without the library's checks for the arguments it cannot take
// (those still go to logl, which raises their faults).

#include <cmath>

namespace calc {

inline long double Ln(long double x) {
    // Zero, negatives and NaN go to the library for their faults; infinity
    // gives infinity either way.
    if (!(x > 0.0L)) return std::log(x);
    long double r;
    const long double xm1 = x - 1.0L;
    // Near 1 the logarithm is taken of x - 1, which keeps its small digits.
    if (std::fabs(xm1) > 0.29)
        asm("fldln2\n\tfxch\n\tfyl2x" : "=t"(r) : "0"(x));
    else
        asm("fldln2\n\tfxch\n\tfyl2xp1" : "=t"(r) : "0"(xm1));
    return r;
}

// Rounds to double precision and keeps the value on the x87 unit: a store
// and a load of the unit's own, which cost far less than handing the double
// over to SSE registers and back. The flags are those of the conversion.
inline long double RoundToDouble(long double x) {
    double d;
    long double r;
    asm("fstpl %0" : "=m"(d) : "t"(x) : "st");
    asm("fldl %1" : "=t"(r) : "m"(d));
    return r;
}

}  // namespace calc
