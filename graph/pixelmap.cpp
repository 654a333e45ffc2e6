#include "graph/pixelmap.h"

#include <limits>
#include <type_traits>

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

namespace {

template <bool Checked>
inline void Step(long double& v) {
    if constexpr (Checked) calc::fpu::Check(v);
}

// (extent - 1) * value / maximum; the y axis counts it down from the bottom.
template <bool Checked>
long double MapX(std::int32_t width, double x, double xMax) {
    const long double span = static_cast<long double>(std::int64_t{width} - 1);
    long double v = span * static_cast<long double>(x);
    Step<Checked>(v);
    v = v / static_cast<long double>(xMax);
    Step<Checked>(v);
    return v;
}

template <bool Checked>
long double MapY(std::int32_t height, double y, double yMax) {
    long double v = MapX<Checked>(height, y, yMax);
    v = static_cast<long double>(std::int64_t{height} - 1) - v;
    Step<Checked>(v);
    return v;
}

// A draw maps a million points: the flags are tested once per point, and
// only a point that faulted is mapped again step by step to find its fault.
template <class Map>
std::int32_t Pixel(Map map) {
    long double v = map(std::false_type{});
    calc::fpu::Pin(v);
    if (calc::fpu::Status() & calc::fpu::kFaults) [[unlikely]] {
        calc::fpu::Clear();
        v = map(std::true_type{});
    }
    return RoundClamp32(v);
}

}  // namespace

std::int32_t PixelX(std::int32_t width, double x, double xMax) {
    return Pixel([&](auto checked) { return MapX<decltype(checked)::value>(width, x, xMax); });
}

std::int32_t PixelY(std::int32_t height, double y, double yMax) {
    return Pixel([&](auto checked) { return MapY<decltype(checked)::value>(height, y, yMax); });
}

}  // namespace graph
