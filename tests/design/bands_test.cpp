// The size bands of a report: the 1-2-5 edges below dmax, and the tally of
// steps into bands against sums made here by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "design/bands.h"

namespace {

TEST(Bands, EdgesAreTheOneTwoFiveDiametersBelowDmax) {
    struct Case {
        double dmax;
        std::vector<double> edges;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {2, {0.1, 0.2, 0.5, 1}},
        {2.5, {0.1, 0.2, 0.5, 1, 2}},
        {500, {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200}},
        {0.1, {}},
        {0.05, {}},
        {0, {}},
        {-3, {}},
        {nan, {}},
        {std::numeric_limits<double>::infinity(), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(design::OneTwoFiveBelow(c.dmax), c.edges) << c.dmax;
}

// Steps of 0.25 µm up to 1 µm: middles 0.125, 0.375, 0.625, 0.875 fall in
// 0.1-0.2, 0.2-0.5, 0.5-1 and 0.5-1.
TEST(Bands, StepsFallInTheBandOfTheirMiddle) {
    design::BandTally tally(1);
    const double dR[] = {0.1, 0.2, 0.3, 0.4}, eta[] = {0.5, 0.25, 0.75, 1};
    for (int i = 0; i < 4; ++i) tally.Add(0.25 * (i + 1), 0.25, dR[i], eta[i]);
    const design::DustProfile p = tally.Finish(calc::RunEnd::Completed, 1, 0);
    ASSERT_EQ(p.bands.size(), 4u);
    struct Expected {
        double low, high, share, letThrough;
        int steps;
    };
    const Expected expected[] = {
        {0, 0.1, 0, 0, 0},
        {0.1, 0.2, 0.1, 0.05, 1},
        {0.2, 0.5, 0.2, 0.15, 1},
        {0.5, 1, 0.7, 0.075, 2},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.bands[i].low, expected[i].low);
        EXPECT_EQ(p.bands[i].high, expected[i].high);
        EXPECT_DOUBLE_EQ(p.bands[i].share, expected[i].share);
        EXPECT_DOUBLE_EQ(p.bands[i].letThrough, expected[i].letThrough);
        EXPECT_EQ(p.bands[i].steps, expected[i].steps);
    }
    EXPECT_FALSE(p.bands[0].MeanEfficiency());
    EXPECT_DOUBLE_EQ(*p.bands[3].MeanEfficiency(), (0.3 * 0.75 + 0.4) / 0.7);
    // The curve keeps the first and the last step whatever else it thins.
    ASSERT_FALSE(p.curve.empty());
    EXPECT_EQ(p.curve.front().d, 0.25);
    EXPECT_EQ(p.curve.back().d, 1);
    EXPECT_DOUBLE_EQ(p.curve.back().R, 1);
}

}  // namespace
