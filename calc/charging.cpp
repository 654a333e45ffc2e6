// Fields in series whose particles are charged along the unit: by field
// charging (Pauthenier and Moreau-Hanot, 1932), by diffusion charging
// (White, 1951) or by both, summed. The drift velocity follows the charge,
// w = Kw n e E C(d) / (3 pi mu d), and a field passes
// exp(-(1/H) * integral of w dt) over the time L/v its gas spends in it. Both
// charges and their time integrals have closed forms; from field to field
// each charge goes on from what it holds, as a shift of its time origin.
//
// The gas may also flow unevenly: streamtubes of log-normal velocity (mean
// VG, relative standard deviation S), each keeping its velocity through the
// unit; a size's penetration is the mean over them, by Gauss-Hermite
// quadrature. The window's charging (saturation at once) runs here too
// when only the flow is uneven.

#include <cmath>
#include <vector>

#include "calc/physics.h"

namespace calc {

namespace {

// u - ln(1 + u), for u >= 0, without the cancellation of small u; ln1p is
// ln(1 + u), already at hand.
long double LogGap(long double u, long double ln1p) {
    if (u < 1e-3L) {
        // The series u^2/2 - u^3/3 + ... to u^9; its rest is below 1e-24 of the sum.
        long double sum = 0, power = u;
        for (int k = 2; k <= 9; ++k) {
            power *= u;
            sum += ((k % 2 == 0) ? power : -power) / k;
        }
        return sum;
    }
    return u - ln1p;
}
long double LogGap(long double u) { return u < 1e-3L ? LogGap(u, 0) : LogGap(u, std::log1p(u)); }

// The nodes and weights of Gauss-Hermite quadrature for the standard normal
// (weights summing to 1), by Newton's method on the Hermite polynomials.
void NormalNodes(int n, std::vector<long double>& nodes, std::vector<long double>& weights) {
    nodes.assign(n, 0);
    weights.assign(n, 0);
    const long double pim4 = 0.7511255444649425L;  // pi^(-1/4)
    long double z = 0, pp = 0;
    for (int i = 0; i < (n + 1) / 2; ++i) {
        if (i == 0)
            z = std::sqrt(2.0L * n + 1) - 1.85575L * std::pow(2.0L * n + 1, -1.0L / 6);
        else if (i == 1)
            z -= 1.14L * std::pow(static_cast<long double>(n), 0.426L) / z;
        else if (i == 2)
            z = 1.86L * z - 0.86L * nodes[0];
        else if (i == 3)
            z = 1.91L * z - 0.91L * nodes[1];
        else
            z = 2.0L * z - nodes[i - 2];
        for (int iteration = 0; iteration < 100; ++iteration) {
            long double p1 = pim4, p2 = 0;
            for (int j = 0; j < n; ++j) {
                const long double p3 = p2;
                p2 = p1;
                p1 = z * std::sqrt(2.0L / (j + 1)) * p2 - std::sqrt(static_cast<long double>(j) / (j + 1)) * p3;
            }
            pp = std::sqrt(2.0L * n) * p2;
            const long double previous = z;
            z = previous - p1 / pp;
            if (std::fabs(z - previous) <= 1e-17L) break;
        }
        nodes[i] = z;
        nodes[n - 1 - i] = -z;
        weights[i] = 2.0L / (pp * pp);
        weights[n - 1 - i] = weights[i];
    }
    // From exp(-x^2) to the standard normal: z = sqrt(2) x, weight / sqrt(pi).
    for (int i = 0; i < n; ++i) {
        nodes[i] *= std::sqrt(2.0L);
        weights[i] /= std::sqrt(kPi);
    }
}

class ChargedFields final : public PrecipitatorOf<ChargedFields> {
public:
    ChargedFields(const Model& m, const CalcState& s)
        : kind_(m.charging), slip_(m.slip), sneakage_(m.sneakage), rapping_(m.rapping) {
        std::vector<FieldChoice> fields = m.fields;
        if (fields.empty()) fields.push_back({s.L, s.E, {}, {}});
        const long double kelvin = m.GasKelvin();
        const long double ratio = kelvin / 293.15L;
        const long double mobility = m.ionMobility * ratio * (101.325L / m.gasPressure);
        const long double ionSpeed = 240.0L * std::sqrt(ratio);
        const long double eps = m.permittivity;
        const long double p = 3.0L * eps / (eps + 2.0L);
        const long double mu = static_cast<long double>(s.vjaz) * 1e-5L;
        lambda_ = m.MeanFreePath();
        spacing_ = s.H;
        // n_s = p E d^2 / (4 K_E e) per (V/m) m^2; a = d k T / (2 K_E e^2) per m.
        saturationPer_ = p / (4.0L * kCoulomb * kElementaryCharge);
        diffusionPer_ = kBoltzmann * kelvin / (2.0L * kCoulomb * kElementaryCharge * kElementaryCharge);
        // w = Kw n e E C / (3 pi mu d): per (V/m) per charge, per 1/m.
        driftPer_ = static_cast<long double>(s.KW) * kElementaryCharge / (3.0L * kPi * mu);
        for (std::size_t j = 0; j < fields.size(); ++j) {
            Field f;
            f.strength = static_cast<long double>(fields[j].field) * 1000.0L;
            f.length = fields[j].length;
            if (kind_ != ChargingKind::Window) {
                long double ions;
                if (!m.ionDensity.empty())
                    ions = m.ionDensity[m.ionDensity.size() == 1 ? 0 : j];
                else
                    ions = static_cast<long double>(m.currentDensity[m.currentDensity.size() == 1 ? 0 : j]) * 1e-3L /
                           (kElementaryCharge * mobility * f.strength);
                f.tau = 4.0L * kEpsilon0 / (ions * kElementaryCharge * mobility);
                // b = pi K_E d c e^2 N / (2 k T), per m of d.
                f.diffusionRatePer = kPi * kCoulomb * ionSpeed * kElementaryCharge * kElementaryCharge * ions /
                                     (2.0L * kBoltzmann * kelvin);
            }
            // The window's drift velocity per µm of d, before slip, as calc/fields.cpp.
            long double k = 1.18e-11L * fields[j].field * 1000.0L;
            k = k * fields[j].field * 1000.0L;
            k = k * 1e-6L / 2.0L;
            k = k / s.vjaz / 1e-5L;
            f.windowPerMicrometre = k * s.KW;
            fields_.push_back(f);
        }
        if (m.velocitySd > 0) {
            const long double sigma2 = std::log1p(static_cast<long double>(m.velocitySd) * m.velocitySd);
            const long double sigma = std::sqrt(sigma2);
            std::vector<long double> nodes, weights;
            NormalNodes(m.streamtubes, nodes, weights);
            for (std::size_t i = 0; i < nodes.size(); ++i)
                tubes_.push_back(
                    {static_cast<long double>(s.VG) * std::exp(sigma * nodes[i] - sigma2 / 2), weights[i]});
        } else {
            tubes_.push_back({static_cast<long double>(s.VG), 1.0L});
        }
        meanVelocity_ = s.VG;
        fpu::Check();
    }

