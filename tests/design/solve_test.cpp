/*
 * Tests the search for the input value at which a run reaches a target total. SolveFor starts a
 * search, and Shown makes an ordinary run with a text put into its box, so an answer is judged by
 * the total a run prints and not by the search's own figures. The other tests look at the message
 * for each way of finding no answer, and at how a value on the search's grid is written as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calc/numtext.h"
#include "calc/workers.h"
#include "design/solve.h"
#include "design/trial.h"
#include "tests/support/defaultinputs.h"
#include "tests/support/why.h"

using calc::Input;
using design::SolveAnswer;

namespace {

// The name must be one that FindSolvable knows. The pool of one thread belongs to this call and
// lives until Solve has returned its answer.
SolveAnswer SolveFor(const calc::InputTexts& texts, const char* name, const char* target, int digits = 4) {
    calc::Workers pool(1);
    return design::Solve(texts, {design::FindSolvable(name), target, digits, {}, 0, false},
                         {calc::WindowModel(), pool});
}

// The digits of a grid text as an integer: "0.01234" gives 1234.
long long Digits(const std::string& text) {
    // The point is skipped, zeros in front add nothing and zeros at the end count: "15.00" gives
    // 1500. Reading stops at 'e', or the exponent's digits would be added to the number.
    long long m = 0;
    for (char c : text) {
        if (c == 'e') break;
        if (c >= '0' && c <= '9') m = m * 10 + (c - '0');
    }
    return m;
}

// The total is read back from its printed text, so a comparison with the target sees the rounded
// value.
long double Shown(const calc::InputTexts& texts) {
    calc::Workers pool(1);
    const design::TrialResult r = design::RunTrial(texts, {calc::WindowModel(), pool});
    EXPECT_EQ(r.status, design::Status::Completed);
    return calc::ParseReal(r.total);
}

TEST(Solve, AnswerReachesTheTargetAndItsWeakerNeighbourDoesNot) {
    struct Case {
        const char* name;
        Input box;
        const char* target;
        int digits;
        calc::InputTexts texts;
    };
    // Rows with a text of their own start the search away from the usual value, and the digits
    // asked for range from 1 to 5, which brings in the one-digit grid as well.
    const Case cases[] = {
        {"length", Input::EL, "0.9", 4, testsupport::CountedTexts()},
        {"length", Input::EL, "0.5", 2, testsupport::CountedTexts({{Input::EL, "1000"}})},
        {"gas-velocity", Input::EVG, "0.8", 4, testsupport::CountedTexts()},
        {"field", Input::EE, "0.95", 3, testsupport::CountedTexts()},
        {"spacing", Input::EH, "0.9", 5, testsupport::CountedTexts()},
        {"spacing", Input::EH, "0.3", 1, testsupport::CountedTexts({{Input::EH, "0.001"}})},
    };
    for (const Case& c : cases) {
        const SolveAnswer a = SolveFor(c.texts, c.name, c.target, c.digits);
        // Without an answer there is no value to try, so the test ends here and prints the reason.
        ASSERT_TRUE(a.found) << c.name << " " << Why(a);
        const long double target = calc::ParseReal(c.target);
        // A copy of the row's texts in which only the solved box changes, first to the answer and
        // then to its neighbour.
        calc::InputTexts at = c.texts;
        calc::Text(at, c.box) = a.value;
        EXPECT_GE(Shown(at), target) << c.name << " " << a.value;
        calc::Text(at, c.box) = a.neighbour;
        EXPECT_LT(Shown(at), target) << c.name << " " << a.neighbour;

        // The neighbour is the next value with as many digits on the weaker side.
        const bool rises = design::FindSolvable(c.name)->rises;
        const long double v = calc::ParseReal(a.value), n = calc::ParseReal(a.neighbour);
        EXPECT_TRUE(rises ? n < v : n > v) << c.name;
        // The smallest whole number with that many digits: 1000 for four, so the digits must lie
        // from 1000 to 9999.
        long long first = 1;
        for (int i = 1; i < c.digits; ++i) first *= 10;
        const long long mv = Digits(a.value), mn = Digits(a.neighbour);
        EXPECT_GE(mv, first) << a.value;  // exactly `digits` digits
        EXPECT_LT(mv, 10 * first) << a.value;
        // Next to a power of ten the digits wrap. For a rising input 1295 is followed by 1294, but
        // 1000 by 9999, as from 1.000 to 0.9999; for a falling one 9999 goes to 1000. Digits drops
        // the scale, so the comparison of n and v above is what shows the direction.
        const long long expected =
            rises ? (mv == first ? 10 * first - 1 : mv - 1) : (mv == 10 * first - 1 ? first : mv + 1);
        EXPECT_EQ(mn, expected) << c.name << " " << a.value << " " << a.neighbour;
    }
}

TEST(Solve, EachCauseOfNoAnswerIsNamed) {
    struct Case {
        const char* what;
        calc::InputTexts texts;
        const char* name;
        const char* target;
        const char* message;  // a part of the message
    };
    // The first row fails on coverage: with 50.0 % of the particles counted, no length can bring
    // the total to 0.9. Several messages are cut at "(at ", before figures that the test does not
    // fix. The faults name the trial's value as the grid writes it, so 15 appears as 15.00 with
    // the default four digits.
    const Case cases[] = {
        {"uncounted dust", testsupport::StoredTextsWith({}), "length", "0.9",
         "the table counts 50.0 % of the particles, up to dmax 2, so no total reaches 0.9; raise --max-diameter"},
        {"not within a million times", testsupport::CountedTexts({{Input::EE, "0.001"}}), "length", "0.5",
         "no --length from the given 15 up to a million times it reaches a total of 0.5 (at "},
        {"not within a millionth", testsupport::CountedTexts({{Input::EE, "0.001"}}), "gas-velocity", "0.5",
         "no --gas-velocity from the given 1 down to a millionth of it reaches a total of 0.5 (at "},
        {"reached beyond the range", testsupport::CountedTexts({{Input::EE, "1e6"}}), "length", "0.01",
         "--length reaches a total of 0.01 from the given 15 down to a millionth of it (at "},
        {"fault in a trial", testsupport::StoredTextsWith({{Input::Evjaz, "0"}}), "length", "0.5",
         "the run with --length 15.00 ends with a fault: Floating point division by zero."},
        {"page", testsupport::StoredTextsWith({{Input::Esigma, "1"}}), "field", "0.5",
         "the run with --field 100.0 ends on a message page: Среднеквадратическое отклонение (sigma) должно быть "
         "больше единицы!"},
        {"target of 1", testsupport::CountedTexts(), "length", "1", "the target must be a share between 0 and 1"},
        {"target of 0", testsupport::CountedTexts(), "length", "0", "the target must be a share between 0 and 1"},
        {"target not a number", testsupport::CountedTexts(), "length", "0.9x", "not '0.9x'"},
        {"zero input", testsupport::CountedTexts({{Input::EL, "0"}}), "length", "0.5",
         "--length '0' reads as 0: the search starts from a positive value"},
        {"negative input", testsupport::CountedTexts({{Input::EH, "-0.5"}}), "spacing", "0.5",
         "--spacing '-0.5' reads as -0.5"},
    };
    for (const Case& c : cases) {
        const SolveAnswer a = SolveFor(c.texts, c.name, c.target);
        EXPECT_FALSE(a.found) << c.what;
        EXPECT_NE(Why(a).find(c.message), std::string::npos) << c.what << ": " << Why(a);
    }
}

TEST(Solve, GridTextsReadAsTheirValue) {
    struct Case {
        long long m;
        int e, digits;
        const char* text;
    };
    // The value is m times ten to the power e, with zeros kept to show the digits: 1000 and -3
    // give "1.000". Very small and very large values change to an exponent: 1234 and -7 still give
    // "0.0001234", while -10 gives "1.234e-7".
    const Case cases[] = {
        {2345, -2, 4, "23.45"},     {1000, 0, 4, "1000"},       {1234, 3, 4, "1234000"},
        {1234, -7, 4, "0.0001234"}, {1234, -10, 4, "1.234e-7"}, {5, 0, 1, "5"},
        {1500, 12, 4, "1.500e+15"}, {1000, -3, 4, "1.000"},     {7, -1, 1, "0.7"},
    };
    for (const Case& c : cases) EXPECT_EQ(design::GridText(c.m, c.e, c.digits), c.text);
}

}  // namespace
