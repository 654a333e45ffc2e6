/*
 * Splits the exponent's magnitude into three table indexes, so a power in range costs at most
 * three multiplications or divisions and no loop.
 */
#include "calc/pow10.h"

namespace calc {
namespace {
// Decimal literals are rounded correctly to extended precision by the compiler.
constexpr long double kLow[32] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
                                  1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
                                  1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};
constexpr long double kMid[16] = {1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L, 1e192L, 1e224L,
                                  1e256L, 1e288L, 1e320L, 1e352L, 1e384L, 1e416L, 1e448L, 1e480L};
// The last index, 9, serves |k| from 4608 to 5119, which is where the caller's bound comes from.
constexpr long double kHigh[10] = {1e0L,    1e512L,  1e1024L, 1e1536L, 1e2048L,
                                   1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L};
}  // namespace

long double ScalePow10(long double value, std::int32_t k) {
    // For k = -1000, n is 1000 and the indexes are 8, 15 and 1: value is divided by 1e8, 1e480 and
    // 1e512.
    const std::int32_t n = k < 0 ? -k : k;
    const long double f1 = kLow[n % 32];
    const long double f2 = kMid[(n / 32) % 16];
    const long double f3 = kHigh[n / 512];
    if (k > 0) {
        // An index of 0 means a factor of 1, skipped here and below.
        if (n % 32) value *= f1;
        if ((n / 32) % 16) value *= f2;
        if (n / 512) value *= f3;
    } else if (k < 0) {
        // Dividing avoids negative powers of ten, which binary cannot hold exactly.
        if (n % 32) value /= f1;
        if ((n / 32) % 16) value /= f2;
        if (n / 512) value /= f3;
    }
    return value;
}

}  // namespace calc
