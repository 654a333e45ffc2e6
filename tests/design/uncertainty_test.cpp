// The emission arithmetic, the distributions and their draws, and the Monte
// Carlo over trials: what the samples are made of must not depend on the
// threads, and what they give must stay between what the inputs allow.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "calc/numtext.h"
#include "calc/workers.h"
#include "design/distribution.h"
#include "tests/design/parseddistribution.h"
#include "design/emission.h"
#include "design/solve.h"
#include "design/trial.h"
#include "design/uncertainty.h"
#include "tests/support/defaultinputs.h"
#include "words/english.h"
#include "tests/support/why.h"

using calc::Input;

namespace {

// Gives the total as the text a trial shows, after one box of a copied set of inputs is replaced;
// the caller's texts stay as they were. The text can begin with padding spaces, so callers parse
// it or strip it before they use it as a number.
std::string ShownAt(calc::InputTexts texts, Input box, const std::string& text) {
    calc::Workers pool(1);
    calc::Text(texts, box) = text;
    return design::RunTrial(texts, {calc::WindowModel(), pool}).total;
}

// Gathers the samples in the order in which the callback receives them, and the tests below index
// the result by position. The callback appends without a lock, so it depends on RunSamples making
// its calls one at a time even when setup.jobs is above 1.
std::vector<design::Sample> Samples(const design::UncertaintySetup& setup) {
    std::vector<design::Sample> samples;
    design::RunSamples(setup, [&](design::Sample&& s) { samples.push_back(std::move(s)); });
    return samples;
}

// A round trip: a known kw gives a shown total, the solver gets that total as its target, and the
// kw it finds must show the same total again. The kw itself is not compared with the one started
// from, since a total rounded for display fits a small range of kw.
TEST(Calibration, TheKwFoundReproducesTheMeasuredTotal) {
    for (const char* kw : {"0.37", "0.8", "0.05"}) {
        std::string measured = ShownAt(testsupport::CountedTexts(), Input::EditKW, kw);
        // The solver is handed the bare number, so the padding in front of it goes first.
        measured.erase(0, measured.find_first_not_of(' '));
        calc::Workers pool(1);
        const design::SolveAnswer a =
            design::Solve(testsupport::CountedTexts(), {design::FindSolvable("kw"), measured, 4, {}, 0, false},
                          {calc::WindowModel(), pool});
        // Stops here when nothing was found, as the lines below run trials on the answer's value
        // and its neighbour.
        ASSERT_TRUE(a.found) << kw << ": " << Why(a);
        // Both sides are parsed, so the padding stripped from the measured text makes no
        // difference.
        EXPECT_EQ(calc::ParseReal(ShownAt(testsupport::CountedTexts(), Input::EditKW, a.value)),
                  calc::ParseReal(measured))
            << kw << " gave " << a.value;
        // The full totals decide: the answer's reaches the measured one, the
        // neighbour's does not (its five decimals may still show the same).
        const auto fullAt = [&](const std::string& text) {
            calc::InputTexts t = testsupport::CountedTexts();
            calc::Text(t, Input::EditKW) = text;
            // Widening a double to long double is exact, so the comparison with the parsed target
            // adds no rounding of its own.
            return static_cast<long double>(design::RunTrial(t, {calc::WindowModel(), pool}).etaTotal);
        };
        EXPECT_GE(fullAt(a.value), calc::ParseReal(measured));
        EXPECT_LT(fullAt(a.neighbour), calc::ParseReal(measured));
    }
}

TEST(Distribution, ReadsTheThreeKindsAndNamesWhatABadOneLacks) {
    struct Case {
        const char* text;
        const char* expected;  // a part of the message; "" when it reads
    };
    // The accepted cases sit on the limits: a range of zero width, an sd of 0, a mode equal to
    // LOW. In triangular:3:3:1 the mode is outside the range as well, but the message has to name
    // the reversed ends.
    const Case cases[] = {
        {"uniform:0.4:0.6", ""},
        {"uniform:12:12", ""},
        {"normal:100:0", ""},
        {"triangular:1:1:3", ""},
        {"uniform:3:2", "LOW at most HIGH"},
        {"normal:100:-1", "SD of 0 or more"},
        {"normal:-1:1", "MEAN above 0"},
        {"triangular:1:4:3", "MODE between LOW and HIGH"},
        {"triangular:3:3:1", "LOW at most HIGH"},
        {"gamma:1:2", "uniform:LOW:HIGH, normal:MEAN:SD or triangular"},
        {"uniform:1", "2 numbers after the name"},
        {"normal:1:2:3", "2 numbers after the name"},
        {"uniform:1:x", "not 'x'"},
        {"uniform:1:inf", "not 'inf'"},
    };
    for (const Case& c : cases) {
        const auto d = design::ParseDistribution(c.text);
        const std::string error = d ? std::string() : words::English(d.problem());
        // An empty expected text marks a distribution that must parse. The search below finds an
        // empty text in any string, so for those cases this line is the one that decides.
        EXPECT_EQ(d.has_value(), *c.expected == '\0') << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << ": " << error;
    }
}

TEST(Distribution, PercentilesByHand) {
    struct Case {
        const char* text;
        double p, value;
    };
    // For normal:1:1 the draws at or below 0 are left out, a share of 0.158655. The median of the
    // rest lies where the full normal reaches 0.158655 + 0.841345 / 2 = 0.579328, which is
    // 0.200174 sd above the mean, hence 1.200174. For normal:100:10 the part cut off lies 10 sd
    // down and is far too small to show at 1e-9.
    const Case cases[] = {
        {"uniform:0:10", 0.05, 0.5},
        {"uniform:12:12", 0.95, 12},
        {"triangular:0:0:1", 0.75, 0.5},  // 1 - sqrt(0.25)
        {"triangular:0:1:1", 0.25, 0.5},  // sqrt(0.25)
        {"normal:100:10", 0.5, 100},
        {"normal:100:10", 0.95, 116.44853626951472},
        {"normal:1:1", 0.5, 1.2001736861668912},  // the median of the draws above 0
    };
    for (const Case& c : cases)
        EXPECT_NEAR(design::Percentile(ParsedDistribution(c.text), c.p), c.value, 1e-9) << c.text;
}

TEST(Statistics, WilsonIntervalAndSpreadByHand) {
    struct Case {
        std::uint64_t k, n;
        double low, high;
    };
    // With z = 1.959964, z squared is 3.841459. For 0 of 10 the upper end is 3.841459 / 13.841459
    // = 0.277533, and for 10 of 10 the lower end is 10 / 13.841459 = 0.722467, its mirror image.
    const Case cases[] = {
        {5, 10, 0.236593090512564, 0.7634069094874361},
        {0, 10, 0.0, 0.2775327998628892},
        {10, 10, 0.7224672001371107, 1.0},
        {81, 100, 0.7222115462093562, 0.8748524849023126},
    };
    for (const Case& c : cases) {
        const design::Interval i = design::Wilson(c.k, c.n);
        EXPECT_NEAR(i.low, c.low, 1e-12) << c.k << "/" << c.n;
        EXPECT_NEAR(i.high, c.high, 1e-12) << c.k << "/" << c.n;
    }
    // None of n, or all of n: the end at 0 or 1 is exactly there, for any n.
    for (const std::uint64_t n : {1ull, 7ull, 1000ull, 123457ull}) {
        // Compared for equality, not within a tolerance: a rounding residue such as 1e-17 in place
        // of 0 would fail. The two strict checks below keep the opposite end from collapsing onto
        // the same value.
        EXPECT_EQ(design::Wilson(0, n).low, 0.0) << n;
        EXPECT_EQ(design::Wilson(n, n).high, 1.0) << n;
        EXPECT_GT(design::Wilson(0, n).high, 0.0) << n;
        EXPECT_LT(design::Wilson(n, n).low, 1.0) << n;
    }
    // The values come unsorted, so the percentiles depend on SpreadOf ordering them. The squared
    // deviations from 2.5 add up to 5, and the sd divides by n - 1: sqrt(5 / 3) = 1.290994. The
    // 5th percentile is at position 0.05 x 3 = 0.15 of the sorted values, 1 + 0.15 = 1.15; the
    // 95th is at 2.85, giving 3.85.
    const auto s = design::SpreadOf({4, 1, 3, 2});
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->mean, 2.5);
    EXPECT_NEAR(s->sd, 1.2909944487358056, 1e-15);
    EXPECT_DOUBLE_EQ(s->p5, 1.15);
    EXPECT_DOUBLE_EQ(s->p50, 2.5);
    EXPECT_DOUBLE_EQ(s->p95, 3.85);
    // No values give no spread, rather than zeros that could pass for a result.
    EXPECT_FALSE(design::SpreadOf({}));
}

