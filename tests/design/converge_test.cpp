/*
 * Checks the search for settings fine enough that a run's total lies within a stated bound of its
 * limit. Each result of Converge is held against a separate, much finer run and then replayed from
 * its setting texts alone, which must give the same total exactly. ConvergeSolve is checked the
 * same way with the solved length put in. Failures must still report the reason and the settings
 * reached.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "calc/numtext.h"
#include "calc/workers.h"
#include "design/converge.h"
#include "design/trial.h"
#include "tests/support/defaultinputs.h"
#include "tests/support/why.h"

using calc::Input;
using design::ConvergeResult;

namespace {

// A run long past the tail and fine in step and integral, as the limit.
calc::InputTexts Fine(calc::InputTexts t, const char* step = "0.015625") {
    // By default 1024 is 2^10 and the step 2^-6, so the sweep takes 2^16 = 65536 rows.
    return design::WithSettings(std::move(t), {"1024", step, "1"});
}

// The exponent k of a text that reads as exactly 2^k, or nothing.
std::optional<int> BinaryExponent(const std::string& text) {
    const double v = calc::TextToDouble(text);
    int e = 0;
    // frexp splits v into a fraction from 0.5 up to 1 and a power of two, so only exact powers
    // give 0.5. 8 is 0.5 * 2^4, hence e is 4 and the answer 3. Written as !(v > 0), the test turns
    // away NaN along with zero and negatives.
    if (!(v > 0) || std::frexp(v, &e) != 0.5) return std::nullopt;
    return e - 1;
}

TEST(Converge, BinaryTextsAreExactDecimals) {
    const std::pair<int, const char*> cases[] = {
        {0, "1"}, {3, "8"}, {-1, "0.5"}, {-3, "0.125"}, {-10, "0.0009765625"},
    };
    for (const auto& [k, text] : cases) {
        EXPECT_EQ(design::BinaryText(k), text);
        // Both sides are exact, since a power of two has a finite decimal form, so plain equality
        // is right here.
        EXPECT_EQ(calc::TextToDouble(text), std::ldexp(1.0, k)) << text;
    }
}

TEST(Converge, TotalLiesWithinTheToleranceOfTheLimitAndTheTextsReproduceIt) {
    const calc::InputTexts cases[] = {
        testsupport::StoredTextsWith({{Input::EE, "300"}}),
        testsupport::StoredTextsWith({{Input::Edmed, "8"}, {Input::Esigma, "2.5"}, {Input::EE, "300"}}),
        testsupport::StoredTextsWith(
            {{Input::Edmed, "8"}, {Input::Esigma, "2.5"}, {Input::EE, "300"}, {Input::EL, "60"}}),
    };
    const double tol = design::kDefaultConvergeTolerance;
    calc::Workers pool(1);
    for (const calc::InputTexts& base : cases) {
        SCOPED_TRACE(calc::Text(base, Input::Edmed) + " " + calc::Text(base, Input::EL));
        const ConvergeResult c = design::Converge(base, tol, {calc::WindowModel(), pool});
        ASSERT_TRUE(c.ok) << Why(c);
        // The tolerance is relative to what passes through, not to the total: at a total of 0.99 a
        // tolerance of 0.01 allows 0.0001. The floor takes over once that product gets smaller
        // still.
        const double pen = 1 - c.result.etaTotal;
        EXPECT_LE(c.bound, std::max(tol * pen, design::kConvergeFloor));
        EXPECT_DOUBLE_EQ(c.bound, c.tail + c.stepError + c.integration);
        // Halving the step has to at least halve the change in the total, apart from a small
        // slack, or the error estimated from these changes would have no footing.
        EXPECT_LE(c.stepChange, c.coarserChange / 2 + tol * pen / 16);
        EXPECT_GE(c.runs, 3);  // the settings, twice and four times the step

        const design::TrialResult limit = design::RunTrial(Fine(base), {calc::WindowModel(), pool});
        EXPECT_NEAR(c.result.etaTotal, limit.etaTotal, c.bound);

        const design::TrialResult again =
            design::RunTrial(design::WithSettings(base, c.settings), {calc::WindowModel(), pool});
        // Compared exactly and not within the bound: the texts are what a user would type in
        // again, so they must carry the whole result.
        EXPECT_EQ(again.etaTotal, c.result.etaTotal);
        EXPECT_EQ(again.total, c.result.total);

        // dmax and the step are powers of two, so the sweep lands on dmax.
        const std::optional<int> dk = BinaryExponent(c.settings.maxDiameter);
        const std::optional<int> sk = BinaryExponent(c.settings.step);
        // Both exponents must exist before they are dereferenced below.
        ASSERT_TRUE(dk && sk) << c.settings.maxDiameter << " " << c.settings.step;
        EXPECT_EQ(c.settings.step, design::BinaryText(*sk));
        EXPECT_GE(*dk, *sk);
        // A dmax of 8 and a step of 0.125 are 2^3 and 2^-3, giving 1 << 6 = 64 rows. The check
        // before it keeps the shift from being negative.
        EXPECT_EQ(c.result.rows, 1 << (*dk - *sk));
    }
}

TEST(Converge, FailsWithTheReasonAndTheSettingsReached) {
    struct Case {
        calc::InputTexts base;
        double tol;
        const char* says;
    };
    // Three different ways to fail: a run ending on a message page, a run ending in a fault, and a
    // search that runs out of room.
    const Case cases[] = {
        {testsupport::StoredTextsWith({{Input::Esigma, "1"}}), 0.01, "message page"},
        {testsupport::StoredTextsWith({{Input::EE, "1e200"}}), 0.01, "fault"},
        // A dust so wide that no dmax within a million rows leaves this little out.
        {testsupport::StoredTextsWith({{Input::Esigma, "20"}, {Input::EE, "300"}}), 1e-6, "could not converge"},
    };
    calc::Workers pool(1);
    for (const Case& c : cases) {
        const ConvergeResult r = design::Converge(c.base, c.tol, {calc::WindowModel(), pool});
        EXPECT_FALSE(r.ok);
        EXPECT_NE(Why(r).find(c.says), std::string::npos) << Why(r);
        // The message names the dmax it stopped at as a command-line option, and the settings stay
        // filled in although ok is false.
        EXPECT_NE(Why(r).find("--max-diameter " + r.settings.maxDiameter), std::string::npos) << Why(r);
        EXPECT_FALSE(r.settings.step.empty());
    }
}

TEST(Converge, SolveHoldsItsSettingsAtTheAnswerAndMatchesTheLimit) {
    const calc::InputTexts base = testsupport::StoredTextsWith(
        {{Input::Edmed, "8"}, {Input::Esigma, "2.5"}, {Input::EE, "300"}, {Input::Edmax, "200"}});
    const design::SolveRequest request{design::FindSolvable("length"), "0.999", 4, {}, 0, false};
    calc::Workers pool(1);
    const design::ConvergedSolve s = design::ConvergeSolve(base, request, 0.003, {calc::WindowModel(), pool});
    ASSERT_TRUE(s.answer.found) << Why(s.answer);
    ASSERT_TRUE(s.converged.ok) << Why(s.converged);

    calc::InputTexts at = design::WithSettings(base, s.converged.settings);
    // Text gives access to the stored text itself, so this changes the length within at.
    calc::Text(at, Input::EL) = s.answer.value;
    EXPECT_EQ(design::RunTrial(at, {calc::WindowModel(), pool}).total, s.converged.result.total);
    // The answer reaches the target for the whole of its bound.
    EXPECT_GE(s.converged.result.etaTotal - s.converged.bound, 0.999);

    // Finer settings agree that the answer reaches the target; the margin
    // costs it a few units of its last digit at most.
    calc::Text(at, Input::EL) = s.answer.value;
    EXPECT_GE(
        design::RunTrial(design::WithSettings(at, {"1024", "0.03125", "1"}), {calc::WindowModel(), pool}).etaTotal,
        0.999);
    const design::SolveAnswer limit = design::Solve(Fine(base, "0.03125"), request, {calc::WindowModel(), pool});
    ASSERT_TRUE(limit.found) << Why(limit);
    // Allowing for the bound can only ask for more length, so the answer lies at or above the
    // limit's, by 0.3 percent at most: for a limit of 10, between 10 and 10.03.
    EXPECT_GE(calc::TextToDouble(s.answer.value), calc::TextToDouble(limit.value));
    EXPECT_LE(calc::TextToDouble(s.answer.value), calc::TextToDouble(limit.value) * 1.003);

    // The guess it started from answers otherwise.
    const design::SolveAnswer guessed =
        design::Solve(design::WithSettings(base, {"200", "1", "50"}), request, {calc::WindowModel(), pool});
    ASSERT_TRUE(guessed.found) << Why(guessed);
    // If the coarse settings gave the same length, this case could not show that converging makes
    // a difference.
    EXPECT_NE(guessed.value, limit.value);
}

}  // namespace
