// The physics beyond the window's model (fields in series, sneakage,
// rapping, Rosin-Rammler, bimodal and measured dusts, Cunningham's slip)
// against totals worked out here another way: the penetration of each size
// written out from the formulas, integrated over ln d by the reference's
// Gauss-Kronrod quadrature, with nothing of the program's arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/inputs.h"
#include "calc/modelrun.h"
#include "calc/numtext.h"
#include "calc/physics.h"
#include "calc/textbits.h"
#include "calc/workers.h"
#include "design/converge.h"
#include "design/trial.h"
#include "tests/reference/reference.h"
#include "tests/support/why.h"

using calc::Input;

namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;

long double Phi(long double z) { return 0.5L * std::erfc(-z / std::sqrt(2.0L)); }

// The precipitator of a case, in the window's units.
struct Unit {
    std::vector<std::pair<long double, long double>> fields;  // length m, field kV/m
    long double spacing = 0.5, gasVelocity = 1, viscosity = 1.75, kw = 0.5;
    long double sneakage = 0, rapping = 0;
    long double lambda = 0;  // Cunningham's mean free path, µm; 0: the window's 0.2/d term up to 2 µm
};

long double Slip(const Unit& u, long double d) {
    if (u.lambda > 0) return 1 + 2 * u.lambda / d * (1.257L + 0.4L * std::exp(-0.55L * d / u.lambda));
    return d <= 2 ? 1 + 0.2L / d : 1;
}

// The penetration of a size, from the formulas as the model page writes them.
long double Penetration(const Unit& u, long double d) {
    long double p = 1, before = 1, last = 1;
    for (const auto& [length, field] : u.fields) {
        const long double w =
            1.18e-11L * (field * 1000) * (field * 1000) * (d * 1e-6L) / 2 / (u.viscosity * 1e-5L) * u.kw * Slip(u, d);
        last = u.sneakage + (1 - u.sneakage) * std::exp(-w * length / (u.spacing * u.gasVelocity));
        before = p;
        p *= last;
    }
    return p + u.rapping * before * (1 - last);
}

// The total over all diameters of a dust given by its density in d: one
// less the integral of the penetration weighed by the density, over ln d.
long double ReferenceTotal(const Unit& u, const std::function<long double(long double)>& density) {
    const long double escaped = reference::Integrate(
        [&](long double x) {
            const long double d = std::exp(x);
            return Penetration(u, d) * density(d) * d;
        },
        std::log(1e-9L), std::log(1e5L), 1e-13L, 96);
    return 1 - escaped;
}

long double LogNormalDensity(long double d, long double median, long double sigma) {
    const long double z = std::log(d / median) / std::log(sigma);
    return std::exp(-z * z / 2) / (std::sqrt(2 * kPi) * std::log(sigma) * d);
}

calc::InputTexts Texts(const Unit& u) {
    calc::InputTexts t = calc::StoredTexts();
    calc::Text(t, Input::EH) = calc::ShortestText(static_cast<double>(u.spacing));
    calc::Text(t, Input::EVG) = calc::ShortestText(static_cast<double>(u.gasVelocity));
    calc::Text(t, Input::Evjaz) = calc::ShortestText(static_cast<double>(u.viscosity));
    calc::Text(t, Input::EditKW) = calc::ShortestText(static_cast<double>(u.kw));
    return t;
}

calc::Model ChoiceOf(const Unit& u, calc::DustChoice dust) {
    calc::Model p;
    for (const auto& [length, field] : u.fields)
        p.fields.push_back({static_cast<double>(length), static_cast<double>(field), "", ""});
    p.sneakage = static_cast<double>(u.sneakage);
    p.rapping = static_cast<double>(u.rapping);
    if (u.lambda > 0) {
        p.slip = calc::SlipKind::Cunningham;
        p.lambda = static_cast<double>(u.lambda);
    }
    p.dust = std::move(dust);
    return p;
}

calc::DustChoice Dust(calc::DustKind kind, std::vector<double> parts) {
    calc::DustChoice d;
    d.kind = kind;
    for (double p : parts) d.partTexts.push_back(calc::ShortestText(p));
    d.parts = std::move(parts);
    return d;
}

// A converged total of the physics, with its bound.
design::ConvergeResult Converged(const calc::Model& choice, const calc::InputTexts& texts) {
    calc::Workers pool(1);
    return design::Converge(texts, 0.01, {choice, pool});
}

struct DustCase {
    const char* name;
    calc::DustChoice dust;
    std::function<long double(long double)> density;
};