TEST(Statistics, TextsHoldSixSignificantDigitsAndNoInterpolationNoise) {
    // By hand: the 5th percentile of {0.1, 0.2} is 0.1 + 0.05 x 0.1 = 0.105,
    // which the interpolation leaves as 0.10500000000000001.
    struct Case {
        std::vector<double> values;
        const char *mean, *sd, *p5, *p50, *p95;
    };
    // In the third case the sorted values are 10, 11.22 and 12. The 5th percentile is at position
    // 0.1, 10 + 0.1 x 1.22 = 10.122, and the 95th at position 1.9, 11.22 + 0.9 x 0.78 = 11.922.
    const Case cases[] = {
        {{0.1, 0.2}, "0.15", "0.0707107", "0.105", "0.15", "0.195"},
        {{2.4, 2.3}, "2.35", "0.0707107", "2.305", "2.35", "2.395"},
        {{12, 10, 11.22}, "11.0733", "1.00803", "10.122", "11.22", "11.922"},
        {{0.99999912, 0.99999912}, "0.999999", "0", "0.999999", "0.999999", "0.999999"},
    };
    for (const Case& c : cases) {
        const auto spread = design::SpreadOf(c.values);
        ASSERT_TRUE(spread);
        EXPECT_EQ(design::StatisticText(spread->mean), c.mean);
        EXPECT_EQ(design::StatisticText(spread->sd), c.sd);
        EXPECT_EQ(design::StatisticText(spread->p5), c.p5);
        EXPECT_EQ(design::StatisticText(spread->p50), c.p50);
        EXPECT_EQ(design::StatisticText(spread->p95), c.p95);
    }
    // Small values switch to exponent form, with an exponent of two digits.
    EXPECT_EQ(design::StatisticText(1e-5), "1e-05");
}

