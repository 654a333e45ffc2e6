#pragma once
// The physics: the log-normal density of the particle diameter, the share of
// particles in a diameter interval, and the drift velocity in the field.
// Extended-precision arithmetic, rounded to double where stated; faults as
// the floating-point unit reports them, the first in evaluation order.

#include <cstdint>
#include <optional>

#include "calc/calcstate.h"
#include "calc/fpfault.h"

namespace calc {

// The share the log-normal density describes over all diameters: it
// divides by sqrt(6.2832), not sqrt(2 pi), so its integral is
// sqrt(2 pi / 6.2832), a little below 1.
long double LogNormalDescribed();

// The share that density describes beyond the diameter whose standard score
// is z = ln(d / med) / ln(sig): LogNormalDescribed() * erfc(z / sqrt 2) / 2.
// Callers compute z in their own way, which decides its last bits.
long double LogNormalBeyond(long double z);

// Density at x of the log-normal distribution with median med and geometric
// standard deviation sig, per um, every factor computed on each call.
double fnlr(double x, double med, double sig);

// The same density with the factors that do not depend on x computed once.
// Gives the same bits and the same faults as fnlr.
class LogNormal {
public:
    LogNormal(double med, double sig);
    double operator()(double x) const {
        if (fault_) [[unlikely]]
            fpu::RaiseKind(*fault_);
        long double r = Eval<false>(x);
        fpu::Pin(r);
        if (fpu::Status() & fpu::kFaults) [[unlikely]]
            return Recheck(x);
        return static_cast<double>(r);
    }
    // Unchecked evaluation: the caller tests the flags later and repeats the
    // work checked when a fault shows.
    // x and the result are doubles' values held in extended precision.
    template <bool Checked>
    long double Eval(long double x) const;
    bool HasFault() const { return fault_.has_value(); }

private:
    double Recheck(double x) const;
    double med_;
    long double lsig_ = 0;         // ln(sig)
    double c_ = 0;                 // 1 / sqrt(6.2832) / ln(sig), rounded as the steps round
    long double denom_ = 0;        // ln(sig) * ln(sig) * 2
    std::optional<FpKind> fault_;  // a fault of the x-independent steps, raised at the first use
};

// Share of particles between a and b by midpoint sums refined until two
// successive sums agree within eps; reads delta, dmed, sigma and eps.
double ifnlr(const CalcState& s, double a, double b);
// The same with the density of dmed and sigma already prepared.
double ifnlr(const CalcState& s, const LogNormal& density, double a, double b);

// Number of density evaluations of the last ifnlr on this thread (for
// measuring the work of a sweep).
std::uint64_t IfnlrEvaluations();

// Drift velocity of a particle of diameter x (um) in m/s; reads E, vjaz, KW.
// Checked tests the flags after each operation that can fault; unchecked,
// the same operations in the same order give the same value, and the caller
// tests the flags once a block and repeats a block that faulted checked,
// which finds its first fault (testing after each operation waits for the
// floating-point unit every time and costs more than the arithmetic).
template <bool Checked>
inline double DriftVelocity(const CalcState& s, double x) {
    const auto tested = [](auto& v) {
        if constexpr (Checked) fpu::Check(v);
    };
    long double w = 1.18e-11L * s.E;
    tested(w);
    w = w * 1000.0L;
    tested(w);
    w = w * s.E;
    tested(w);
    w = w * 1000.0L;
    tested(w);
    w = w * x;
    tested(w);
    w = w * 1e-6L;
    tested(w);
    w = w / 2.0L;
    w = w / s.vjaz;
    tested(w);
    w = w / 1e-5L;
    tested(w);
    w = w * s.KW;
    tested(w);
    if (!(x > 2.0)) {
        long double factor = 0.2L / x;
        tested(factor);
        factor = factor + 1.0L;
        w = w * factor;
        tested(w);
    }
    double r = static_cast<double>(w);
    tested(r);
    return r;
}
inline double Wdr(const CalcState& s, double x) { return DriftVelocity<true>(s, x); }

// The smallest step of the interval integral: a positive step below it ends
// the refinement.
inline constexpr long double kSmallestStep = 1.0L / 2147483647.0L;

// A refinement that has not settled once its passes reach this many density
// evaluations ends with that pass: a huge sigma makes the density behave like
// 1/x near 0, so the sums grow with every pass and the halving would go on to
// the smallest step, some 2^34 evaluations (a window frozen for most of an
// hour). A refinement that settles by that pass is unchanged.
inline constexpr std::uint64_t kMostEvaluations = std::uint64_t{1} << 23;

}  // namespace calc
