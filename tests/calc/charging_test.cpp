// The charged fields against references of their own: the charge and the
// integral of the drift velocity by a Runge-Kutta integration of the
// charging laws' differential equations, hand values from the formulas, and
// identities (the window's drift velocity at saturation, a field split in
// two, diffusion charge apart from E, an even flow).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "calc/models.h"
#include "calc/physics.h"
#include "tests/support/defaultinputs.h"

using namespace calc;

namespace {

// The constants as a textbook gives them, typed here again.
constexpr double kE = 1.602176634e-19, kEps0 = 8.8541878128e-12, kK = 1.380649e-23;
constexpr double kPiD = 3.141592653589793;
const double kKE = 1 / (4 * kPiD * kEps0);

struct Unit {
    std::vector<double> length, field /*kV/m*/, ions /*1/m³*/;
    double celsius = 20, kilopascal = 101.325, permittivity = 4, mobility = 2.2e-4;
    double mu = 1.75e-5, H = 0.5, VG = 1, kw = 0.5;
};

Model ModelOf(const Unit& u, ChargingKind kind, SlipKind slip) {
    Model m;
    for (std::size_t j = 0; j < u.length.size(); ++j) m.fields.push_back({u.length[j], u.field[j], {}, {}});
    m.charging = kind;
    m.slip = slip;
    m.ionDensity = u.ions;
    m.gasTemperature = u.celsius;
    m.gasPressure = u.kilopascal;
    m.permittivity = u.permittivity;
    m.ionMobility = u.mobility;
    // Given texts: the mean free path follows the gas.
    m.gasTemperatureText = "given";
    m.slipText = slip == SlipKind::None ? "none" : "cunningham";
    return m;
}

CalcState StateOf(const Unit& u) {
    CalcState s = testsupport::DefaultInputs();
    s.vjaz = u.mu * 1e5;
    s.H = u.H;
    s.VG = u.VG;
    s.KW = u.kw;
    return s;
}

double Cunningham(double dMetres, double lambdaMetres) {
    return 1 + 2 * lambdaMetres / dMetres * (1.257 + 0.4 * std::exp(-0.55 * dMetres / lambdaMetres));
}

// The penetration and the outlet charge by integrating, field by field,
//   dq_f/dt = (n_s/tau) (1 - q_f/n_s)^2 while q_f < n_s   (Pauthenier)
//   dq_d/dt = a b exp(-q_d/a)                              (White)
//   dI/dt   = w(q_f + q_d)
// with the classical fourth-order Runge-Kutta method.
struct Reference {
    double penetration = 1, charge = 0;
};

Reference Integrate(const Unit& u, ChargingKind kind, bool slip, double dMicrometres, int stepsPerField = 20000) {
    const double d = dMicrometres * 1e-6;
    const double tk = u.celsius + 273.15;
    const double z = u.mobility * tk / 293.15 * 101.325 / u.kilopascal;
    const double c = 240 * std::sqrt(tk / 293.15);
    const double lambda =
        0.0665e-6 * (tk / 293.15) * (tk / 293.15) * (293.15 + 110.4) / (tk + 110.4) * 101.325 / u.kilopascal;
    const double cc = slip ? Cunningham(d, lambda) : 1.0;
    const double p = 3 * u.permittivity / (u.permittivity + 2);
    const double a = d * kK * tk / (2 * kKE * kE * kE);
    const bool field = kind != ChargingKind::Diffusion, diffusion = kind != ChargingKind::Field;
    double qf = 0, qd = 0, pen = 1;
    for (std::size_t j = 0; j < u.length.size(); ++j) {
        const double e = u.field[j] * 1000, n = u.ions[j];
        const double ns = p * e * d * d / (4 * kKE * kE);
        const double tau = 4 * kEps0 / (n * kE * z);
        const double b = kPiD * kKE * d * c * kE * kE * n / (2 * kK * tk);
        const double wPer = u.kw * kE * e * cc / (3 * kPiD * u.mu * d);
        const auto rates = [&](double f, double g, double out[3]) {
            out[0] = field && f < ns ? ns / tau * (1 - f / ns) * (1 - f / ns) : 0;
            out[1] = diffusion ? a * b * std::exp(-g / a) : 0;
            out[2] = wPer * ((field ? f : 0) + (diffusion ? g : 0));
        };
        // Steps graded as (i/n)^3 of the field's time: the diffusion charge
        // starts at a rate far above its later one.
        const double time = u.length[j] / u.VG;
        double integral = 0;
        for (int i = 0; i < stepsPerField; ++i) {
            const double h =
                time * (std::pow(double(i + 1) / stepsPerField, 3) - std::pow(double(i) / stepsPerField, 3));
            double k1[3], k2[3], k3[3], k4[3];
            rates(qf, qd, k1);
            rates(qf + h / 2 * k1[0], qd + h / 2 * k1[1], k2);
            rates(qf + h / 2 * k2[0], qd + h / 2 * k2[1], k3);
            rates(qf + h * k3[0], qd + h * k3[1], k4);
            qf += h / 6 * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]);
            qd += h / 6 * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1]);
            integral += h / 6 * (k1[2] + 2 * k2[2] + 2 * k3[2] + k4[2]);
        }
        pen *= std::exp(-integral / u.H);
    }
    return {pen, (field ? qf : 0) + (diffusion ? qd : 0)};
}

