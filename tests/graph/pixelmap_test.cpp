/*
 * Checks how a real value becomes a 32-bit pixel coordinate, from the rounding helper up to the
 * mappings for the two axes. Three tables of cases drive it: plain rounding and clamping, the
 * pixels expected from PixelX and PixelY, and divisions that must throw. X is (extent - 1) * value
 * / max, and Y is the same distance taken off extent - 1, so row 0 is the top. Together the cases
 * hold one rule: a result too large for the integer clamps quietly, while a zero maximum or a NaN
 * raises calc::FpFault.
 */
#include "graph/pixelmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "calc/fpfault.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct RoundCase {
    const char* name;
    long double value;
    std::int32_t expected;
};
// GoogleTest finds this by argument-dependent lookup, so a failing case is reported by its name
// rather than as raw bytes.
void PrintTo(const RoundCase& c, std::ostream* out) { *out << c.name; }

class RoundClamp32Rounds : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundClamp32Rounds, ToNearestTiesToEvenWithinTheInt32Range) {
    EXPECT_EQ(graph::RoundClamp32(GetParam().value), GetParam().expected);
}

// 2.5000000000000001 differs from 2.5 only in extended precision; narrowed to a double it would be
// a tie and give 2. 2147483647.5 ties to 2147483648, one past the range, and clamps, while
// -2147483648.5 ties to the even -2147483648, which is kMin itself. A conversion that wrapped to
// 32 bits would turn 3000000000 into -1294967296 instead of kMax.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundClamp32Rounds,
    ::testing::Values(RoundCase{"TieDownToEven", 2.5L, 2}, RoundCase{"TieUpToEven", 3.5L, 4},
                      RoundCase{"NegativeTieToEven", -2.5L, -2}, RoundCase{"JustAboveTie", 2.5000000000000001L, 3},
                      RoundCase{"NegativeZero", -0.0L, 0}, RoundCase{"Int32Max", 2147483647.0L, kMax},
                      RoundCase{"Int32Min", -2147483648.0L, kMin},
                      RoundCase{"TieAboveInt32MaxClamps", 2147483647.5L, kMax},
                      RoundCase{"TieBelowInt32MinClamps", -2147483648.5L, kMin},
                      RoundCase{"BeyondInt32NotWrapped", 3000000000.0L, kMax},
                      RoundCase{"BeyondInt64Clamps", 1e30L, kMax}, RoundCase{"FarBelowInt64Clamps", -1e4000L, kMin},
                      RoundCase{"InfinityClamps", std::numeric_limits<long double>::infinity(), kMax},
                      RoundCase{"NegativeInfinityClamps", -std::numeric_limits<long double>::infinity(), kMin}),
    [](const auto& info) { return std::string(info.param.name); });

// NaN has no nearest integer and no side to clamp to, so it must throw; FAIL is reached only when
// the call returns normally.
TEST(RoundClamp32, NaNIsAnInvalidOperation) {
    try {
        graph::RoundClamp32(std::numeric_limits<long double>::quiet_NaN());
        FAIL() << "no fault";
    } catch (const calc::FpFault& fault) {
        EXPECT_EQ(fault.kind(), calc::FpKind::Invalid);
    }
}

enum class Axis { X, Y };

// The largest pixel on the bitmap is extent - 1, so the extents 101 and 51 used below give scales
// of 100 and 50 steps.
struct MapCase {
    const char* name;
    Axis axis;
    std::int32_t extent;  // width or height of the bitmap
    double value;
    double max;
    std::int32_t expected;
};
void PrintTo(const MapCase& c, std::ostream* out) { *out << c.name; }

class PixelMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(PixelMapping, GivesThePixelOfTheValue) {
    const MapCase& c = GetParam();
    const std::int32_t pixel =
        c.axis == Axis::X ? graph::PixelX(c.extent, c.value, c.max) : graph::PixelY(c.extent, c.value, c.max);
    EXPECT_EQ(pixel, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, PixelMapping,
                         ::testing::Values(MapCase{"XQuarter", Axis::X, 101, 1, 4, 25},
                                           MapCase{"XHalf", Axis::X, 101, 2, 4, 50},
                                           MapCase{"XTieDownToEven", Axis::X, 101, 0.5, 20, 2},
                                           MapCase{"XTieUpToEven", Axis::X, 101, 1.5, 20, 8},
                                           // 100 times the stored 0.1 keeps its excess over one tenth, so the
                                           // quotient lies just above 2.5.
                                           MapCase{"XOneTenthInExtended", Axis::X, 101, 0.1, 4, 3},
                                           MapCase{"XBeyondTheRightEdge", Axis::X, 101, 5, 4, 125},
                                           MapCase{"XNegativeMaximumMirrors", Axis::X, 101, 1, -4, -25},
                                           MapCase{"XBeyondInt32Clamps", Axis::X, 101, 3e7, 1, kMax},
                                           MapCase{"XBeyondInt64Clamps", Axis::X, 101, 1e30, 4, kMax},
                                           MapCase{"XFarNegativeClamps", Axis::X, 101, -1e300, 1, kMin},
                                           MapCase{"YZeroIsTheBottom", Axis::Y, 51, 0, 0.5, 50},
                                           MapCase{"YHalfway", Axis::Y, 51, 0.25, 0.5, 25},
                                           MapCase{"YMaximumIsTheTop", Axis::Y, 51, 0.5, 0.5, 0},
                                           // In doubles 50 - 2.5 would tie and round to 48; the extended
                                           // product keeps the stored 0.1's excess.
                                           MapCase{"YOneTenthInExtended", Axis::Y, 51, 0.1, 2, 47},
                                           MapCase{"YAboveTheTopIsNegative", Axis::Y, 51, 1, 0.5, -50},
                                           MapCase{"YFarAboveClamps", Axis::Y, 51, 1e30, 0.005, kMin},
                                           MapCase{"YFarBelowClamps", Axis::Y, 51, -1e30, 0.005, kMax}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    Axis axis;
    std::int32_t extent;
    double value;
    double max;
    calc::FpKind kind;
};
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class PixelMappingFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PixelMappingFault, RaisesTheDivisionsFault) {
    const FaultCase& c = GetParam();
    try {
        // The pixel is dropped because only the throw counts here.
        if (c.axis == Axis::X)
            graph::PixelX(c.extent, c.value, c.max);
        else
            graph::PixelY(c.extent, c.value, c.max);
        FAIL() << "no fault";
    } catch (const calc::FpFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind);
    }
    // Floating-point status flags are sticky, so one left set could be blamed on a later,
    // unrelated calculation.
    EXPECT_EQ(calc::fpu::Status() & calc::fpu::kFaults, 0) << "the flags are cleared with the report";
}

// A nonzero distance over zero is DivByZero whatever its sign, and 0 / 0 is Invalid.
// XOnePixelWideByZero pins the order of the operations: (1 - 1) * 5 is already 0 when the division
// comes, whereas dividing 5 by 0 first would give DivByZero.
INSTANTIATE_TEST_SUITE_P(Values, PixelMappingFault,
                         ::testing::Values(FaultCase{"XByZero", Axis::X, 101, 1, 0, calc::FpKind::DivByZero},
                                           FaultCase{"XNegativeByZero", Axis::X, 101, -1, 0, calc::FpKind::DivByZero},
                                           FaultCase{"XZeroByZero", Axis::X, 101, 0, 0, calc::FpKind::Invalid},
                                           FaultCase{"XOnePixelWideByZero", Axis::X, 1, 5, 0, calc::FpKind::Invalid},
                                           FaultCase{"YByZero", Axis::Y, 51, 0.25, 0, calc::FpKind::DivByZero},
                                           FaultCase{"YZeroByZero", Axis::Y, 51, 0, 0, calc::FpKind::Invalid}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
