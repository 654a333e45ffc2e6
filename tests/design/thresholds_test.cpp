// The 1 % thresholds of the tail and step warnings, on either side, with the
// share beyond dmax worked out here from the log-normal tail and the
// density's own integral, not from the code that warns.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/run.h"
#include "design/steperror.h"
#include "design/warnings.h"
#include "words/english.h"
#include "tests/support/defaultinputs.h"

using calc::Input;

namespace {

constexpr long double kPi = 3.14159265358979323846L;

// The share of the log-normal beyond d, times the density's integral over
// all diameters (its 1/sqrt(6.2832) in place of 1/sqrt(2 pi)).
long double TailBeyond(long double median, long double sigma, long double d) {
    const long double z = std::log(d / median) / (std::log(sigma) * std::sqrt(2.0L));
    return 0.5L * std::erfc(z) * std::sqrt(2.0L * kPi / 6.2832L);
}

calc::InputTexts Dust(const char* median, const char* sigma, const char* dmax) {
    calc::InputTexts t = testsupport::StoredTexts();
    calc::Text(t, Input::Edmed) = median;
    calc::Text(t, Input::Esigma) = sigma;
    calc::Text(t, Input::Edmax) = dmax;
    return t;
}

TEST(TailWarningThreshold, WarnsAboveOnePercentOfThePenetrationOnly) {
    struct Case {
        const char* median;
        const char* sigma;
        double dmax;
        long double shareOfPenetration;  // the share beyond dmax over 1 - total
        bool warns;
        bool againstTarget;
    };
    const Case cases[] = {
        // dmax far enough out that the tail is below 0.9 % of all the dust.
        {"2", "2", 20, 0.009L, false, false},
        {"2", "2", 20, 0.015L, true, false},
        {"2", "2", 20, 0.009L, false, true},
        {"2", "2", 20, 0.015L, true, true},
        {"1", "1.5", 4, 0.009L, false, false},
        {"1", "1.5", 4, 0.015L, true, false},
        {"5", "3", 200, 0.009L, false, false},
        {"5", "3", 200, 0.015L, true, false},
        // 5 % of the penetration: below a threshold of 10 %, above one of 1 %.
        {"2", "2", 8, 0.05L, true, false},
    };
    for (const Case& c : cases) {
        const calc::InputTexts texts = Dust(c.median, c.sigma, std::to_string(c.dmax).c_str());
        const long double tail = TailBeyond(std::stold(c.median), std::stold(c.sigma), c.dmax);
        ASSERT_GT(tail, 0.0L);
        const double total = static_cast<double>(1.0L - tail / c.shareOfPenetration);
        ASSERT_GT(total, 0.0);
        ASSERT_LT(total, 1.0);
        const design::Counted counted{0.5, c.dmax};
        const auto found = design::TailWarning(calc::WindowModel(), texts, counted, total, c.againstTarget);
        const std::optional<std::string> warning =
            found ? std::optional(words::English(*found)) : std::optional<std::string>();
        EXPECT_EQ(warning.has_value(), c.warns)
            << "median " << c.median << " sigma " << c.sigma << " dmax " << c.dmax << ": tail "
            << static_cast<double>(tail) << " is " << static_cast<double>(c.shareOfPenetration)
            << " of the penetration " << 1.0 - total << (warning ? ": " + *warning : std::string());
        if (warning) {
            EXPECT_NE(warning->find("more than 1 % of the penetration"), std::string::npos) << *warning;
            EXPECT_NE(warning->find(c.againstTarget ? "1 - target" : "1 - total"), std::string::npos) << *warning;
        }
    }
}

TEST(StepWarningThreshold, WarnsAboveOnePercentOfThePenetrationOnly) {
    // The penetration of a run is 1 - total / M, M the density's integral
    // over all diameters, sqrt(2 pi / 6.2832); of a solve, 1 - target.
    const long double m = std::sqrt(2.0L * kPi / 6.2832L);
    struct Case {
        double total;
        long double shareOfPenetration;  // the estimate over the penetration
        bool warns;
        bool againstTarget;
    };
    const Case cases[] = {
        {0.9, 0.009L, false, false}, {0.9, 0.015L, true, false},     {0.99, 0.009L, false, false},
        {0.99, 0.015L, true, false}, {0.9999, 0.009L, false, false}, {0.9999, 0.015L, true, false},
        {0.9, 0.009L, false, true},  {0.9, 0.015L, true, true},      {0.999, 0.009L, false, true},
        {0.999, 0.015L, true, true}, {0.9, 0.05L, true, false},      {0.999, 0.05L, true, true},
    };
    const calc::InputTexts texts = testsupport::StoredTexts();
    for (const Case& c : cases) {
        const long double penetration = c.againstTarget ? 1.0L - c.total : 1.0L - c.total / m;
        const double estimate = static_cast<double>(c.shareOfPenetration * penetration);
        const auto found = design::StepWarning(calc::WindowModel(), texts, estimate, c.total, c.againstTarget);
        const std::optional<std::string> warning =
            found ? std::optional(words::English(*found)) : std::optional<std::string>();
        EXPECT_EQ(warning.has_value(), c.warns)
            << "total " << c.total << (c.againstTarget ? " (target)" : "") << ": estimate " << estimate << " is "
            << static_cast<double>(c.shareOfPenetration) << " of the penetration " << static_cast<double>(penetration)
            << (warning ? ": " + *warning : std::string());
    }
}

}  // namespace