TEST(Distribution, PercentileTextsHaveSixDigitsUnlessTheRangeNeedsMore) {
    struct Case {
        const char* distribution;
        double p;
        const char* text;
    };
    const Case cases[] = {
        {"normal:0.7495:0.05", 0.05, "0.667257"},  // 0.7495 - 1.6448536 x 0.05 = 0.66725732
        {"normal:0.7495:0.05", 0.95, "0.831743"},
        {"uniform:0.3:0.7", 0.05, "0.32"},  // 0.32000000000000001 as computed
        {"uniform:0.3:0.7", 0.95, "0.68"},
        {"triangular:0:0:1", 0.75, "0.5"},
        // A range of one value keeps all its digits: 0.749512 is no value it draws.
        {"uniform:0.74951234:0.74951234", 0.05, "0.74951234"},
        {"normal:0.74951234:0", 0.95, "0.74951234"},
        // 1.000000105 to six digits is 1, below the range: eight digits stay in it.
        {"uniform:1.0000001:1.0000002", 0.05, "1.0000001"},
        {"uniform:1.0000001:1.0000002", 0.95, "1.0000002"},
    };
    for (const Case& c : cases) {
        const design::Distribution d = ParsedDistribution(c.distribution);
        // The distribution goes in twice: once for the percentile, and once for the range that its
        // text may not leave when digits are dropped.
        EXPECT_EQ(design::PercentileText(design::Percentile(d, c.p), d), c.text) << c.distribution << " " << c.p;
    }
    const double inf = std::numeric_limits<double>::infinity();
    // Six digits of 1.0000004 would read 1, the limit itself, so more digits are kept. The second
    // value is still above 1 at six digits and needs no more. The infinite upper end sets no
    // limit.
    EXPECT_EQ(design::TextWithin(1.0000004, 1, inf, true, true), "1.0000004");  // a sigma stays above 1
    EXPECT_EQ(design::TextWithin(2.8052812345, 1, inf, true, true), "2.80528");
}

