/*
 * Checks the density, the share of a diameter interval and the drift velocity, both for plain
 * values and for arguments that fault. The interval and velocity tests start from DefaultState and
 * change a few fields, and FaultOf turns a thrown FpFault into its text so that faults compare
 * like values. IfnlrEvaluations tells of the latest ifnlr call, so it is read right after that
 * call.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "calc/models.h"
#include "calc/numtext.h"
#include "tests/support/defaultinputs.h"

using namespace calc;

namespace {

CalcState DefaultState() { return testsupport::DefaultInputs(); }

// Gives nullopt when f returns normally; an exception other than FpFault passes through and fails
// the test.
template <class F>
std::optional<std::string> FaultOf(F&& f) {
    try {
        f();
    } catch (const FpFault& fault) {
        return std::string(fault.what());
    }
    return std::nullopt;
}

const char* const kDivZero = "Floating point division by zero";
const char* const kInvalid = "Invalid floating point operation";
const char* const kOverflow = "Floating point overflow";

TEST(Density, AtTheMedianIsTheNormingFactor) {
    const double f = fnlr(2, 2, 2);
    EXPECT_EQ(FormatReal(f, 0, 4), "0.2878");
    // At the median ln(x / med) is 0 and the exponential is 1, which leaves the factor alone. The
    // constant must be 6.2832 as written: a more exact 2 pi moves the result by about one part in
    // a million, far more than this comparison allows.
    EXPECT_DOUBLE_EQ(f, 1.0 / (std::sqrt(6.2832) * std::log(2.0) * 2.0));
}

TEST(Density, FaultsOfTheArguments) {
    struct {
        double x, med, sig;
        const char* message;
    } const cases[] = {
        {0, 2, 2, kDivZero},  {2, 0, 2, kDivZero},  {2, 2, 1, kDivZero},  {2, 2, 0, kDivZero},
        {-2, 2, 2, kInvalid}, {2, -2, 2, kInvalid}, {2, 2, -2, kInvalid}, {5e-324, 2, 2, kOverflow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FaultOf([&] { fnlr(c.x, c.med, c.sig); }), c.message) << c.x << ' ' << c.med << ' ' << c.sig;
        EXPECT_EQ(FaultOf([&] { LogNormal(c.med, c.sig)(c.x); }), c.message) << c.x << ' ' << c.med << ' ' << c.sig;
    }
    // Both negative: the ratio is positive and the density is merely negative.
    EXPECT_LT(fnlr(-2, -2, 2), 0);
}

TEST(Density, PrecomputedFactorsGiveTheSameBitsAndFaults) {
    std::mt19937_64 rng(20261217);
    std::uniform_real_distribution<double> logx(-12, 12);
    std::uniform_real_distribution<double> logsig(-0.3, 3);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        // Some x are negative and some sig exactly 1, so that the two ways are compared on their
        // faults too; the count at the end makes sure that enough draws still compare bits.
        const double x = std::pow(10.0, logx(rng)) * (i % 97 == 0 ? -1 : 1);
        const double med = std::pow(10.0, logx(rng) / 4);
        const double sig = i % 101 == 0 ? 1.0 : std::pow(10.0, logsig(rng));
        double literal = 0, fast = 0;
        const auto f1 = FaultOf([&] { literal = fnlr(x, med, sig); });
        const auto f2 = FaultOf([&] { fast = LogNormal(med, sig)(x); });
        ASSERT_EQ(f1, f2) << x << ' ' << med << ' ' << sig;
        if (!f1) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(literal), std::bit_cast<std::uint64_t>(fast))
                << x << ' ' << med << ' ' << sig;
            ++compared;
        }
    }
    EXPECT_GT(compared, 150000);
}

TEST(IntervalShare, DefaultFirstStepTakesSixPassesAndGivesAHalf) {
    const CalcState s = DefaultState();
    const double share = ifnlr(s, 0, 2);
    EXPECT_EQ(IfnlrEvaluations(), 2u + 4 + 8 + 16 + 32 + 64);
    EXPECT_EQ(FormatReal(share, 0, 4), "0.5000");
}

TEST(IntervalShare, APassWhoseSumIsZeroEndsWithZero) {
    CalcState s = DefaultState();
    s.delta = 10;
    s.sigma = 1.01;
    // At sigma 1.01 the density is a needle about the median, which the points of both passes
    // miss.
    EXPECT_EQ(ifnlr(s, 0, 10), 0.0);
    EXPECT_EQ(IfnlrEvaluations(), 2u + 4);
}

TEST(IntervalShare, AnUnsettledRefinementEndsAtTheEvaluationBound) {
    // With this standard deviation the sums grow with every pass.
    CalcState s = DefaultState();
    s.sigma = 1000;
    const double share = ifnlr(s, 0, 2);
    // Passes double from 2 points, so their total is twice the last pass less 2, as 2 + 4 + ... +
    // 64 = 126. The bound thus limits a single pass, not the total.
    EXPECT_EQ(IfnlrEvaluations(), 2 * kMostEvaluations - 2);
    EXPECT_GT(share, 0.0);
    EXPECT_LT(share, 1.0);
}

TEST(IntervalShare, ANegativeStepAndMedianEndWithoutFault) {
    CalcState s = DefaultState();
    s.delta = -2;
    // With both negative, the ratio of diameter to median stays positive and its logarithm exists.
    s.dmed = -2;
    const double share = ifnlr(s, 0, -2);
    EXPECT_TRUE(std::isfinite(share));
}

TEST(IntervalShare, FaultsOfTheDensityReachTheCaller) {
    CalcState s = DefaultState();
    s.dmed = 0;
    EXPECT_EQ(FaultOf([&] { ifnlr(s, 0, 2); }), kDivZero);
    s = DefaultState();
    s.dmed = -2;
    EXPECT_EQ(FaultOf([&] { ifnlr(s, 0, 2); }), kInvalid);
    s = DefaultState();
    s.sigma = 1;
    EXPECT_EQ(FaultOf([&] { ifnlr(s, 0, 2); }), kDivZero);
}

TEST(DriftVelocity, TheFactorAppliesUpToAndIncluding2um) {
    const CalcState s = DefaultState();
    EXPECT_EQ(FormatReal(Wdr(s, 2), 0, 8), "0.00370857");
    // The next double above 2 already goes without the factor, so the velocity drops there by the
    // ratio 1.1.
    EXPECT_EQ(FormatReal(Wdr(s, std::nextafter(2.0, 3.0)), 0, 8), "0.00337143");
    EXPECT_EQ(FormatReal(Wdr(s, 1), 0, 8), "0.00202286");
}

TEST(DriftVelocity, Faults) {
    CalcState s = DefaultState();
    s.vjaz = 0;
    EXPECT_EQ(FaultOf([&] { Wdr(s, 1); }), kDivZero);
    // vjaz is still 0 here, so the quotient becomes 0 / 0, which is invalid and not a division by
    // zero.
    s.E = 0;
    EXPECT_EQ(FaultOf([&] { Wdr(s, 1); }), kInvalid);
    s = DefaultState();
    EXPECT_EQ(FaultOf([&] { Wdr(s, 0); }), kDivZero);
    s.E = 1e300;
    s.vjaz = 1e-300;
    EXPECT_EQ(FaultOf([&] { Wdr(s, 3); }), kOverflow);
}

}  // namespace