std::vector<DustCase> DustCases() {
    const auto rr = [](long double size, long double n) {
        return [=](long double d) { return n / size * std::pow(d / size, n - 1) * std::exp(-std::pow(d / size, n)); };
    };
    const auto bimodal = [](long double w, long double m1, long double s1, long double m2, long double s2) {
        return [=](long double d) { return w * LogNormalDensity(d, m1, s1) + (1 - w) * LogNormalDensity(d, m2, s2); };
    };
    return {
        {"rosin-rammler 5 1.5", Dust(calc::DustKind::RosinRammler, {5, 1.5}), rr(5, 1.5)},
        {"rosin-rammler 20 0.8", Dust(calc::DustKind::RosinRammler, {20, 0.8}), rr(20, 0.8)},
        {"rosin-rammler 1.2 3", Dust(calc::DustKind::RosinRammler, {1.2, 3}), rr(1.2, 3)},
        {"bimodal fine and coarse", Dust(calc::DustKind::Bimodal, {0.3, 1, 1.5, 10, 2}), bimodal(0.3, 1, 1.5, 10, 2)},
        {"bimodal mostly coarse", Dust(calc::DustKind::Bimodal, {0.1, 0.6, 1.8, 25, 1.6}),
         bimodal(0.1, 0.6, 1.8, 25, 1.6)},
    };
}

struct UnitCase {
    const char* name;
    Unit unit;
};

std::vector<UnitCase> UnitCases() {
    Unit one;
    one.fields = {{15, 150}};
    Unit four;
    four.fields = {{4, 300}, {4, 280}, {4, 250}, {3, 200}};
    four.spacing = 0.15;
    four.kw = 0.6;
    Unit leaky = four;
    leaky.sneakage = 0.05;
    leaky.rapping = 0.1;
    Unit hot = leaky;
    hot.lambda = 0.1;
    return {{"one field", one},
            {"four fields", four},
            {"four with sneakage and rapping", leaky},
            {"and Cunningham slip in hot gas", hot}};
}

// Every dust with every precipitator: the converged total lies within its
// bound of the reference's.
TEST(PhysicsReference, ConvergedTotalsWithinTheirBound) {
    for (const DustCase& dust : DustCases())
        for (const UnitCase& unit : UnitCases()) {
            SCOPED_TRACE(std::string(dust.name) + ", " + unit.name);
            const calc::Model choice = ChoiceOf(unit.unit, dust.dust);
            const design::ConvergeResult c = Converged(choice, Texts(unit.unit));
            ASSERT_TRUE(c.ok) << Why(c);
            const long double ref = ReferenceTotal(unit.unit, dust.density);
            EXPECT_LE(std::fabs(static_cast<long double>(c.result.etaTotal) - ref), c.bound)
                << "total " << c.result.etaTotal << " reference " << static_cast<double>(ref) << " bound " << c.bound;
            // The bound is what was asked: a share of the penetration.
            EXPECT_LE(c.bound, std::max(0.01 * (1 - c.result.etaTotal), design::kConvergeFloor) * 1.0000001);
        }
}

