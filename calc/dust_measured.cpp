// A lab's size analysis used as it is: the share finer than d is interpolated
// linearly in probit(share) against ln d between the points (a log-normal
// piece by piece, so that a log-normal's own points give it back exactly),
// and continued beyond the first and the last point along the end segments.

#include <algorithm>
#include <cmath>

#include "calc/normal.h"
#include "calc/normalshares.h"
#include "calc/physics.h"

namespace calc {

namespace {

class MeasuredDust final : public DustOf<MeasuredDust> {
public:
    explicit MeasuredDust(const std::vector<MeasuredPoint>& points) {
        for (const MeasuredPoint& p : points) {
            lnD_.push_back(std::log(static_cast<long double>(p.d)));
            z_.push_back(NormalQuantile(p.share));
        }
    }

    template <bool Checked>
    double ShareOf(double a, double b) const {
        const long double za = a > 0 ? Z<Checked>(a) : -HUGE_VALL;
        return static_cast<double>(NormalShare<Checked>(za, Z<Checked>(b)));
    }
    double Density(double d) const override {
        const std::size_t j = Segment(std::log(static_cast<long double>(d)));
        long double f = NormalDensity(Z<true>(d)) * Slope(j) / d;
        fpu::Check(f);
        return static_cast<double>(f);
    }
    long double Beyond(long double d) const override { return NormalBeyond(Z<false>(d)); }

private:
    // The segment whose line gives z at ln d: the first below the second
    // point, the last beyond the last but one.
    std::size_t Segment(long double u) const {
        const auto above = std::upper_bound(lnD_.begin() + 1, lnD_.end() - 1, u);
        return static_cast<std::size_t>(above - lnD_.begin()) - 1;
    }
    long double Slope(std::size_t j) const { return (z_[j + 1] - z_[j]) / (lnD_[j + 1] - lnD_[j]); }
    template <bool Checked>
    long double Z(long double d) const {
        long double u = std::log(d);
        Tested<Checked>(u);
        const std::size_t j = Segment(u);
        long double z = z_[j] + (u - lnD_[j]) * Slope(j);
        Tested<Checked>(z);
        return z;
    }

    std::vector<long double> lnD_, z_;
};

}  // namespace

std::unique_ptr<Dust> MakeMeasuredDust(std::shared_ptr<const std::vector<MeasuredPoint>> points) {
    return std::make_unique<MeasuredDust>(*points);
}

}  // namespace calc