    std::size_t Fields() const override { return fields_.size(); }

    template <bool Checked>
    double PenetrationOf(double d, double* after) const {
        const Size size = SizeOf<Checked>(d);
        const std::size_t n = fields_.size();
        long double mean = 0;
        long double meanAfter[kMostAfter];
        const bool keepAfter = after && n <= kMostAfter;
        if (keepAfter)
            for (std::size_t j = 0; j < n; ++j) meanAfter[j] = 0;
        for (const Tube& tube : tubes_) {
            long double charges[2] = {0, 0};
            long double through = 1, before = 1, last = 1;
            for (std::size_t j = 0; j < n; ++j) {
                const long double time = fields_[j].length / tube.velocity;
                const long double exponent = Exponent<Checked>(size, j, time, charges);
                long double e = std::exp(-exponent);
                Tested<Checked>(e);
                last = sneakage_ + (1.0L - sneakage_) * e;
                before = through;
                through = through * last;
                Tested<Checked>(through);
                if (keepAfter) meanAfter[j] += tube.weight * through;
            }
            if (rapping_ != 0) {
                const long double lost = rapping_ * before * (1.0L - last);
                through = through + lost;
                Tested<Checked>(through);
                if (keepAfter) meanAfter[n - 1] += tube.weight * lost;
            }
            mean += tube.weight * through;
        }
        Tested<Checked>(mean);
        if (after) {
            if (keepAfter)
                for (std::size_t j = 0; j < n; ++j) after[j] = static_cast<double>(meanAfter[j]);
            else
                for (std::size_t j = 0; j < n; ++j) after[j] = static_cast<double>(mean);
        }
        return static_cast<double>(mean);
    }

    double Drift(double d) const override {
        const Size size = SizeOf<true>(d);
        long double w;
        if (kind_ == ChargingKind::Window) {
            w = fields_[0].windowPerMicrometre * d * size.windowSlip;
        } else {
            const long double charge = OutletChargeOf(size);
            w = driftPer_ * charge * fields_.back().strength * size.slip / size.metres;
        }
        fpu::Check(w);
        return static_cast<double>(w);
    }

