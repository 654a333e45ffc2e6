#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/modelrun.h"
#include "calc/numtext.h"
#include "calc/workers.h"
#include "design/emission.h"
#include "design/solve.h"
#include "design/trial.h"
#include "tests/support/defaultinputs.h"
#include "tests/support/why.h"

using calc::Input;

namespace {

// The share of the dust the density describes, sqrt(2 pi / 6.2832), worked
// out to 40 digits elsewhere.
constexpr long double kShare = 0.9999988307845522134902798326667396457L;

TEST(Emission, TheOutletIsTheDustTheTotalLeavesOfWhatTheDensityDescribes) {
    struct Case {
        double inlet, total;
        double outlet;  // 1000 inlet (1 - total / share), to 40 digits by hand
    };
    const Case cases[] = {
        {100, 0.99995, 4.883084164598787},
        {22, 0.99909, 19.99430063779387},
        {10, 0.995, 49.98836629269221},
        {1, 0.3, 699.9996492349555},
    };
    const long double described = calc::DescribedShare(calc::WindowModel());
    for (const Case& c : cases)
        EXPECT_NEAR(design::OutletOf(described, c.inlet, c.total), c.outlet, 1e-12 * c.outlet) << c.total;
    EXPECT_NEAR(static_cast<double>(described), static_cast<double>(kShare), 1e-18);
    // A precipitator that collects all the dust the density describes lets nothing through.
    EXPECT_LT(design::OutletOf(described, 100, static_cast<double>(kShare)), 1e-9);
    EXPECT_EQ(design::OutletOf(described, 100, 1.0), 0);
    // The limit's total leaves exactly the limit.
    EXPECT_NEAR(design::OutletOf(described, 22, static_cast<double>(design::LimitTotal(described, 22, 20))), 20, 1e-11);
    EXPECT_EQ(design::LimitTarget(10, 50), "0.995");
    for (const char* bad : {"0", "-1", "12x", "", "inf", "nan"}) EXPECT_FALSE(design::ReadPositive(bad)) << bad;
}

TEST(Emission, AVerdictHoldsForTheWholeBound) {
    using design::Verdict;
    struct Case {
        double outlet, bound, limit;
        Verdict verdict;
    };
    const Case cases[] = {
        {20, 0, 20, Verdict::Meets},              // at the limit
        {20.000000001, 0, 20, Verdict::Exceeds},  // a hair over, where five decimals of the total cannot tell
        {19.7, 0.2, 20, Verdict::Meets},          // the whole bound below
        {19.9, 0.2, 20, Verdict::Undecided},      // the bound straddles the limit
        {20.1, 0.2, 20, Verdict::Undecided},
        {20.3, 0.2, 20, Verdict::Exceeds},  // the whole bound above
    };
    for (const Case& c : cases)
        EXPECT_EQ(design::Decide(c.outlet, c.bound, c.limit), c.verdict) << c.outlet << " ± " << c.bound;
}

TEST(Emission, TextsTellTheValueFromWhatItIsComparedWith) {
    // Six digits, or more when six would land on the other side of the limit.
    EXPECT_EQ(design::OutletText(19.92, 20), "19.92");
    EXPECT_EQ(design::OutletText(5.0000004, 5), "5.0000004");
    EXPECT_EQ(design::OutletText(4.9999996, 5), "5");  // meets, and reads as meeting
    EXPECT_EQ(design::OutletText(5, 5), "5");
    // Eeta's five decimals, or as many as the target needs.
    EXPECT_EQ(design::TotalTold(0.98999996, 0.99L), "0.98999996");
    EXPECT_EQ(design::TotalTold(0.9900001, 0.99L), "0.99000");
    EXPECT_EQ(design::TotalTold(0.95, 0.99L), "0.95000");
    // A bound is rounded up, never down.
    EXPECT_EQ(design::BoundText(3.71e-5), "3.8e-05");
    EXPECT_EQ(design::BoundText(4.1e-5), "4.1e-05");
    EXPECT_EQ(design::BoundText(0.0419), "0.042");
    EXPECT_EQ(design::BoundText(0.04201), "0.043");
}

TEST(Emission, SolvingForTheLimitDecidesOnTheFullTotal) {
    // 100 g/m³, where one unit of the total's fifth decimal is 1 mg/m³.
    const double inlet = 100, limit = 5;
    calc::InputTexts base = testsupport::StoredTexts();
    calc::Text(base, Input::Edmax) = "64";
    calc::Text(base, Input::Edelta) = "0.25";
    calc::Text(base, Input::EE) = "300";
    design::SolveRequest request{design::FindSolvable("length"), design::LimitTarget(inlet, limit), 4, {}, 0, false};
    request.limit = design::LimitGoal{inlet, limit};
    calc::Workers pool(1);
    const design::SolveAnswer a = design::Solve(base, request, {calc::WindowModel(), pool});
    ASSERT_TRUE(a.found) << Why(a);
    const auto totalAt = [&](const std::string& length) {
        calc::InputTexts t = base;
        calc::Text(t, Input::EL) = length;
        return design::RunTrial(t, {calc::WindowModel(), pool}).etaTotal;
    };
    EXPECT_EQ(totalAt(a.value), a.totalValue);
    const long double described = calc::DescribedShare(calc::WindowModel());
    EXPECT_LE(design::OutletOf(described, inlet, totalAt(a.value)), limit);
    EXPECT_GT(design::OutletOf(described, inlet, totalAt(a.neighbour)), limit);
}

}  // namespace
