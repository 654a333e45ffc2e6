// The axes of log-probability paper: where they end and what they mark.

#include <gtest/gtest.h>

#include <vector>

#include "calc/normal.h"
#include "designwindow/probabilityscale.h"

namespace {

using designwindow::Tick;

// Keeps the ticks' order, so comparing the result with a list checks the order of the marks as
// well as which ones are there.
std::vector<double> Values(const std::vector<Tick>& ticks, bool labelled) {
    std::vector<double> values;
    for (const Tick& t : ticks)
        if (t.labelled == labelled) values.push_back(t.value);
    return values;
}

struct DiameterCase {
    const char* name;
    double smallest, largest;
    // The expected ends: 0.7 to 30 widens to 0.5 and 50, the nearest steps of the series outside
    // the data, while 2 and 20 are steps already and stay.
    double low, high;
    std::vector<double> labels;
};

TEST(ProbabilityScale, DiameterAxisEndsOnTheOneTwoFiveSeriesAroundTheData) {
    const DiameterCase cases[] = {
        {"a lab's range", 0.7, 30, 0.5, 50, {0.5, 1, 2, 5, 10, 20, 50}},
        {"ends on the series", 2, 20, 2, 20, {2, 5, 10, 20}},
        {"within one decade", 1.1, 1.3, 1, 2, {1, 2}},
        {"below a micrometre", 0.03, 0.4, 0.02, 0.5, {0.02, 0.05, 0.1, 0.2, 0.5}},
        {"over four decades: the powers of ten only", 0.03, 300, 0.02, 500, {0.1, 1, 10, 100}},
    };
    for (const DiameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const designwindow::DiameterAxis axis = designwindow::MakeDiameterAxis(c.smallest, c.largest);
        // Compared exactly: an end has to be the very double that the literal gives, such as 0.02,
        // with no rounding left from a power of ten.
        EXPECT_EQ(axis.low, c.low);
        EXPECT_EQ(axis.high, c.high);
        EXPECT_EQ(Values(axis.ticks, true), c.labels);
        EXPECT_DOUBLE_EQ(axis.Place(axis.low), 0);
        EXPECT_DOUBLE_EQ(axis.Place(axis.high), 1);
    }
    // The grid rules every unit of a decade between the ends.
    EXPECT_EQ(Values(designwindow::MakeDiameterAxis(2, 20).ticks, false), (std::vector<double>{3, 4, 6, 7, 8, 9}));
}

struct ShareCase {
    const char* name;
    // The data are fractions of one, while the rulings below are in percent: 0.008 here lies under
    // the 1 % ruling.
    double smallest, largest;
    double lowPercent, highPercent;  // the outer rulings
    double zLow, zHigh;
};

// The normal quantile is odd about one half, so the upper end at 99 % is written as -z1. A share
// of 0.008 moves the low end out to 0.1 %. A share of 1e-6 lies past the last ruling, so the axis
// ends at the point itself and its first tick stays at 0.01 %.
TEST(ProbabilityScale, ShareAxisSpansOneToNinetyNinePercentAndReachesTheData) {
    const double z1 = calc::NormalQuantile(0.01), z01 = calc::NormalQuantile(0.001);
    const double z001 = calc::NormalQuantile(0.0001);
    const ShareCase cases[] = {
        {"within 1 to 99 %", 0.05, 0.95, 1, 99, z1, -z1},
        {"a share below 1 %", 0.008, 0.95, 0.1, 99, z01, -z1},
        {"a share above 99.9 %", 0.05, 0.9995, 1, 99.99, z1, -z001},
        {"beyond 0.01 %: to the point", 1e-6, 0.5, 0.01, 99, calc::NormalQuantile(1e-6), -z1},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        const designwindow::ShareAxis axis = designwindow::MakeShareAxis(c.smallest, c.largest);
        EXPECT_NEAR(axis.zLow, c.zLow, 1e-12);
        EXPECT_NEAR(axis.zHigh, c.zHigh, 1e-12);
        EXPECT_EQ(axis.ticks.front().value, c.lowPercent);
        EXPECT_EQ(axis.ticks.back().value, c.highPercent);
        // The quantile of one half is 0, which leaves -zLow over the axis's length: 0.5 on a
        // symmetric axis, and more when only the low end is moved out.
        EXPECT_NEAR(axis.Place(0.5), -axis.zLow / (axis.zHigh - axis.zLow), 1e-12);
    }
    const std::vector<double> labels = Values(designwindow::MakeShareAxis(0.05, 0.95).ticks, true);
    EXPECT_EQ(labels, (std::vector<double>{1, 5, 10, 20, 30, 50, 70, 80, 90, 95, 99}));
}

TEST(ProbabilityScale, TickTextsAreShortDecimals) {
    EXPECT_EQ(designwindow::TickText(0.1), "0.1");
    EXPECT_EQ(designwindow::TickText(99.9), "99.9");
    EXPECT_EQ(designwindow::TickText(0.02), "0.02");
    EXPECT_EQ(designwindow::TickText(500), "500");
}

}  // namespace