// The arguments of FitDrawOf are the intercept, the slope, their variances and their covariance.
// The ends are named by the median they give: a higher intercept makes a lower median, so the low
// end lies on the raised side of the intercept.
TEST(Sensitivity, TheFitMovesAlongItsLargestVarianceToItsFifthAndNinetyFifthPercentile) {
    const double z = 1.6448536269514722;  // the normal's 95th percentile
    // Uncorrelated, the intercept varying most: the slope stays 1, the
    // intercept -2 moves by 0.2 z; the median is exp(-intercept / slope).
    const auto diagonal = design::FitEnds(design::FitDrawOf(-2, 1, 0.04, 0.01, 0));
    ASSERT_TRUE(diagonal);
    EXPECT_NEAR(diagonal->low.median, std::exp(2 - 0.2 * z), 1e-12);
    EXPECT_NEAR(diagonal->high.median, std::exp(2 + 0.2 * z), 1e-12);
    EXPECT_NEAR(diagonal->low.sigma, std::exp(1.0), 1e-12);
    // Equal variances 0.02 and covariance 0.01: the axis (1, 1) / sqrt 2,
    // its variance 0.03; both move by z sqrt(0.03 / 2).
    const double r = z * std::sqrt(0.015);
    // Here r = 1.644854 x 0.122474 = 0.201452. The low end has intercept -2 + r and slope 1 + r,
    // so its median is exp(1.798548 / 1.201452) = 4.468. Because the slope moves too, sigma =
    // exp(1 / slope) changes along with the median, unlike in the case above.
    const auto turned = design::FitEnds(design::FitDrawOf(-2, 1, 0.02, 0.02, 0.01));
    ASSERT_TRUE(turned);
    EXPECT_NEAR(turned->low.median, std::exp((2 - r) / (1 + r)), 1e-12);   // 4.468163
    EXPECT_NEAR(turned->low.sigma, std::exp(1 / (1 + r)), 1e-12);          // 2.298659
    EXPECT_NEAR(turned->high.median, std::exp((2 + r) / (1 - r)), 1e-12);  // 15.749702
    EXPECT_NEAR(turned->high.sigma, std::exp(1 / (1 - r)), 1e-12);         // 3.498288
    // A slope of 0.1 with an sd of 0.1 reaches below 0 at its 5th percentile.
    EXPECT_FALSE(design::FitEnds(design::FitDrawOf(-2, 0.1, 0.0001, 0.01, 0)));
}

TEST(Sensitivity, SwingsAreOfTheFullTotalsAtTheEnds) {
    design::UncertaintySetup setup;
    setup.base = testsupport::CountedTexts();
    setup.vary = {{"kw", ParsedDistribution("uniform:0.3:0.7")},
                  {"field", ParsedDistribution("uniform:99.9999:100.0001")}};
    calc::Workers pool(1);
    const std::vector<design::Swing> swings = design::Sensitivity(setup, pool);
    ASSERT_EQ(swings.size(), 2u);
    EXPECT_EQ(swings[0].name, "kw");
    // Works on a copy of setup.base, so one input moves while the others keep their nominal texts.
    const auto totalAt = [&](Input box, const char* text) {
        calc::InputTexts t = setup.base;
        calc::Text(t, box) = text;
        return design::RunTrial(t, {calc::WindowModel(), pool}).etaTotal;
    };
    // Exact equality holds because the ends are run from the percentile texts: 0.3 + 0.05 x 0.4 =
    // 0.32 and 0.3 + 0.95 x 0.4 = 0.68. A swing taken from unrounded percentiles could differ in
    // the last bits.
    EXPECT_EQ(swings[0].swing, std::fabs(totalAt(Input::EditKW, "0.68") - totalAt(Input::EditKW, "0.32")));
    // The field's tenths of a millionth move the total by less than the
    // fifth decimal of Eeta shows, and still by something.
    EXPECT_EQ(swings[1].low.texts, std::vector<std::string>{"99.9999"});
    EXPECT_EQ(swings[1].low.trial.total, swings[1].high.trial.total);
    EXPECT_GT(swings[1].swing, 0);
    // The percentiles 99.99991 and 100.00009 become 99.9999 and 100 at six digits, both still
    // within the range. That is why the upper end is run at 100 and not at 100.0001.
    EXPECT_EQ(swings[1].swing, std::fabs(totalAt(Input::EE, "100") - totalAt(Input::EE, "99.9999")));
}

