// The fast 1 - exp paths against the C library's extended exp: the
// efficiency of a step is double(1.0L - expl(a)) for every exponent a, on
// the sweep's own path (OneMinusExp) and on a kept dust's replay, whose
// doubles-only path serves exponents from -40 to -10.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calc/calcstate.h"
#include "calc/dustsweep.h"
#include "calc/models.h"
#include "calc/sweep.h"
#include "calc/run.h"
#include "calc/workers.h"
#include "tests/support/defaultinputs.h"

using namespace calc;

namespace {

double ExtendedOneMinusExp(long double a) { return static_cast<double>(1.0L - std::exp(a)); }

// The exponents within a few units in the last place of x, as long doubles.
std::vector<long double> Around(long double x) {
    std::vector<long double> v{x};
    long double up = x, down = x;
    for (int i = 0; i < 8; ++i) {
        up = std::nextafter(up, std::numeric_limits<long double>::infinity());
        down = std::nextafter(down, -std::numeric_limits<long double>::infinity());
        v.push_back(up);
        v.push_back(down);
    }
    return v;
}

TEST(OneMinusExp, EqualsTheExtendedExpOverEveryRange) {
    struct Range {
        const char* name;
        long double low, high;
        int count;
    };
    // The series path serves -38 to -1/64, expl the rest; the replay's
    // doubles serve -40 to -10, sampled the densest.
    const Range ranges[] = {
        {"whole", -60.0L, 0.0L, 200000},
        {"doubles' band -40..-10", -40.0L, -10.0L, 1000000},
        {"below the series, rounds to 1", -45.0L, -38.0L, 50000},
        {"near zero, expl", -0.015625L, 0.0L, 50000},
        {"small", -1.0L, -0.015625L, 100000},
    };
    for (const Range& r : ranges) {
        std::mt19937_64 g(12345);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        int wrong = 0;
        long double firstWrong = 0;
        for (int i = 0; i < r.count; ++i) {
            // A long double exponent with bits below the double's.
            const long double t = static_cast<long double>(u(g)) + static_cast<long double>(u(g)) * 0x1p-53L;
            const long double a = r.low + (r.high - r.low) * t;
            if (OneMinusExp(a) != ExtendedOneMinusExp(a)) {
                if (wrong++ == 0) firstWrong = a;
            }
        }
        EXPECT_EQ(wrong, 0) << r.name << ": first at a = " << static_cast<double>(firstWrong);
    }
}

TEST(OneMinusExp, EqualsTheExtendedExpAtTheEdgesOfEachPath) {
    const long double edges[] = {-60.0L,
                                 -40.0L,
                                 -38.5L,
                                 -38.0L,
                                 -37.9L,
                                 -10.0L,
                                 -9.99L,
                                 -1.0L,
                                 -0.5L,
                                 -1.0L / 64,
                                 -1.0L / 128,
                                 -1e-5L,
                                 -1e-19L,
                                 0.0L,
                                 -20.0L,
                                 -30.0L,
                                 -36.7368005696771L};
    for (const long double edge : edges)
        for (const long double a : Around(edge))
            EXPECT_EQ(OneMinusExp(a), ExtendedOneMinusExp(a)) << "a = " << static_cast<double>(a);
    // Every multiple of ln2/64 from -40 to 0 and beside it: the table's knots.
    const long double step = 0.693147180559945309417232121458176568L / 64;
    for (int k = 0; k * step <= 40.0L; ++k)
        for (const long double a : Around(-k * step)) EXPECT_EQ(OneMinusExp(a), ExtendedOneMinusExp(a)) << "k = " << k;
}

std::string Exact(double x) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

// The total of a kept dust's steps for a length, each step's efficiency
// from the extended exp, summed as the sweep sums: double(1.0L - expl(a)),
// a = -W L / H / VG in extended arithmetic, times dR, added in turn.
double TotalByExpl(const KeptDust& kept, const CalcState& s, double length) {
    double total = 0;
    for (const DustStep& step : kept.Steps()) {
        const double W = Wdr(s, step.middle);
        long double a = -static_cast<long double>(W);
        a = a * length;
        a = a / s.H;
        a = a / s.VG;
        const double eta = static_cast<double>(1.0L - std::exp(a));
        const double term = static_cast<double>(static_cast<long double>(eta) * step.dR);
        total = static_cast<double>(static_cast<long double>(total) + term);
    }
    return total;
}

// A kept dust of a few wide steps, replayed for lengths that put the last
// step's exponent everywhere from -41 to -9: its total, which one step's
// efficiency a unit in the last place off moves, equals the total of the
// extended exp's efficiencies.
TEST(OneMinusExp, AReplayedDustOfFewStepsEqualsTheExtendedExpAcrossTheDoublesBand) {
    struct Dust {
        const char* median;
        const char* sigma;
        const char* dmax;
        const char* step;
    };
    const Dust dusts[] = {{"2", "2", "2", "2"}, {"3", "1.5", "4", "2"}, {"1", "2.5", "1", "0.7"}, {"5", "2", "3", "3"}};
    Workers pool(1);
    for (const Dust& dust : dusts) {
        InputTexts texts = testsupport::StoredTexts();
        Text(texts, Input::Edmed) = dust.median;
        Text(texts, Input::Esigma) = dust.sigma;
        Text(texts, Input::Edmax) = dust.dmax;
        Text(texts, Input::Edelta) = dust.step;
        Text(texts, Input::EL) = "1";
        CalcState s;
        QuietSink sink;
        ASSERT_EQ(calc::RunCalculation(texts, s, sink, {WindowModel(), pool}).end, RunEnd::Completed) << dust.dmax;
        // The exponent of the last step is -W L / H / VG: the length for an exponent a.
        const double perLength = s.W / s.H / s.VG;
        ASSERT_GT(perLength, 0);
        const KeptDust kept(texts, {WindowModel(), pool});
        ASSERT_TRUE(kept.Holds(texts, WindowModel()));
        ASSERT_GE(kept.Steps().size(), 1u);
        ASSERT_LE(kept.Steps().size(), 3u);
        {
            // The sum here is the sweep's: at a length of 1 it gives the full run's total.
            EXPECT_EQ(TotalByExpl(kept, s, 1.0), s.etaTotal);
        }
        int wrong = 0;
        std::string firstWrong;
        constexpr int kLengths = 100000;
        for (int i = 0; i < kLengths; ++i) {
            const double a = -41.0 + 32.0 * (i + 0.5) / kLengths;
            const std::string length = Exact(-a / perLength);
            Text(texts, Input::EL) = length;
            CalcState replayed;
            kept.ReplayRun(texts, WindowModel(), replayed);
            if (replayed.etaTotal != TotalByExpl(kept, s, replayed.L) && wrong++ == 0) firstWrong = length;
        }
        EXPECT_EQ(wrong, 0) << "dust " << dust.median << " " << dust.sigma << " " << dust.dmax << " " << dust.step
                            << ": first at length " << firstWrong;
    }
}

}  // namespace
