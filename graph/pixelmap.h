#pragma once
// Where a table value lands on the graph's bitmap. Free of widgets, so that
// the arithmetic can be tested and measured on its own.
//
// Each step is an extended-precision operation in the order written; a fault
// raises calc::FpFault, the first in that order.

#include <cstdint>

namespace graph {

// To nearest, ties to even, then brought into the 32-bit signed range, also
// from beyond the 64-bit range. A NaN raises the invalid-operation fault.
std::int32_t RoundClamp32(long double value);

// round((width - 1) * x / xMax)
std::int32_t PixelX(std::int32_t width, double x, double xMax);

// round((height - 1) - (height - 1) * y / yMax)
std::int32_t PixelY(std::int32_t height, double y, double yMax);

}  // namespace graph
