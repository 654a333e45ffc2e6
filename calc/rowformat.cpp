/*
 * Computes the gauge's percentage in extended precision, either testing each operation or
 * discarding its flags.
 */
#include "calc/rowformat.h"

#include <cmath>

#include "calc/fpfault.h"
#include "calc/numtext.h"

namespace calc {

std::int32_t GaugePercent(double d, double dmax, GaugeRange range) {
    if (range == GaugeRange::Faults) {
        long double q = static_cast<long double>(d) / dmax;
        fpu::Check(q);
        q = q * 100.0L;
        fpu::Check(q);
        return Low32(RoundToInt64(q));
    }
    const long double q = static_cast<long double>(d) / dmax * 100.0L;
    // A dmax of 0 gives an infinity or NaN, which has no integer to round to.
    const std::int32_t percent = std::isfinite(q) ? Low32(RoundToInt64(q)) : 0;
    fpu::Clear();
    return percent;
}

}  // namespace calc
