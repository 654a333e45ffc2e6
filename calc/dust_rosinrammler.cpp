// The Rosin-Rammler dust: the share finer than d is 1 - exp(-(d/D)^n)
// (Rosin and Rammler, 1933), D the size with 1 - 1/e = 63.2 % finer and n
// the spread (a larger n, a narrower dust).

#include <cmath>

#include "calc/physics.h"

namespace calc {

namespace {

class RosinRammlerDust final : public DustOf<RosinRammlerDust> {
public:
    RosinRammlerDust(double size, double spread) : size_(size), spread_(spread) {}

    // The share between a and b. Below a coarser share the two shares finer
    // are taken from expm1, which keeps the digits of a small share; above
    // it the two shares coarser, which keep those of a small remainder.
    template <bool Checked>
    double ShareOf(double a, double b) const {
        long double xa = std::pow(static_cast<long double>(a) / size_, static_cast<long double>(spread_));
        Tested<Checked>(xa);
        long double xb = std::pow(static_cast<long double>(b) / size_, static_cast<long double>(spread_));
        Tested<Checked>(xb);
        long double share;
        if (xb <= 1) {
            share = std::expm1(-xa) - std::expm1(-xb);
        } else {
            share = std::exp(-xa) - std::exp(-xb);
        }
        Tested<Checked>(share);
        return static_cast<double>(share);
    }
    double Density(double d) const override {
        long double x = static_cast<long double>(d) / size_;
        fpu::Check(x);
        long double f = spread_ / static_cast<long double>(size_) * std::pow(x, spread_ - 1.0L) *
                        std::exp(-std::pow(x, static_cast<long double>(spread_)));
        fpu::Check(f);
        return static_cast<double>(f);
    }
    long double Beyond(long double d) const override { return std::exp(-std::pow(d / size_, spread_ * 1.0L)); }

private:
    double size_, spread_;
};

}  // namespace

std::unique_ptr<Dust> MakeRosinRammlerDust(double size, double spread) {
    return std::make_unique<RosinRammlerDust>(size, spread);
}

}  // namespace calc