TEST(MonteCarlo, TheTallyCountsMeetingOnTheOutletsAndFindsTheExtremes) {
    design::SampleTally t;
    // index, completed, total, outlet, meets
    t.Add(0, true, 0.9, 10.0, true, 0);
    // The last argument is the number of redraws. An unfinished sample still adds its redraws, 2
    // here of the 3 in total, but its total of 0 must stay out of the totals, where it would
    // otherwise be the lowest.
    t.Add(1, false, 0, std::nullopt, std::nullopt, 2);
    t.Add(2, true, 0.8, 20.0, false, 1);
    t.Add(3, true, 0.95, 5.0, true, 0);
    t.Add(4, true, 0.8, 20.0, false, 0);
    t.Add(5, false, 0, std::nullopt, std::nullopt, 0);
    EXPECT_EQ(t.count, 6u);
    EXPECT_EQ(t.unfinished, 2u);
    EXPECT_EQ(t.firstUnfinished, 1u);
    EXPECT_EQ(t.meeting, 2u);
    EXPECT_EQ(t.redraws, 3u);
    EXPECT_EQ(t.totals, (std::vector<double>{0.9, 0.8, 0.95, 0.8}));
    // The extremes are kept as sample indices, not as positions in totals: index 2 is the second
    // total, since the unfinished sample 1 has none.
    EXPECT_EQ(t.lowest, 2u);  // the first of the two at 0.8
    EXPECT_EQ(t.highest, 3u);
}

TEST(MonteCarlo, ADegenerateDistributionGivesEverySampleTheNominalTotal) {
    design::UncertaintySetup setup;
    setup.base = testsupport::CountedTexts();
    setup.vary = {{"kw", ParsedDistribution("uniform:0.5:0.5")},
                  {"field", ParsedDistribution("triangular:100:100:100")},
                  {"length", ParsedDistribution("normal:15:0")}};
    setup.last = 20;
    setup.jobs = 2;
    // Just the kw is replaced in the nominal run, so the comparison relies on the base texts
    // already standing for a field of 100 and a length of 15.
    const std::string nominal = ShownAt(setup.base, Input::EditKW, "0.5");
    for (const design::Sample& s : Samples(setup)) {
        EXPECT_EQ(s.texts, (std::vector<std::string>{"0.5", "100", "15"}));
        EXPECT_EQ(s.trial.total, nominal) << s.index;
    }
}

TEST(MonteCarlo, AMonotoneInputKeepsEveryTotalBetweenItsEnds) {
    design::UncertaintySetup setup;
    setup.base = testsupport::CountedTexts();
    setup.vary = {{"kw", ParsedDistribution("uniform:0.3:0.7")}};
    setup.last = 60;
    // The bounds are shown totals, rounded like those of the samples, so a draw close to an end
    // may show the same text; hence the comparisons below allow equality.
    const long double low = calc::ParseReal(ShownAt(setup.base, Input::EditKW, "0.3"));
    const long double high = calc::ParseReal(ShownAt(setup.base, Input::EditKW, "0.7"));
    for (const design::Sample& s : Samples(setup)) {
        // Comes before the parse, because an unfinished sample has no total to compare.
        ASSERT_TRUE(s.Completed());
        const long double total = calc::ParseReal(s.trial.total);
        EXPECT_GE(total, low) << s.texts[0];
        EXPECT_LE(total, high) << s.texts[0];
    }
    calc::Workers pool(1);
    const std::vector<design::Swing> swings = design::Sensitivity(setup, pool);
    ASSERT_EQ(swings.size(), 1u);
    EXPECT_EQ(swings[0].low.texts, std::vector<std::string>{"0.32"});
    EXPECT_EQ(swings[0].high.texts, std::vector<std::string>{"0.68"});
}