Unit TwoFields() {
    Unit u;
    u.length = {4, 6};
    u.field = {250, 320};
    u.ions = {2e14, 6e13};
    u.celsius = 150;
    u.kilopascal = 98;
    u.permittivity = 6;
    u.mobility = 2.0e-4;
    u.mu = 2.3e-5;
    u.H = 0.15;
    u.VG = 1.2;
    u.kw = 0.8;
    return u;
}

TEST(ChargedFields, AgreeWithTheIntegratedChargingLaws) {
    const Unit u = TwoFields();
    const CalcState s = StateOf(u);
    struct Case {
        ChargingKind kind;
        double d;
    } const cases[] = {
        {ChargingKind::Field, 0.1},          {ChargingKind::Field, 0.5},          {ChargingKind::Field, 3},
        {ChargingKind::Diffusion, 0.05},     {ChargingKind::Diffusion, 0.4},      {ChargingKind::Diffusion, 5},
        {ChargingKind::FieldDiffusion, 0.1}, {ChargingKind::FieldDiffusion, 0.3}, {ChargingKind::FieldDiffusion, 1},
        {ChargingKind::FieldDiffusion, 10},
    };
    for (const Case& c : cases) {
        const auto unit = MakePrecipitator(ModelOf(u, c.kind, SlipKind::Window), s);
        const Reference ref = Integrate(u, c.kind, true, c.d);
        EXPECT_NEAR(*unit->OutletCharge(c.d) / ref.charge, 1, 1e-7) << int(c.kind) << ' ' << c.d;
        const double p = unit->Penetration(c.d, nullptr);
        EXPECT_NEAR(std::log(p) / std::log(ref.penetration), 1, 1e-7) << int(c.kind) << ' ' << c.d;
    }
}

TEST(ChargedFields, AFieldWeakerThanTheChargeHeldAddsNoFieldCharge) {
    Unit u = TwoFields();
    u.field = {400, 150};
    const CalcState s = StateOf(u);
    for (double d : {0.5, 2.0, 8.0}) {
        const auto unit = MakePrecipitator(ModelOf(u, ChargingKind::Field, SlipKind::None), s);
        const Reference ref = Integrate(u, ChargingKind::Field, false, d);
        EXPECT_NEAR(*unit->OutletCharge(d) / ref.charge, 1, 1e-7) << d;
        EXPECT_NEAR(std::log(unit->Penetration(d, nullptr)) / std::log(ref.penetration), 1, 1e-7) << d;
    }
}

