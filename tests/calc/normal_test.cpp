#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/normal.h"

using namespace calc;

namespace {

struct Quantile {
    double p;
    double z;  // Phi^-1 of the double p, to 20 digits
};

// The tails (below 0.02425 Acklam's other branch), the centre, and the upper
// half, taken by symmetry.
constexpr Quantile kQuantiles[] = {
    {1e-300, -37.047096299361199237},
    {1e-10, -6.3613409024040561991},
    {0.001, -3.0902323061678135354},
    {0.02425, -1.9729610513118848376},
    {0.1, -1.2815515655446004353},
    {0.3, -0.52440051270804081597},
    {0.5, 0.0},
    {0.75, 0.6744897501960817432},
    {0.975, 1.9599639845400538556},
    {0.999, 3.0902323061678132778},
    {0.9999999999, 6.3613408896974218642},
};

TEST(NormalQuantile, AgreesWithTheTrueQuantileToTheLastPlaces) {
    for (const Quantile& q : kQuantiles) {
        SCOPED_TRACE(q.p);
        EXPECT_NEAR(NormalQuantile(q.p), q.z, 4 * std::numeric_limits<double>::epsilon() * std::fabs(q.z));
    }
}

TEST(NormalQuantile, InvertsTheCdf) {
    for (const double p : {1e-12, 0.01, 0.2, 0.4999, 0.6, 0.9, 0.99}) {
        SCOPED_TRACE(p);
        const double z = NormalQuantile(p);
        // Phi magnifies the last-place error of z by about z squared in the tails.
        EXPECT_NEAR(NormalCdf(z), p, 4 * std::numeric_limits<double>::epsilon() * (1 + z * z) * p);
    }
}

TEST(NormalQuantile, EndsAreInfiniteAndOutsideIsNaN) {
    EXPECT_EQ(NormalQuantile(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(NormalQuantile(1.0), std::numeric_limits<double>::infinity());
    for (const double p : {-0.1, 1.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(std::isnan(NormalQuantile(p))) << p;
}

}  // namespace
