// The Monte Carlo's setup rules as values, and the converged Monte Carlo's
// outcome when stopped, when its samples' source gives none, and the
// settings its samples ran at.

#include <gtest/gtest.h>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "calc/workers.h"
#include "design/uncertainty.h"
#include "tests/support/defaultinputs.h"
#include "words/english.h"
#include "words/russian.h"

namespace {

using SetupKind = design::UncertaintyProblem::Kind;

// The defaults let a test name only the details its sentence uses. A kind such as
// LimitWithoutInlet needs none of them, while InletDrawnTooHigh needs the name and the highest
// loading.
design::UncertaintyProblem Problem(SetupKind kind, std::string name = {}, double highest = 0,
                                   design::LimitFault limit = {}) {
    design::UncertaintyProblem p;
    p.kind = kind;
    p.name = std::move(name);
    p.highest = highest;
    p.limit = limit;
    return p;
}

// The text must be a well-formed distribution such as "uniform:0.4:0.6": the parsed result is
// dereferenced without a check.
design::VaryInput Vary(const char* name, const char* distribution) {
    return {name, *design::ParseDistribution(distribution)};
}

TEST(CheckSetup, FindsTheFirstRuleBroken) {
    // An empty kind means the setup must pass the rules. The problemName is compared just for
    // setups that are refused, so passing cases leave it blank.
    struct Case {
        const char* name;
        std::vector<design::VaryInput> vary;
        bool fit;
        std::optional<double> inlet, limit;
        std::optional<SetupKind> kind;
        std::string problemName;
    };
    // The pairs of neighbouring cases pin the edges. Loadings drawn up to 1e6 pass and up to 2e6
    // are refused. With an inlet of 10 the uncleaned outlet is 1000 x 10 = 10000, so a limit of
    // 10000 is refused and 9999 passes. The cases that break two rules at once pin the order in
    // which the rules are told.
    const Case cases[] = {
        {"kw alone", {Vary("kw", "uniform:0.4:0.6")}, false, {}, {}, {}, ""},
        {"the fit alone", {}, true, {}, {}, {}, ""},
        {"nothing", {}, false, 10, 900, SetupKind::NothingVaried, ""},
        {"median beside the fit",
         {Vary("kw", "uniform:0.4:0.6"), Vary("median", "uniform:5:9")},
         true,
         {},
         {},
         SetupKind::FitDrawsMedianOrSigma,
         "median"},
        {"sigma beside the fit",
         {Vary("sigma", "normal:2.3:0.1")},
         true,
         {},
         {},
         SetupKind::FitDrawsMedianOrSigma,
         "sigma"},
        {"median without the fit", {Vary("median", "uniform:5:9")}, false, {}, {}, {}, ""},
        {"inlet without an inlet",
         {Vary("inlet", "uniform:4:6")},
         false,
         {},
         {},
         SetupKind::InletVariedWithoutInlet,
         "inlet"},
        {"inlet up to 1e6", {Vary("inlet", "uniform:4:1e6")}, false, 5, {}, {}, ""},
        {"inlet above 1e6", {Vary("inlet", "uniform:1:2e6")}, false, 5, {}, SetupKind::InletDrawnTooHigh, "inlet"},
        {"limit without an inlet", {Vary("kw", "uniform:0.4:0.6")}, false, {}, 900, SetupKind::LimitWithoutInlet, ""},
        {"limit at 1000 x inlet",
         {Vary("kw", "uniform:0.4:0.6")},
         false,
         10,
         10000,
         SetupKind::LimitNeedsNoCleaning,
         ""},
        {"limit below 1000 x inlet", {Vary("kw", "uniform:0.4:0.6")}, false, 10, 9999, {}, ""},
        // The loading is told before the inputs, the fit before the inlet.
        {"limit and the fit", {Vary("median", "uniform:5:9")}, true, {}, 900, SetupKind::LimitWithoutInlet, ""},
        {"the fit and the inlet",
         {Vary("inlet", "uniform:4:6"), Vary("median", "uniform:5:9")},
         true,
         {},
         {},
         SetupKind::FitDrawsMedianOrSigma,
         "median"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        design::UncertaintySetup setup;
        setup.vary = c.vary;
        // The cases with a fit share one draw, since what they test is a fit standing beside other
        // inputs, not its numbers.
        if (c.fit) setup.fit = design::FitDrawOf(-2, 1, 0.01, 0.001, 0);
        setup.inlet = c.inlet;
        setup.limit = c.limit;
        const std::optional<design::UncertaintyProblem> p = design::CheckSetup(setup);
        // This must stay an ASSERT: it proves that p and c.kind are both set or both empty, which
        // the dereferences below rely on. A failure prints the unexpected problem in words and
        // ends the test, so the cases after it do not run.
        ASSERT_EQ(p.has_value(), c.kind.has_value()) << (p ? words::English(*p) : "");
        if (!p) continue;
        EXPECT_EQ(p->kind, *c.kind);
        EXPECT_EQ(p->name, c.problemName);
        // Here it is enough that both languages have some sentence for the problem; the wording
        // itself is compared in the next test.
        EXPECT_FALSE(words::English(*p).empty());
        EXPECT_FALSE(words::Russian(*p).empty());
    }
}

// The sentences esp-batch prints and the dialog shows, written out.
TEST(UncertaintyProblem, InEnglishAndRussian) {
    struct Case {
        design::UncertaintyProblem problem;
        const char* english;
        const char* russian;
    };
    // The limit's fault is given as inlet 10, then limit 20000. The 10000 in its English sentence
    // is not passed in but reckoned as 1000 x 10. The highest loading 2.5e6 must be printed in
    // full as 2500000, not with an exponent.
    const Case cases[] = {
        {Problem(SetupKind::FitDrawsMedianOrSigma, "sigma"),
         "--vary fit draws the median and sigma: leave out --vary sigma",
         "Погрешность подбора уже задаёт медиану и sigma: уберите распределение sigma."},
        {Problem(SetupKind::InletVariedWithoutInlet, "inlet"), "--vary inlet needs --inlet, the nominal loading",
         "Для разброса запыленности задайте входную запыленность."},
        {Problem(SetupKind::InletDrawnTooHigh, "inlet", 2.5e6),
         "--vary inlet draws loadings up to 2500000 g/m³, above the 1e6 an inlet may be",
         "Распределение запыленности доходит до 2500000 г/м³, а запыленность не больше 1e6."},
        {Problem(SetupKind::LimitWithoutInlet), "--limit needs --inlet, the loading the outlet is reckoned from",
         "Для предела нужна входная запыленность."},
        {Problem(SetupKind::LimitNeedsNoCleaning, "", 0, {10, 20000}),
         "--limit 20000 is at or above 1000 x --inlet 10 = 10000 mg/m³: the outlet, 1000 x inlet x (1 - total), "
         "can never exceed it, so no cleaning is needed; check the units (inlet in g/m³, limit in mg/m³)",
         "Предел не ниже выброса без очистки (1000 × запыленность): проверять нечего."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words::English(c.problem), c.english);
        EXPECT_EQ(words::Russian(c.problem), c.russian);
    }
}

// A setup that keeps the rules tested above: an inlet is given, and the limit of 900 lies below
// 1000 x 10 = 10000. The seed is fixed, so two setups from separate calls draw the same samples;
// TheSamplesRanAtTheSettingsTold depends on that when it runs them a second time.
design::UncertaintySetup KwSetup(std::uint64_t samples) {
    design::UncertaintySetup setup;
    setup.base = testsupport::StoredTexts();
    setup.vary = {Vary("kw", "uniform:0.4:0.6")};
    setup.inlet = 10;
    setup.limit = 900;
    setup.seed = 3;
    setup.last = samples;
    setup.jobs = 1;
    return setup;
}

TEST(RunConverged, StoppedBeforeItBeginsGivesNoSamples) {
    calc::Workers pool(1);
    std::stop_source stop;
    // The stop is requested before the call, so the outcome does not hang on timing between
    // threads.
    stop.request_stop();
    const auto r = design::RunConverged(KwSetup(20), design::kDefaultConvergeTolerance, pool, {}, stop.get_token());
    // The result must be empty before its problem is read on the next line.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.problem().kind, design::ConvergedMonteCarloProblem::Kind::Stopped);
}

// The last argument replaces the source of the samples. This one records what it was asked for and
// returns false, which must end the run with NoSamples.
TEST(RunConverged, ASourceWithoutSamplesEndsIt) {
    calc::Workers pool(1);
    int asked = 0;
    // Filled inside the source from the base texts it receives, in the order dmax, step,
    // integration setting, so that it can be compared as a whole with the settings Converge
    // returns.
    design::ConvergeSettings given;
    const auto r = design::RunConverged(KwSetup(20), design::kDefaultConvergeTolerance, pool, {}, {},
                                        [&](const design::UncertaintySetup& at, design::SampleTally&) {
                                            ++asked;
                                            given = {std::string(calc::Text(at.base, calc::Input::Edmax)),
                                                     std::string(calc::Text(at.base, calc::Input::Edelta)),
                                                     std::string(calc::Text(at.base, calc::Input::SEpint))};
                                            return false;
                                        });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.problem().kind, design::ConvergedMonteCarloProblem::Kind::NoSamples);
    // A source that gives nothing is not asked a second time.
    EXPECT_EQ(asked, 1);
    // The source is asked at the nominal design's converged settings.
    const design::ConvergeResult nominal =
        design::Converge(testsupport::StoredTexts(), design::kDefaultConvergeTolerance, calc::Engine{{}, pool});
    // If the nominal design did not converge, its settings would be no fair measure for the
    // comparison below.
    ASSERT_TRUE(nominal.ok);
    EXPECT_EQ(given, nominal.settings);
}

// The samples' totals are those of the samples run at the settings told,
// and the extremes told are the samples with the lowest and highest totals.
TEST(RunConverged, TheSamplesRanAtTheSettingsTold) {
    calc::Workers pool(1);
    std::vector<std::string> progress;
    design::MonteCarloProgress told;
    // The sample's number is empty while the nominal design converges, and this is what separates
    // the two kinds of entry in the list.
    told.converging = [&](std::optional<std::uint64_t> sample, int, const design::ConvergeSettings&) {
        progress.push_back(sample ? "sample " + std::to_string(*sample) : "nominal");
    };
    const auto r = design::RunConverged(KwSetup(30), design::kDefaultConvergeTolerance, pool, told);
    ASSERT_TRUE(r) << static_cast<int>(r.problem().kind);
    // Guards front() below, which may not be called on an empty vector.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "nominal");
    // Rebuilds the run by hand: the same draws, with the converged settings written into the base
    // texts. Running these samples directly must then give what RunConverged reported.
    design::UncertaintySetup at = KwSetup(30);
    at.base = design::WithSettings(at.base, r->converged.settings);
    EXPECT_EQ(r->setup.base, at.base);
    std::vector<double> totals;
    // Both start at sample 0. Its total is pushed before the comparisons, so totals[0] exists when
    // it is first read.
    std::uint64_t lowest = 0, highest = 0;
    // A sample's index doubles as its place in totals, so the samples must arrive in order from 0.
    // The comparisons are strict, so a tie keeps the earlier sample: totals of 0.97, 0.95, 0.95
    // leave lowest at 1.
    design::RunSamples(at, [&](design::Sample&& s) {
        // Inside the lambda a failed ASSERT leaves just this call, not the test: the run goes on
        // with the next sample.
        ASSERT_TRUE(s.Completed());
        totals.push_back(s.trial.etaTotal);
        if (s.trial.etaTotal < totals[lowest]) lowest = s.index;
        if (s.trial.etaTotal > totals[highest]) highest = s.index;
    });
    // The doubles are compared exactly, without a tolerance, so both runs must take the same path
    // through the arithmetic.
    EXPECT_EQ(r->tally.totals, totals);
    EXPECT_EQ(r->converged.lowest, lowest);
    EXPECT_EQ(r->converged.highest, highest);
    // The extremes' own bound must have been worked out, and the overall bound may not fall below
    // the nominal design's.
    ASSERT_TRUE(r->converged.extremesBound.has_value());
    EXPECT_GE(r->converged.Bound(), r->converged.nominalBound);
}

}  // namespace
