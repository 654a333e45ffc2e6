#include <gtest/gtest.h>

#include <string>

#include "calc/inputs.h"
#include "calc/modelrun.h"
#include "calc/numtext.h"
#include "calc/workers.h"
#include "design/converge.h"
#include "design/emission.h"
#include "design/solve.h"
#include "design/trial.h"
#include "tests/reference/reference.h"
#include "tests/support/why.h"

using calc::Input;

namespace {

// A coal boiler's fly ash (a lab's analysis fitted to median 7.49 µm, sigma
// 2.31) in a precipitator of 350 kV/m, 0.2 m spacing, gas of viscosity
// 2.4e-5 Pa s at 1.1 m/s.
calc::InputTexts FlyAsh() {
    calc::InputTexts t = calc::StoredTexts();
    calc::Text(t, Input::Edmed) = "7.49";
    calc::Text(t, Input::Esigma) = "2.31";
    calc::Text(t, Input::EE) = "350";
    calc::Text(t, Input::EH) = "0.2";
    calc::Text(t, Input::Evjaz) = "2.4";
    calc::Text(t, Input::EVG) = "1.1";
    calc::Text(t, Input::EL) = "50";
    return t;
}

reference::ReferenceDesign ReferenceOf(const calc::InputTexts& t) {
    const auto v = [&](Input box) { return static_cast<long double>(calc::TextToDouble(calc::Text(t, box))); };
    return {v(Input::Edmed), v(Input::Esigma), v(Input::Evjaz), v(Input::EL),
            v(Input::EH),    v(Input::EE),     v(Input::EVG),   v(Input::EditKW)};
}

// The outlet the dust truly leaves, mg/m³, by the reference.
double ReferenceOutlet(const calc::InputTexts& t, double inlet) {
    const reference::ReferenceDesign d = ReferenceOf(t);
    return static_cast<double>(1000.0L * inlet * reference::ReferencePenetration(d) / reference::DescribedShare(d));
}

// The share of the dust the window's density describes, which the outlet
// of a total is told against.
long double Described() { return calc::DescribedShare(calc::WindowModel()); }

struct Sizing {
    double inlet, limit;
};
constexpr Sizing kSizings[] = {{22, 20}, {100, 5}};

design::SolveRequest LengthFor(const Sizing& s) {
    design::SolveRequest r{design::FindSolvable("length"), design::LimitTarget(s.inlet, s.limit), 4, {}, 0, false};
    r.limit = design::LimitGoal{s.inlet, s.limit};
    return r;
}

// At fine settings a solve's answer truly meets the limit: at 100 g/m³ one
// unit of the total's fifth decimal is 1 mg/m³, so an answer taken on the
// total as Eeta shows it could exceed the limit by a fifth.
TEST(Decision, ASolveAtFineSettingsAnswersALengthThatTrulyMeets) {
    calc::InputTexts base = FlyAsh();
    calc::Text(base, Input::Edmax) = "2048";
    calc::Text(base, Input::Edelta) = "0.03125";
    calc::Text(base, Input::SEpint) = "2";
    calc::Workers pool(calc::SweepThreads(0));
    const calc::Engine engine{calc::WindowModel(), pool};
    for (const Sizing& s : kSizings) {
        SCOPED_TRACE(std::to_string(s.inlet) + " g/m³ to " + std::to_string(s.limit) + " mg/m³");
        const design::SolveAnswer a = design::Solve(base, LengthFor(s), engine);
        ASSERT_TRUE(a.found) << Why(a);
        calc::InputTexts at = base;
        calc::Text(at, Input::EL) = a.value;
        EXPECT_LE(ReferenceOutlet(at, s.inlet), s.limit) << a.value;
        calc::Text(at, Input::EL) = a.neighbour;
        EXPECT_GT(ReferenceOutlet(at, s.inlet), s.limit * 0.999) << a.neighbour;
    }
}

// A converged solve's answer meets for the whole of its bound; a converged
// run at that answer, on settings of its own, never says it exceeds, and the
// reference agrees that it meets.
TEST(Decision, AConvergedRunAtAConvergedSolvesAnswerNeverSaysTheOpposite) {
    calc::Workers pool(calc::SweepThreads(0));
    const calc::Engine engine{calc::WindowModel(), pool};
    for (const double tol : {0.01, 0.1}) {
        for (const Sizing& s : kSizings) {
            SCOPED_TRACE(std::to_string(s.inlet) + " g/m³ to " + std::to_string(s.limit) + " mg/m³, TOL " +
                         std::to_string(tol));
            const design::ConvergedSolve solved = design::ConvergeSolve(FlyAsh(), LengthFor(s), tol, engine);
            ASSERT_TRUE(solved.answer.found) << Why(solved.answer);
            const double outlet = design::OutletOf(Described(), s.inlet, solved.converged.result.etaTotal);
            EXPECT_EQ(
                design::Decide(outlet, design::OutletBound(Described(), s.inlet, solved.converged.bound), s.limit),
                design::Verdict::Meets);

            calc::InputTexts at = FlyAsh();
            calc::Text(at, Input::EL) = solved.answer.value;
            EXPECT_LE(ReferenceOutlet(at, s.inlet), s.limit);
            const design::ConvergeResult run = design::Converge(at, tol, engine);
            ASSERT_TRUE(run.ok) << Why(run);
            const double runOutlet = design::OutletOf(Described(), s.inlet, run.result.etaTotal);
            EXPECT_NE(design::Decide(runOutlet, design::OutletBound(Described(), s.inlet, run.bound), s.limit),
                      design::Verdict::Exceeds)
                << runOutlet << " ± " << design::OutletBound(Described(), s.inlet, run.bound);
            EXPECT_NEAR(runOutlet, ReferenceOutlet(at, s.inlet), design::OutletBound(Described(), s.inlet, run.bound));
        }
    }
}

// A design that collects all but 1e-12 of its dust: the penetration is
// below what the arithmetic resolves, so the total converges to the floor.
TEST(Decision, ANearPerfectDesignConvergesToTheFloor) {
    calc::InputTexts t = FlyAsh();
    calc::Text(t, Input::EL) = "600";
    const reference::ReferenceDesign d = ReferenceOf(t);
    ASSERT_LT(reference::ReferencePenetration(d), 1e-11L);
    calc::Workers pool(calc::SweepThreads(0));
    const design::ConvergeResult c = design::Converge(t, 0.01, {calc::WindowModel(), pool});
    ASSERT_TRUE(c.ok) << Why(c);
    EXPECT_TRUE(c.floor);
    EXPECT_LE(c.bound, design::kConvergeFloor);
    EXPECT_NEAR(c.result.etaTotal, static_cast<double>(reference::ReferenceTotal(d)), c.bound);
    EXPECT_LT(design::OutletOf(Described(), 100, c.result.etaTotal), 100 * 1000 * c.bound);
}

}  // namespace
