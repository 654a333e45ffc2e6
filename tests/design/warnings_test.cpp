/*
 * Checks when a design run earns a warning and how that warning reads in English. The input tests
 * start from a set of texts that gives no warnings, change some boxes and compare the whole list
 * of sentences, so a surplus warning fails as well as a lacking one. The tail tests weigh the
 * share of dust beyond the table's last diameter against the penetration that the total or target
 * leaves. The last test turns the way a run ended into a one-line message, or into none.
 */
#include "design/warnings.h"
#include "words/english.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

// Bound before the tests start and passed unchanged to the calls of InputWarnings here.
const std::vector<design::Column>& kNames = design::InputColumns();

// The texts are positional, so their order must follow that of the boxes. A fresh copy comes back
// from each call, and a test's changes do not reach the next one.
calc::InputTexts Stored() { return {"2", "2", "2", "2", "1.75", "15", "0.5", "100", "1", "0.5", "2", "5", "5", "50"}; }

TEST(InputWarnings, StoredTextsAndWholeNumbersGiveNone) {
    EXPECT_TRUE(design::InputWarnings(Stored(), kNames).empty());
    calc::InputTexts texts = Stored();
    calc::Text(texts, calc::Input::EE) = " 2.5e2 ";  // blanks around a whole number are no typo
    // The edge of the range: a coefficient of exactly 1 gives no warning, while 1.5 does in the
    // next test.
    calc::Text(texts, calc::Input::EditKW) = "1";
    // A number with a leading $ still counts as a whole number for this box.
    calc::Text(texts, calc::Input::SEtR) = "$10";
    EXPECT_TRUE(design::InputWarnings(texts, kNames).empty());
}

TEST(InputWarnings, EachTextReadInPartOrOutOfRangeIsNamed) {
    struct Case {
        calc::Input box;
        std::string text;
        std::vector<std::string> expected;
    };
    // One text can earn two warnings, in this order: "0,5" is read as 0, which is told first, and
    // that 0 then breaks the rule that the spacing be positive. The boxes for decimals differ from
    // the rest: "3.5" does not become 3 but falls back to the box's lowest value, 1.
    const Case cases[] = {
        {calc::Input::EE, "4OO", {"--field '4OO' reads as 4: the window reads the number at the start of the text"}},
        {calc::Input::EVG,
         "1,2",
         {"--gas-velocity '1,2' reads as 1: the window reads the number at the start of the text"}},
        {calc::Input::EL,
         "-5",
         {"--length '-5' is zero or less: the length must be positive, else the total is no efficiency"}},
        {calc::Input::EH,
         "0,5",
         {"--spacing '0,5' reads as 0: the window reads the number at the start of the text",
          "--spacing '0,5' is zero or less: the electrode spacing must be positive, else the total is no efficiency"}},
        {calc::Input::Edmed,
         "",
         {"--median '' reads as 0: the window reads the number at the start of the text",
          "--median '' is zero or less: the median diameter must be positive, else the total "
          "is no efficiency"}},
        {calc::Input::EditKW,
         "1.5",
         {"--kw '1.5' is above 1: the coefficient reduces the drift velocity, so it lies between 0 and 1"}},
        {calc::Input::Edmax,
         "1.O",
         {"--max-diameter '1.O' reads as 1.: the window reads the number at the start of the text"}},
        {calc::Input::SEtR,
         "3.5",
         {"--decimals '3.5' reads as 1: the box takes a whole number, else its lowest value"}},
        {calc::Input::SEtd,
         "x",
         {"--diameter-decimals 'x' reads as 0: the box takes a whole number, else its lowest "
          "value"}},
    };
    // The texts are set up anew for each case, so just one box differs from the stored ones.
    for (const Case& c : cases) {
        calc::InputTexts texts = Stored();
        calc::Text(texts, c.box) = c.text;
        EXPECT_EQ(words::English(design::InputWarnings(texts, kNames)), c.expected) << c.text;
    }
}

TEST(TailWarning, ComparesTheShareBeyondTheTableWithThePenetration) {
    calc::InputTexts texts = Stored();
    calc::Text(texts, calc::Input::Edmed) = "8";
    calc::Text(texts, calc::Input::Esigma) = "2.5";
    calc::Text(texts, calc::Input::Edmax) = "200";
    const double beyond = design::ShareBeyond(calc::WindowModel(), texts, 200);
    EXPECT_NEAR(beyond, 2.2159e-4, 1e-8);  // ln 25 / ln 2.5 = 3.51 standard deviations
    // Against a target of 0.999 the tail is a fifth of what may escape.
    const auto warning = design::TailWarning(calc::WindowModel(), texts, {0.99978, 200}, 0.999, true);
    // The share beyond 200 is about 0.00022. One per cent of the penetration 0.001 is 0.00001,
    // which the share exceeds, so a warning is due. Against a penetration of 0.5 the mark is
    // 0.005, and the same share stays below it.
    ASSERT_TRUE(warning);
    EXPECT_EQ(words::English(*warning),
              "the table counts 99.978 % of the particles, up to dmax 200: the share beyond it, 0.000222, is more "
              "than 1 % of the penetration 1 - target = 0.001; raise --max-diameter, or use --converge");
    // The same table beside a penetration of a half is no concern.
    EXPECT_FALSE(design::TailWarning(calc::WindowModel(), texts, {0.99978, 200}, 0.5));
    // A last row beyond dmax counts what lies up to it.
    EXPECT_FALSE(design::TailWarning(calc::WindowModel(), texts, {0.99999, 1000}, 0.999));
    // The stored inputs count half the dust.
    EXPECT_TRUE(design::TailWarning(calc::WindowModel(), Stored(), {0.5, 2}, 0.02944));
    // No distribution to compute with: the passage stands in.
    calc::Text(texts, calc::Input::Esigma) = "1";
    // With sigma 1 the logarithm of sigma is 0, so a distance in standard deviations cannot be
    // formed and the share is NaN. The table's own count is used instead: 0.9 leaves 0.1, above
    // the mark of 0.005, and 0.999 leaves 0.001, below it.
    EXPECT_TRUE(std::isnan(design::ShareBeyond(calc::WindowModel(), texts, 200)));
    EXPECT_TRUE(design::TailWarning(calc::WindowModel(), texts, {0.9, 200}, 0.5));
    EXPECT_FALSE(design::TailWarning(calc::WindowModel(), texts, {0.999, 200}, 0.5));
}

TEST(PageWarning, TellsThePageInOneLine) {
    // The page's own text stays Russian inside the English sentence.
    EXPECT_EQ(words::English(*design::PageWarning(calc::RunEnd::SigmaPage)),
              "the run ended on a message page: Среднеквадратическое отклонение (sigma) должно быть больше единицы!");
    // A run that completed and one that ended in a fault showed no message page, so there is
    // nothing to tell.
    EXPECT_FALSE(design::PageWarning(calc::RunEnd::Completed));
    EXPECT_FALSE(design::PageWarning(calc::RunEnd::Fault));
}

}  // namespace