TEST(MonteCarlo, SamplesDependOnTheSeedAndTheirNumberAloneNotOnThreadsOrParts) {
    design::UncertaintySetup setup;
    setup.base = testsupport::CountedTexts();
    // The normal is chosen so that redraws are sure to matter: if the extra draws of one sample
    // shifted the random numbers of the next, the texts would change with how the samples are
    // shared among threads.
    setup.vary = {{"kw", ParsedDistribution("normal:0.2:0.3")},
                  {"median", ParsedDistribution("triangular:1:2:4")},
                  {"inlet", ParsedDistribution("uniform:8:12")}};
    setup.inlet = 10;
    setup.limit = 9000;
    setup.last = 40;
    setup.jobs = 1;
    const std::vector<design::Sample> one = Samples(setup);
    setup.jobs = 3;
    const std::vector<design::Sample> three = Samples(setup);
    // A run over a part: first is included and last is not, so 25 to 40 gives 15 samples. Sample
    // 25 must come out the same without samples 0 to 24 having been drawn before it.
    setup.first = 25;
    const std::vector<design::Sample> tail = Samples(setup);
    ASSERT_EQ(one.size(), 40u);
    ASSERT_EQ(three.size(), 40u);
    ASSERT_EQ(tail.size(), 15u);
    std::uint64_t redraws = 0;
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].index, i);
        EXPECT_EQ(one[i].texts, three[i].texts) << i;
        EXPECT_EQ(one[i].trial.total, three[i].trial.total) << i;
        EXPECT_EQ(one[i].outlet, three[i].outlet) << i;
        // The texts follow the order of setup.vary, so position 0 is the kw.
        EXPECT_GT(calc::ParseReal(one[i].texts[0]), 0) << "a normal draw at or below 0 is drawn again";
        redraws += one[i].redraws;
        if (i >= 25) {
            EXPECT_EQ(tail[i - 25].texts, one[i].texts) << i;
        }
    }
    EXPECT_GT(redraws, 0u);  // a mean of 0.2 with an sd of 0.3 leaves a quarter below 0
    // The check needs a seed other than the one the earlier runs used by default, and first goes
    // back to 0 so that sample 0 is compared with sample 0.
    setup.seed = 2;
    setup.first = 0;
    EXPECT_NE(Samples(setup)[0].texts, one[0].texts);
}

}  // namespace

namespace {

// Samples that leave the dust alone replay the nominal one on each thread;
// samples that draw it run in full. Either way each sample is the full
// trial of its texts.
TEST(MonteCarlo, EverySampleIsTheFullTrialOfItsTexts) {
    // The first two groups leave the dust alone and the third draws sigma, so both ways of running
    // a sample are covered.
    const struct {
        const char* name;
        std::vector<design::VaryInput> vary;
    } cases[] = {
        {"precipitator",
         {{"length", ParsedDistribution("uniform:2:40")}, {"field", ParsedDistribution("normal:150:40")}}},
        {"gas and spacing",
         {{"gas-velocity", ParsedDistribution("triangular:0.5:1:3")},
          {"spacing", ParsedDistribution("uniform:0.1:0.6")}}},
        {"dust", {{"sigma", ParsedDistribution("uniform:1.5:3")}, {"length", ParsedDistribution("uniform:5:30")}}},
    };
    calc::Workers pool(1);
    for (const auto& c : cases) {
        design::UncertaintySetup setup;
        setup.base = testsupport::CountedTexts();
        // Set in the base before sampling, so that the samples and the full trials, which start
        // from a copy of it, share the same value.
        calc::Text(setup.base, Input::Edelta) = "0.1";
        setup.vary = c.vary;
        setup.last = 16;
        setup.jobs = 2;
        const std::vector<std::string> names = design::DrawnNames(setup);
        for (const design::Sample& s : Samples(setup)) {
            calc::InputTexts texts = setup.base;
            // The names and the texts of a sample run in parallel, so names[k] tells which box
            // takes texts[k]. A mismatch in order would put a length into the field's box.
            for (std::size_t k = 0; k < names.size(); ++k) calc::Text(texts, *design::VaryBox(names[k])) = s.texts[k];
            const design::TrialResult full = design::RunTrial(texts, {calc::WindowModel(), pool});
            EXPECT_EQ(s.trial.total, full.total) << c.name << " " << s.index;
            EXPECT_EQ(s.trial.status, full.status) << c.name << " " << s.index;
            EXPECT_EQ(s.trial.rows, full.rows) << c.name << " " << s.index;
            EXPECT_EQ(s.trial.coverage, full.coverage) << c.name << " " << s.index;
            // Compares the bits, which is stricter than ==: 0.0 and -0.0 would count as different.
            // A replay that adds the same terms in another order could differ in the last bit and
            // would fail here, even with the same shown total.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(s.trial.etaTotal), std::bit_cast<std::uint64_t>(full.etaTotal))
                << c.name << " " << s.index;
        }
    }
}

}  // namespace