TEST(ChargedFields, HandValues) {
    // One field, 300 kV/m, 1e15 ions/m³, 20 °C, 101.325 kPa, 10 s in the field.
    // n_s = p E d²/(4 K_E e), tau = 4 eps0/(N e Z), n_d = (d k T/(2 K_E e²)) ln(1 + pi K_E d c e² N t/(2 k T)).
    Unit u;
    u.length = {10};
    u.field = {300};
    u.ions = {1e15};
    const CalcState s = StateOf(u);
    struct Case {
        ChargingKind kind;
        double d, charge;
    } const cases[] = {
        // p = 2; n_s(1 µm) = 2 * 3e5 * 1e-12 / (4 * 8.98755179e9 * 1.602176634e-19) = 104.16923;
        // tau = 4 * 8.8541878128e-12 / (1e15 * 1.602176634e-19 * 2.2e-4) = 1.0047908e-3 s.
        {ChargingKind::Field, 1, 104.16923 * 10 / (10 + 1.0047908e-3)},
        // a(1 µm) = 1e-6 * 1.380649e-23 * 293.15 / (2 * 8.98755179e9 * (1.602176634e-19)^2) = 8.771644;
        // b(1 µm) = pi * 8.98755179e9 * 1e-6 * 240 * (1.602176634e-19)^2 * 1e15 / (2 * 1.380649e-23 * 293.15)
        //         = 2.148919e4 1/s.
        {ChargingKind::Diffusion, 1, 8.771644 * std::log(1 + 2.148919e4 * 10)},
        // At 0.2 µm: a = 1.754329, b = 4.297839e3; n_s = 4.166769, tau as above.
        {ChargingKind::FieldDiffusion, 0.2,
         4.166769 * 10 / (10 + 1.0047908e-3) + 1.754329 * std::log(1 + 4.297839e3 * 10)},
    };
    for (const Case& c : cases) {
        const auto unit = MakePrecipitator(ModelOf(u, c.kind, SlipKind::None), s);
        EXPECT_NEAR(*unit->OutletCharge(c.d) / c.charge, 1, 2e-6) << int(c.kind) << ' ' << c.d;
    }
}

TEST(ChargedFields, SaturatedFieldChargeIsTheWindowsDriftVelocityAbove2Micrometres) {
    // With p = 2, no slip and tau far below L/v, w = (2 eps0/3) E² d Kw / mu;
    // the window's constant 1.18e-11/2 stands for 2 eps0/3.
    Unit u;
    u.length = {15};
    u.field = {100};
    u.ions = {1e22};
    const CalcState s = StateOf(u);
    const Model m = ModelOf(u, ChargingKind::Field, SlipKind::None);
    const auto unit = MakePrecipitator(m, s);
    const double ratio = (2 * kEps0 / 3) / (1.18e-11 / 2);
    for (double d : {2.5, 5.0, 20.0}) {
        const double window = DriftVelocity<true>(s, d);
        EXPECT_NEAR(unit->Drift(d) / window, ratio, 1e-9) << d;
    }
    EXPECT_NEAR(ratio, 1.000473, 1e-6);
}

TEST(ChargedFields, DiffusionChargeDoesNotDependOnTheField) {
    Unit u;
    u.length = {5};
    u.ions = {3e14};
    const CalcState s = StateOf(u);
    for (double d : {0.05, 0.3, 2.0}) {
        std::vector<double> charges;
        for (double e : {50.0, 200.0, 600.0}) {
            u.field = {e};
            charges.push_back(
                *MakePrecipitator(ModelOf(u, ChargingKind::Diffusion, SlipKind::Window), s)->OutletCharge(d));
        }
        EXPECT_EQ(charges[0], charges[1]) << d;
        EXPECT_EQ(charges[0], charges[2]) << d;
    }
}

TEST(ChargedFields, TwoHalvesOfAFieldAreTheField) {
    Unit whole;
    whole.length = {12};
    whole.field = {280};
    whole.ions = {4e13};
    Unit halves = whole;
    halves.length = {6, 6};
    halves.field = {280, 280};
    halves.ions = {4e13, 4e13};
    const CalcState s = StateOf(whole);
    for (ChargingKind kind : {ChargingKind::Field, ChargingKind::Diffusion, ChargingKind::FieldDiffusion}) {
        const auto one = MakePrecipitator(ModelOf(whole, kind, SlipKind::Window), s);
        const auto two = MakePrecipitator(ModelOf(halves, kind, SlipKind::Window), s);
        for (double d : {0.02, 0.2, 0.7, 3.0, 30.0}) {
            EXPECT_NEAR(two->Penetration(d, nullptr) / one->Penetration(d, nullptr), 1, 1e-12) << int(kind) << ' ' << d;
            EXPECT_NEAR(*two->OutletCharge(d) / *one->OutletCharge(d), 1, 1e-12) << int(kind) << ' ' << d;
        }
    }
}