    std::optional<double> OutletCharge(double d) const override {
        if (kind_ == ChargingKind::Window) return std::nullopt;
        long double q = OutletChargeOf(SizeOf<true>(d));
        fpu::Check(q);
        return static_cast<double>(q);
    }

    std::optional<double> SaturationShare(double d) const override {
        if (kind_ == ChargingKind::Window) return std::nullopt;
        const Size size = SizeOf<true>(d);
        long double share = OutletChargeOf(size) / (size.saturationPer * fields_.back().strength);
        fpu::Check(share);
        return static_cast<double>(share);
    }

private:
    static constexpr std::size_t kMostAfter = 64;

    struct Field {
        long double strength = 0;  // V/m
        long double length = 0;    // m
        long double tau = 0;       // the field charging's time constant, s
        long double diffusionRatePer = 0;
        long double windowPerMicrometre = 0;
    };
    struct Tube {
        long double velocity, weight;
    };
    // What depends on the size alone.
    struct Size {
        long double metres = 0;
        long double saturationPer = 0;  // n_s per V/m
        long double diffusion = 0;      // a
        long double slip = 1;           // the slip factor of the charged particle
        long double windowSlip = 1;     // the window's drift velocity's
    };

    template <bool Checked>
    Size SizeOf(double d) const {
        Size z;
        z.metres = static_cast<long double>(d) * 1e-6L;
        z.saturationPer = saturationPer_ * z.metres * z.metres;
        z.diffusion = diffusionPer_ * z.metres;
        if (slip_ == SlipKind::None)
            z.slip = 1;
        else
            z.slip = CunninghamFactor(d, lambda_);
        if (slip_ == SlipKind::Cunningham)
            z.windowSlip = z.slip;
        else if (slip_ == SlipKind::Window && !(d > 2.0))
            z.windowSlip = 0.2L / d + 1.0L;
        Tested<Checked>(z.saturationPer);
        Tested<Checked>(z.slip);
        Tested<Checked>(z.windowSlip);
        return z;
    }

    // (1/H) * the integral of w over the field j's time, the charges carried on.
    template <bool Checked>
    long double Exponent(const Size& z, std::size_t j, long double time, long double* charges) const {
        const Field& f = fields_[j];
        if (kind_ == ChargingKind::Window) {
            long double x = f.windowPerMicrometre * (z.metres * 1e6L) * z.windowSlip * time / spacing_;
            Tested<Checked>(x);
            return x;
        }
        long double integral = 0;  // of the charge over the time, elementary charges times s
        if (kind_ != ChargingKind::Diffusion) {
            const long double ns = z.saturationPer * f.strength;
            long double& q = charges[0];
            if (q >= ns) {
                integral += q * time;
            } else {
                const long double t0 = f.tau * q / (ns - q);
                const long double span = t0 + f.tau;
                const long double u = time / span;
                integral += ns * (time * t0 / span + f.tau * LogGap(u));
                q = ns * (t0 + time) / (span + time);
            }
        }
        if (kind_ != ChargingKind::Field) {
            const long double a = z.diffusion;
            const long double b = f.diffusionRatePer * z.metres;
            long double& q = charges[1];
            const long double ln0 = q / a;  // ln s0, s0 = 1 + b t0
            const long double s0 = q == 0 ? 1.0L : std::exp(ln0);
            const long double v = b * time / s0;
            const long double lnGrowth = std::log1p(v);
            integral += a * (time * (ln0 + lnGrowth) - s0 / b * LogGap(v, lnGrowth));
            q = q + a * lnGrowth;
        }
        long double x = driftPer_ * f.strength * z.slip / z.metres * integral / spacing_;
        Tested<Checked>(x);
        return x;
    }

    // The charge at the outlet of the streamtube of the mean velocity.
    long double OutletChargeOf(const Size& z) const {
        long double charges[2] = {0, 0};
        for (std::size_t j = 0; j < fields_.size(); ++j)
            Exponent<true>(z, j, fields_[j].length / meanVelocity_, charges);
        return charges[0] + charges[1];
    }

    ChargingKind kind_;
    SlipKind slip_;
    long double sneakage_, rapping_;
    long double lambda_ = kAirMeanFreePath, spacing_ = 1;
    long double saturationPer_ = 0, diffusionPer_ = 0, driftPer_ = 0;
    long double meanVelocity_ = 1;
    std::vector<Field> fields_;
    std::vector<Tube> tubes_;
};

}  // namespace

std::unique_ptr<Precipitator> MakeChargedFields(const Model& choice, const CalcState& s) {
    return std::make_unique<ChargedFields>(choice, s);
}

}  // namespace calc
