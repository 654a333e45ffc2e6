/*
 * Checks the log-normal fit of cumulative size shares where the answer is known: points computed
 * from a given median and sigma must give both back, and a lab table must give values worked out
 * separately. The input is either a SizeAnalysis filled by hand or text passed through Read. Fit
 * hands back the fit itself, while the tests of refused input call FitLogNormal and look at the
 * problem it returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "calc/lognormalfit.h"
#include "calc/normal.h"
#include "calc/numtext.h"
#include "tests/calc/readfit.h"

using namespace calc;
using readfit::Fit;
using readfit::Read;

namespace {

// Each share is the normal CDF of z = ln(d / median) / ln(sigma), so the points lie on a straight
// line in z against ln d. With median 2 and sigma 2, a diameter of 4 gives z = 1 and a share of
// about 0.8413. A sigma of 1 would make the divisor zero.
SizeAnalysis Exact(double median, double sigma, const std::vector<double>& diameters) {
    SizeAnalysis a;
    int line = 0;
    for (const double d : diameters) a.used.push_back({++line, d, NormalCdf(std::log(d / median) / std::log(sigma))});
    return a;
}

struct ExactCase {
    double median, sigma;
    std::vector<double> diameters;
};

TEST(LogNormalFit, RecoversTheDistributionOfExactPoints) {
    const ExactCase cases[] = {
        {2, 2, {0.5, 1, 2, 4, 8}},
        {6.5, 2.8, {1, 2, 5, 10, 20, 50}},
        {0.35, 1.4, {0.2, 0.3, 0.4, 0.5}},    // narrow, fine dust
        {120, 5, {1, 10, 100, 1000, 10000}},  // wide, far tails
        {3, 1.05, {2.9, 3.1}},                // two points suffice
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.median << ", " << c.sigma);
        const LogNormalFit fit = Fit(Exact(c.median, c.sigma, c.diameters));
        EXPECT_NEAR(fit.median, c.median, 1e-12 * c.median);
        EXPECT_NEAR(fit.sigma, c.sigma, 1e-12 * c.sigma);
        EXPECT_NEAR(fit.r2, 1, 1e-12);
        EXPECT_LT(fit.maxDeviation, 1e-13);
        EXPECT_EQ(fit.medianText, SixDigits(c.median));
        EXPECT_EQ(fit.sigmaText, SixDigits(c.sigma));
    }
}

// Cumulative percent undersize as a lab reports it: not quite log-normal.
constexpr const char* kLabTable =
    "Diameter um;Cumulative undersize %\n"
    "0.5;0\n1;4.2\n2;12.8\n5;38.5\n10;62.0\n20;84.1\n50;97.6\n100;100\n";

TEST(LogNormalFit, FitsALabTable) {
    const LogNormalFit fit = Fit(Read(kLabTable));
    // Worked independently in 40-digit arithmetic: median 6.66341614393,
    // sigma 2.89557096107, r2 0.998141334445, largest deviation
    // 0.0287055357056 (at 10 um: 64.87 % fitted against 62.0 %).
    EXPECT_EQ(fit.medianText, "6.66342");
    EXPECT_EQ(fit.sigmaText, "2.89557");
    EXPECT_NEAR(fit.median, 6.66341614393, 1e-10);
    EXPECT_NEAR(fit.sigma, 2.89557096107, 1e-10);
    EXPECT_NEAR(fit.r2, 0.998141334445, 1e-11);
    EXPECT_NEAR(fit.maxDeviation, 0.0287055357056, 1e-11);
}

TEST(LogNormalFit, IntervalsOfTheLabTableAndNoneFromTwoPoints) {
    const LogNormalFit fit = Fit(Read(kLabTable));
    // By hand: residual variance of z over 4 degrees of freedom, t = 2.776445;
    // sigma from the slope's interval, the median from ln median's.
    ASSERT_TRUE(fit.line && fit.intervals);
    // The rows at 0 and 100 % have no finite z, so six of the eight points carry the fit, and its
    // two parameters leave 6 - 2 = 4 degrees of freedom.
    EXPECT_EQ(fit.line->freedom, 4);
    // The limits lie evenly about ln median, not about the median, so their product is the median
    // squared: 6.1543 * 7.2147 and 6.6634 * 6.6634 are both about 44.40.
    EXPECT_NEAR(fit.intervals->medianLow, 6.154288098287455, 1e-9);
    EXPECT_NEAR(fit.intervals->medianHigh, 7.2146630118930695, 1e-9);
    EXPECT_NEAR(*fit.intervals->sigmaLow, 2.726699767395707, 1e-9);
    EXPECT_NEAR(*fit.intervals->sigmaHigh, 3.098539352087259, 1e-9);
    // The covariance of the intercept and slope has the sign opposite to the mean of ln d.
    EXPECT_LT(fit.line->covariance, 0);

    // Two points fix the line and leave no degree of freedom, hence no residual variance to build
    // intervals from.
    const LogNormalFit two = Fit(Read("1,0.2\n4,0.7\n"));
    EXPECT_FALSE(two.line);
    EXPECT_FALSE(two.intervals);
}

TEST(StudentT, QuantilesByTable) {
    const struct {
        int freedom;
        double t;
    } cases[] = {{1, 12.7062}, {4, 2.77645}, {10, 2.22814}, {11, 2.20099}, {30, 2.04227}, {1000, 1.96234}};
    for (const auto& c : cases) EXPECT_NEAR(StudentT975(c.freedom), c.t, 2e-4) << c.freedom;
}

TEST(LogNormalFit, SharesThatDoNotRiseHaveNoFit) {
    using Kind = SizeAnalysisProblem::Kind;
    // The last case does rise, but by about 1e-16 over 300 decades of diameter. Sigma is the
    // exponential of the inverse slope, here some 1e18, which no double can hold.
    const struct {
        const char* text;
        Kind kind;
        ShareUnit unit;
        double share;  // every share used, as a fraction
    } cases[] = {
        {"1,0.3\n2,0.3\n5,0.3\n", Kind::SharesDoNotRise, ShareUnit::Fraction, 0.3},
        {"1,20\n2,20\n", Kind::SharesDoNotRise, ShareUnit::Percent, 0.2},
        {"1,0.5\n1e300,0.5000000000000001\n", Kind::FitBeyondDouble, ShareUnit::Fraction, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<LogNormalFit, SizeAnalysisProblem> fit = FitLogNormal(Read(c.text));
        if (fit) {
            ADD_FAILURE() << "fitted";
            continue;
        }
        EXPECT_EQ(fit.problem().kind, c.kind);
        EXPECT_EQ(fit.problem().line, 0);
        EXPECT_EQ(fit.problem().unit, c.unit);
        EXPECT_EQ(fit.problem().share, c.share);
    }
}

TEST(LogNormalFit, FewerThanTwoPointsHaveNoFit) {
    SizeAnalysis one;
    one.used.push_back({1, 2, 0.5});
    for (const SizeAnalysis& a : {SizeAnalysis{}, one}) {
        const Result<LogNormalFit, SizeAnalysisProblem> fit = FitLogNormal(a);
        ASSERT_FALSE(fit);
        EXPECT_EQ(fit.problem().kind, SizeAnalysisProblem::Kind::FitTooFewPoints);
        EXPECT_EQ(fit.problem().line, 0);
    }
}

TEST(SixDigits, WritesTextTheWindowReadsBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2, "2"},
        {0.5, "0.5"},
        {6.663416, "6.66342"},
        {2.895575, "2.89558"},
        {123456.7, "123457"},
        {1234567, "1.23457e+06"},
        {1.234567e-5, "1.23457e-05"},
        {0.000123456, "0.000123456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SixDigits(c.value), c.text);
        // Six significant digits shift a value by at most 5 parts in a million: 1234567 is written
        // as 1.23457e+06, off by 3 where about 6.17 is allowed.
        EXPECT_NEAR(static_cast<double>(ParseReal(c.text)), c.value, 5e-6 * c.value);
    }
}

}  // namespace