// The mean over a log-normal velocity, by the trapezoidal rule in the
// standard normal variable on [-9, 9].
template <class F>
double MeanOverFlow(double sd, double vg, F penetrationAt) {
    const double s2 = std::log(1 + sd * sd), s = std::sqrt(s2);
    const int n = 3000;
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
        const double z = -9 + 18.0 * i / n;
        const double w = std::exp(-z * z / 2) / std::sqrt(2 * kPiD) * (i == 0 || i == n ? 0.5 : 1.0);
        sum += w * penetrationAt(vg * std::exp(s * z - s2 / 2));
    }
    return sum * 18.0 / n;
}

TEST(ChargedFields, UnevenFlowIsTheMeanOverTheStreamtubes) {
    const Unit u = TwoFields();
    const CalcState s = StateOf(u);
    struct Case {
        ChargingKind kind;
        double sd, d;
    } const cases[] = {
        {ChargingKind::FieldDiffusion, 0.1, 0.3}, {ChargingKind::FieldDiffusion, 0.3, 0.3},
        {ChargingKind::FieldDiffusion, 0.3, 3},   {ChargingKind::Field, 0.5, 1},
        {ChargingKind::Diffusion, 0.25, 0.1},
    };
    for (const Case& c : cases) {
        Model m = ModelOf(u, c.kind, SlipKind::Window);
        m.velocitySd = c.sd;
        const double quadrature = MakePrecipitator(m, s)->Penetration(c.d, nullptr);
        const double reference = MeanOverFlow(c.sd, u.VG, [&](double v) {
            Unit at = u;
            at.VG = v;
            return Integrate(at, c.kind, true, c.d, 400).penetration;
        });
        EXPECT_NEAR(quadrature, reference, 2e-4 * reference + 1e-6) << int(c.kind) << ' ' << c.sd << ' ' << c.d;
    }
}

TEST(ChargedFields, AnEvenFlowIsTheMeanVelocitysOwn) {
    const Unit u = TwoFields();
    const CalcState s = StateOf(u);
    Model even = ModelOf(u, ChargingKind::FieldDiffusion, SlipKind::Window);
    Model nearly = even;
    nearly.velocitySd = 1e-7;
    for (double d : {0.1, 1.0, 10.0}) {
        const double a = MakePrecipitator(even, s)->Penetration(d, nullptr);
        const double b = MakePrecipitator(nearly, s)->Penetration(d, nullptr);
        EXPECT_NEAR(b / a, 1, 1e-9) << d;
    }
}

TEST(ChargedFields, TheWindowsChargingUnderAnUnevenFlow) {
    // exp(-W L/(H v)) averaged over v, against the window's drift velocity.
    CalcState s = testsupport::DefaultInputs();
    Model m;
    m.velocitySd = 0.4;
    const auto unit = MakePrecipitator(m, s);
    for (double d : {0.5, 1.0, 4.0}) {
        const double w = DriftVelocity<true>(s, d);
        const double reference = MeanOverFlow(0.4, s.VG, [&](double v) { return std::exp(-w * s.L / (s.H * v)); });
        EXPECT_NEAR(unit->Penetration(d, nullptr) / reference, 1, 1e-6) << d;
    }
}

TEST(GasConditions, MeanFreePathAndViscosityOfAir) {
    struct Case {
        double celsius, kilopascal, lambda, mu;
    } const cases[] = {
        // By hand from 0.0665 (T/293.15)² (403.55/(T + 110.4)) (101.325/P) and
        // 1.716e-5 (T/273.15)^1.5 (383.55/(T + 110.4)).
        {20, 101.325, 0.0665, 1.813322e-5},
        {150, 101.325, 0.1047979, 2.378504e-5},
        {300, 90, 0.1689583, 2.926642e-5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(static_cast<double>(AirMeanFreePath(c.celsius, c.kilopascal)) / c.lambda, 1, 2e-6) << c.celsius;
        EXPECT_NEAR(static_cast<double>(AirViscosity(c.celsius)) / c.mu, 1, 2e-6) << c.celsius;
    }
}

}  // namespace
