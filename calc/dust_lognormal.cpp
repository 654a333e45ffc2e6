// The window's log-normal dust on the dust interface: the density with its
// sqrt(6.2832), and each share the midpoint sum refined to the tolerance, the
// very arithmetic of the window's sweep (calc/models.h).

#include <cmath>

#include "calc/models.h"
#include "calc/physics.h"

namespace calc {

namespace {

class LogNormalDust final : public DustOf<LogNormalDust> {
public:
    explicit LogNormalDust(const CalcState& s) : s_(s), density_(s.dmed, s.sigma) {}

    // The midpoint sums test the flags themselves (an untested pass, and a
    // tested one where it shows a fault).
    template <bool Checked>
    double ShareOf(double a, double b) const {
        return ifnlr(s_, density_, a, b);
    }
    double Density(double d) const override { return density_(d); }
    long double Beyond(long double d) const override {
        const long double z = std::log(d / s_.dmed) / std::log(static_cast<long double>(s_.sigma));
        return LogNormalBeyond(z);
    }
    long double Described() const override { return LogNormalDescribed(); }

private:
    CalcState s_;  // the median, sigma, step and tolerance
    LogNormal density_;
};

}  // namespace

std::unique_ptr<Dust> MakeLogNormalDust(const CalcState& s) { return std::make_unique<LogNormalDust>(s); }

}  // namespace calc
