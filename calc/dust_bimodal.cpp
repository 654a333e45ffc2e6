// Two log-normal modes: a share w of (median1, sigma1) and 1 - w of
// (median2, sigma2), each normalised exactly, 1 / sqrt(2 pi) (a fly ash with
// a coarse mode, a ground product with its fines).

#include <cmath>

#include "calc/normalshares.h"
#include "calc/physics.h"

namespace calc {

namespace {

// One log-normal mode held as logarithms, so that a diameter becomes a standard normal variable:
// with median 10 and sigma 2, a diameter of 20 gives z = ln 2 / ln 2 = 1. Sigma must not be 1, as
// its logarithm is the divisor.
struct Mode {
    long double lnMedian = 0, lnSigma = 0;
    template <bool Checked>
    long double Z(long double d) const {
        long double z = (std::log(d) - lnMedian) / lnSigma;
        Tested<Checked>(z);
        return z;
    }
};

class BimodalDust final : public DustOf<BimodalDust> {
public:
    BimodalDust(double weight, double med1, double sig1, double med2, double sig2)
        : weight_(weight),
          first_{std::log(static_cast<long double>(med1)), std::log(static_cast<long double>(sig1))},
          second_{std::log(static_cast<long double>(med2)), std::log(static_cast<long double>(sig2))} {}

    template <bool Checked>
    double ShareOf(double a, double b) const {
        // Both modes are integrated over the same interval and then mixed: with a weight of 0.3
        // and shares of 0.5 and 0.1 the result is 0.15 + 0.07 = 0.22.
        const long double one = ModeShare<Checked>(first_, a, b), two = ModeShare<Checked>(second_, a, b);
        long double share = weight_ * one + (1.0L - weight_) * two;
        Tested<Checked>(share);
        return static_cast<double>(share);
    }
    double Density(double d) const override {
        // The mode densities are per unit of ln d; dividing by d turns the mixture into a density
        // per unit of diameter, so d must not be zero.
        long double f = (weight_ * ModeDensity(first_, d) + (1.0L - weight_) * ModeDensity(second_, d)) / d;
        fpu::Check(f);
        return static_cast<double>(f);
    }
    long double Beyond(long double d) const override {
        // Uses the unchecked Z, unlike Density.
        return weight_ * NormalBeyond(first_.Z<false>(d)) + (1.0L - weight_) * NormalBeyond(second_.Z<false>(d));
    }

private:
    template <bool Checked>
    static long double ModeShare(const Mode& m, double a, double b) {
        // An interval starting at 0 takes minus infinity as its lower bound, so the logarithm of
        // zero is never evaluated.
        const long double za = a > 0 ? m.Z<Checked>(a) : -HUGE_VALL;
        return NormalShare<Checked>(za, m.Z<Checked>(b));
    }
    static long double ModeDensity(const Mode& m, double d) { return NormalDensity(m.Z<true>(d)) / m.lnSigma; }

    long double weight_;
    Mode first_, second_;
};

}  // namespace

std::unique_ptr<Dust> MakeBimodalDust(double weight, double med1, double sig1, double med2, double sig2) {
    return std::make_unique<BimodalDust>(weight, med1, sig1, med2, sig2);
}

}  // namespace calc
