#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tests/reference/reference.h"

using reference::ReferenceDesign;

namespace {

// The window's stored design.
constexpr ReferenceDesign kWindow{2, 2, 1.75, 15, 0.5, 100, 1, 0.5};

const long double kShare = std::sqrt(2 * std::numbers::pi_v<long double> / 6.2832L);

std::string Describe(const ReferenceDesign& d) {
    return "median " + std::to_string(double(d.median)) + " sigma " + std::to_string(double(d.sigma)) + " L " +
           std::to_string(double(d.length)) + " E " + std::to_string(double(d.field));
}

// The penetration by brute force: composite Simpson over u = ln d with n
// intervals on either side of ln 2 (where the drift velocity jumps), from 30
// ln sigma below ln median to 30 above, the integrand written in d as the
// formulas have it and summed with compensation.
long double SimpsonPenetration(const ReferenceDesign& r, int n) {
    const long double ls = std::log(r.sigma);
    auto passing = [&](long double u, bool small) {
        const long double d = std::exp(u);
        const long double ln = std::log(d / r.median);
        const long double f = std::exp(-ln * ln / (2 * ls * ls)) / (std::sqrt(6.2832L) * ls * d);
        long double w = 1.18e-11L * (r.field * 1000) * (r.field * 1000) * d * 1e-6L / 2 / (r.viscosity * 1e-5L) * r.kw;
        if (small) w *= 0.2L / d + 1;
        return std::exp(-w * r.length / (r.spacing * r.gasVelocity)) * f * d;
    };
    auto simpson = [&](long double a, long double b, bool small) {
        const long double h = (b - a) / n;
        long double sum = 0, lost = 0;
        for (int i = 0; i <= n; ++i) {
            const long double weight = i == 0 || i == n ? 1 : i % 2 == 1 ? 4 : 2;
            const long double term = weight * passing(a + h * i, small) - lost;
            const long double next = sum + term;
            lost = (next - sum) - term;
            sum = next;
        }
        return sum * h / 3;
    };
    const long double lo = std::log(r.median) - 30 * ls;
    const long double hi = std::log(r.median) + 30 * ls;
    const long double split = std::log(2.0L);
    if (split <= lo) return simpson(lo, hi, false);
    if (split >= hi) return simpson(lo, hi, true);
    return simpson(lo, split, true) + simpson(split, hi, false);
}

TEST(Reference, TheRuleIntegratesPolynomialsToDegree22Exactly) {
    // One interval and an accuracy asked of 1: no halving, the 15-point
    // rule alone. Its nodes and weights decide every digit here.
    for (int k = 0; k <= 22; ++k) {
        SCOPED_TRACE(k);
        const long double got =
            reference::Integrate([k](long double x) { return std::pow(x, static_cast<long double>(k)); }, 0, 1, 1);
        EXPECT_NEAR(double(got * (k + 1) - 1), 0.0, 1e-18);
    }
}

TEST(Reference, AdaptiveIntegralsReachTheAccuracyAsked) {
    struct Case {
        const char* what;
        long double (*f)(long double);
        long double a, b, exact;
    };
    const Case cases[] = {
        {"exp over [0, 1]", [](long double x) { return std::exp(x); }, 0, 1, std::exp(1.0L) - 1},
        {"1 / x over [1e-6, 1]", [](long double x) { return 1 / x; }, 1e-6L, 1, -std::log(1e-6L)},
        {"sqrt over [0, 1]", [](long double x) { return std::sqrt(x); }, 0, 1, 2.0L / 3},
        {"normal over [-40, 40]", [](long double x) { return std::exp(-x * x / 2); }, -40, 40,
         std::sqrt(2 * std::numbers::pi_v<long double>)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long double got = reference::Integrate(c.f, c.a, c.b, 1e-14L, 4);
        EXPECT_LE(double(std::fabs(got - c.exact) / c.exact), 1e-14);
    }
}

TEST(Reference, TheDensityDescribesSqrtOf2PiOver6Point2832OfTheDust) {
    const ReferenceDesign cases[] = {
        kWindow,
        {0.5, 1.3, 1.75, 15, 0.5, 100, 1, 0.5},
        {30, 3.5, 1.75, 15, 0.5, 100, 1, 0.5},
        {100, 1.1, 1.75, 15, 0.5, 100, 1, 0.5},   // all above the jump at 2 µm
        {0.01, 1.2, 1.75, 15, 0.5, 100, 1, 0.5},  // all below it
    };
    EXPECT_NEAR(double(1 - kShare), 1.1692154485e-6, 1e-15);
    for (const ReferenceDesign& d : cases) {
        SCOPED_TRACE(Describe(d));
        EXPECT_NEAR(double(reference::DescribedShare(d) - kShare), 0.0, 1e-15);
    }
}

TEST(Reference, NoDriftCatchesNothing) {
    ReferenceDesign d = kWindow;
    d.kw = 1e-30L;
    // eta is about W L / (H VG), of order 1e-30 for every diameter that counts.
    EXPECT_LT(double(reference::ReferenceTotalTo(d, 1e300L)), 1e-27);
    EXPECT_GT(double(reference::ReferenceTotalTo(d, 1e300L)), 0.0);
    EXPECT_NEAR(double(reference::ReferenceTotal(d)), 0.0, 1e-17);
    EXPECT_NEAR(double(reference::ReferencePenetration(d) - kShare), 0.0, 1e-17);
}

// Designs from the window's to one that lets a millionth of a millionth
// through, and one whose dust lies wholly above the jump at 2 µm.
struct Designs {
    ReferenceDesign window = kWindow;
    ReferenceDesign tight{5, 1.5, 2, 0, 0.2, 300, 1.5, 0.7};
    ReferenceDesign coarse{100, 1.1, 1.75, 0.5, 0.5, 100, 1, 0.5};
    Designs() { tight.length = reference::ReferenceLengthFor(tight, kShare - 1e-12L); }
};

TEST(Reference, PenetrationAgreesWithBruteForceSimpsonToAMillionthOfAMillionth) {
    const Designs designs;
    for (const ReferenceDesign& d : {designs.window, designs.tight, designs.coarse}) {
        SCOPED_TRACE(Describe(d));
        const long double simpson = SimpsonPenetration(d, 1 << 20);
        const long double got = reference::ReferencePenetration(d);
        EXPECT_LE(double(std::fabs(got - simpson) / simpson), 1e-12) << double(got) << " " << double(simpson);
    }
}

TEST(Reference, TotalOfEfficiencyAgreesWithShareLessPenetration) {
    // eta f integrated to the end and the share less the penetration are
    // different integrals of the same total.
    const Designs designs;
    for (const ReferenceDesign& d : {designs.window, designs.tight, designs.coarse}) {
        SCOPED_TRACE(Describe(d));
        EXPECT_NEAR(double(reference::ReferenceTotalTo(d, 1e300L) - reference::ReferenceTotal(d)), 0.0, 2e-16);
    }
}

TEST(Reference, TheWindowsDesignUpTo2MicrometresAgreesWithAHandValue) {
    // The integral of eta f from 0 to 2 µm for the window's stored design,
    // by mpmath's tanh-sinh quadrature at 30 digits on [0, 1e-6, 0.1, 1, 2]:
    // 0.0350407150972693515359558. (The window shows 0.02944 for this
    // design: its sweep takes the one step of 2 µm with eta at the step's
    // middle, 1 µm, times the share below 2 µm, 0.0588810 x 0.4999994;
    // that is the sweep's rule, not the integral.)
    const long double total = reference::ReferenceTotalTo(kWindow, 2);
    EXPECT_NEAR(double(total), 0.0350407150972693515, 1e-17);
}

TEST(Reference, TheLengthFoundGivesTheTargetTotal) {
    const double targets[] = {0.01, 0.3, 0.9, 0.99999, 0.999998};
    ReferenceDesign d{3, 2.5, 1.8, 0, 0.15, 250, 1.2, 0.6};
    for (double target : targets) {
        SCOPED_TRACE(target);
        d.length = reference::ReferenceLengthFor(d, target);
        EXPECT_LE(double(std::fabs(reference::ReferenceTotal(d) - target) / (kShare - target)), 1e-13);
        // A length 1 % shorter catches less.
        ReferenceDesign shorter = d;
        shorter.length *= 0.99L;
        EXPECT_LT(reference::ReferenceTotal(shorter), target);
    }
}

}  // namespace
