#include "graph/pixelmap.h"

#include <limits>

#include "calc/fpfault.h"
#include "calc/numtext.h"

namespace graph {

namespace {
constexpr long double kLowest = std::numeric_limits<std::int32_t>::min();
constexpr long double kHighest = std::numeric_limits<std::int32_t>::max();
}  // namespace

std::int32_t RoundClamp32(long double value) {
    // Clamping before rounding gives the same result for every ordered value,
    // and keeps a point far off the bitmap from faulting in the rounding.
    if (value <= kLowest) return std::numeric_limits<std::int32_t>::min();
    if (value >= kHighest) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(calc::RoundToInt64(value));
}

std::int32_t PixelX(std::int32_t width, double x, double xMax) {
    const long double span = static_cast<long double>(std::int64_t{width} - 1);
    long double v = span * static_cast<long double>(x);
    calc::fpu::Check(v);
    v = v / static_cast<long double>(xMax);
    calc::fpu::Check(v);
    return RoundClamp32(v);
}

std::int32_t PixelY(std::int32_t height, double y, double yMax) {
    const long double span = static_cast<long double>(std::int64_t{height} - 1);
    long double v = span * static_cast<long double>(y);
    calc::fpu::Check(v);
    v = v / static_cast<long double>(yMax);
    calc::fpu::Check(v);
    v = span - v;
    calc::fpu::Check(v);
    return RoundClamp32(v);
}

}  // namespace graph