// A measured table made of a log-normal's own shares is that log-normal: its
// converged total lies within its bound of the log-normal's (normalised
// exactly), however few the points.
TEST(PhysicsReference, MeasuredLogNormalIsThatLogNormal) {
    struct Case {
        double median, sigma;
        std::vector<double> diameters;
    };
    const Case cases[] = {
        {6, 2.5, {0.5, 1, 2, 5, 10, 20, 50}},
        {1.5, 1.8, {1, 3}},
        {12, 3.2, {0.8, 4, 9, 30, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.median);
        auto points = std::make_shared<std::vector<calc::MeasuredPoint>>();
        for (double d : c.diameters)
            points->push_back({d, static_cast<double>(Phi(std::log(d / c.median) / std::log(c.sigma)))});
        calc::DustChoice dust;
        dust.kind = calc::DustKind::Measured;
        dust.points = points;
        for (const UnitCase& unit : UnitCases()) {
            SCOPED_TRACE(unit.name);
            const design::ConvergeResult r = Converged(ChoiceOf(unit.unit, dust), Texts(unit.unit));
            ASSERT_TRUE(r.ok) << Why(r);
            const long double ref =
                ReferenceTotal(unit.unit, [&](long double d) { return LogNormalDensity(d, c.median, c.sigma); });
            EXPECT_LE(std::fabs(static_cast<long double>(r.result.etaTotal) - ref), r.bound);
        }
    }
}

calc::RunOutcome RunWith(const calc::Model& choice, const calc::InputTexts& texts, calc::CalcState& s) {
    calc::Workers pool(1);
    class NoRows final : public calc::SweepSink {
    public:
        void SetRowCount(std::int32_t) override {}
        void SetGauge(std::int32_t) override {}
        void WriteRow(std::int32_t, const std::array<std::string, calc::kColumns>&) override {}
        bool WantsRows() const override { return false; }
    } sink;
    return calc::RunModel(choice, texts, s, sink, pool);
}

// Two identical fields of half the length pass exp(-a/2)^2 = exp(-a) of each
// size: the unit of one field, and so a plain run of the same length.
TEST(PhysicsReference, TwoHalfFieldsAreOneField) {
    const calc::DustChoice dusts[] = {calc::DustChoice{}, Dust(calc::DustKind::RosinRammler, {5, 1.5}),
                                      Dust(calc::DustKind::Bimodal, {0.3, 1, 1.5, 10, 2})};
    for (const calc::DustChoice& dust : dusts)
        for (const double length : {6.0, 15.0, 40.0}) {
            SCOPED_TRACE(dust.Text() + " " + std::to_string(length));
            calc::InputTexts texts = calc::StoredTexts();
            calc::Text(texts, Input::Edmax) = "50";
            calc::Text(texts, Input::Edelta) = "0.25";
            calc::Model one, two;
            one.dust = two.dust = dust;
            one.fields = {{length, 200, "", ""}};
            two.fields = {{length / 2, 200, "", ""}, {length / 2, 200, "", ""}};
            calc::CalcState s1, s2;
            ASSERT_EQ(RunWith(one, texts, s1).end, calc::RunEnd::Completed);
            ASSERT_EQ(RunWith(two, texts, s2).end, calc::RunEnd::Completed);
            EXPECT_NEAR(s1.etaTotal, s2.etaTotal, 1e-14);
        }
}

// A dust of one narrow size collects as that size alone: the single-size
// Deutsch formula worked by hand, 1 - exp(-W L / (H VG)).
TEST(PhysicsReference, NarrowDustIsTheSingleSize) {
    struct Case {
        double size;
        double field, length;
    };
    const Case cases[] = {{5, 200, 10}, {12, 100, 30}, {0.8, 300, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Two equal modes of sigma 1.0005: all but a trace within 0.2 % of the size.
        calc::Model choice;
        choice.dust = Dust(calc::DustKind::Bimodal, {0.5, c.size, 1.0005, c.size, 1.0005});
        choice.fields = {{c.length, c.field, "", ""}};
        calc::InputTexts texts = calc::StoredTexts();
        calc::Text(texts, Input::Edmax) = calc::ShortestText(2 * c.size);
        calc::Text(texts, Input::Edelta) = calc::ShortestText(c.size / 4000);
        calc::CalcState s;
        ASSERT_EQ(RunWith(choice, texts, s).end, calc::RunEnd::Completed);
        // W = 1.18e-11 (1000 E)^2 (1e-6 d) / 2 / (1e-5 * 1.75) * 0.5, times 1 + 0.2/d below 2 µm.
        double w = 1.18e-11 * (1000 * c.field) * (1000 * c.field) * (1e-6 * c.size) / 2 / 1.75e-5 * 0.5;
        if (c.size <= 2) w *= 1 + 0.2 / c.size;
        const double eta = 1 - std::exp(-w * c.length / (0.5 * 1));
        EXPECT_NEAR(s.etaTotal, eta, 2e-3 * eta);
    }
}

// Cunningham's factor with Davies' constants, against the values the
// aerosol texts tabulate for air at 20 °C (lambda 0.0665 µm).
TEST(PhysicsReference, CunninghamFactorPublished) {
    struct Case {
        double d, published, within;
    };
    const Case cases[] = {{0.1, 2.9, 0.05}, {1, 1.16, 0.01}, {10, 1.016, 0.002}};
    for (const Case& c : cases)
        EXPECT_NEAR(static_cast<double>(calc::CunninghamFactor(c.d, calc::kAirMeanFreePath)), c.published, c.within)
            << c.d;
}

// A kept dust replays a run of another precipitator digit for digit: a
// solve's and a study's trials give what a full run gives.
TEST(PhysicsReference, KeptDustReplaysTheRun) {
    const calc::DustChoice dusts[] = {calc::DustChoice{}, Dust(calc::DustKind::RosinRammler, {8, 1.2})};
    for (const calc::DustChoice& dust : dusts) {
        Unit u;
        u.fields = {{5, 250}, {5, 200}};
        u.sneakage = 0.02;
        u.rapping = 0.2;
        const calc::Model choice = ChoiceOf(u, dust);
        calc::InputTexts texts = Texts(u);
        calc::Text(texts, Input::Edmax) = "80";
        calc::Text(texts, Input::Edelta) = "0.05";
        calc::Workers pool(1);
        const calc::KeptDust kept(texts, {choice, pool});
        for (const char* kw : {"0.3", "0.5", "0.9"}) {
            calc::Text(texts, Input::EditKW) = kw;
            const design::TrialResult full = design::RunTrial(texts, {choice, pool}),
                                      replay = design::RunTrial(texts, choice, kept);
            EXPECT_EQ(full.etaTotal, replay.etaTotal) << dust.Text() << " kw " << kw;
            EXPECT_EQ(full.rows, replay.rows);
            EXPECT_EQ(full.coverage, replay.coverage);
        }
    }
}

}  // namespace
