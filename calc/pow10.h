#pragma once
// Powers of ten held in extended precision, and the scaling of a value by
// 10^k in the three factors 10^(n mod 32), 10^(32 ((n div 32) mod 16)),
// 10^(512 (n div 512)), n = |k|: the value is multiplied for k > 0 and divided
// for k < 0, one extended rounding per factor.

#include <cstdint>

namespace calc {

// |k| must be below 5120.
long double ScalePow10(long double value, std::int32_t k);

}  // namespace calc
