#include "calc/models.h"

#include <cmath>

#include "calc/extmath.h"

namespace calc {
namespace {

// A step that can fault: in checked evaluation the flags are tested as soon
// as the value exists.
template <bool Checked>
inline void Step(long double& v) {
    if constexpr (Checked) fpu::Check(v);
}
template <bool Checked>
inline void Step(double& v) {
    if constexpr (Checked) fpu::Check(v);
}

long double OneOverSqrt2Pi() {
    long double c = 1.0L / std::sqrt(6.2832L);
    return c;
}
const double kC1 = static_cast<double>(OneOverSqrt2Pi());

thread_local std::uint64_t tEvaluations = 0;

}  // namespace

long double LogNormalDescribed() { return std::sqrt(2.0L * 3.14159265358979323846L / 6.2832L); }

long double LogNormalBeyond(long double z) {
    const long double whole = LogNormalDescribed();
    return whole * 0.5L * std::erfc(z / std::sqrt(2.0L));
}

double fnlr(double x, double med, double sig) {
    double c = static_cast<double>(1.0L / std::sqrt(6.2832L));
    long double ls = std::log(static_cast<long double>(sig));
    fpu::Check(ls);
    c = static_cast<double>(c / ls);
    fpu::Check(c);
    c = static_cast<double>(c / static_cast<long double>(x));
    fpu::Check(c);
    long double ratio = static_cast<long double>(x) / med;
    fpu::Check(ratio);
    long double q = std::log(ratio);
    fpu::Check(q);
    long double lsig1 = std::log(static_cast<long double>(sig));
    long double lsig2 = std::log(static_cast<long double>(sig));
    long double t = (q * q * -1.0L) / (lsig1 * lsig2 * 2.0L);
    fpu::Check(t);
    long double e = std::exp(t);
    fpu::Check(e);
    double r = static_cast<double>(e * c);
    fpu::Check(r);
    return r;
}

LogNormal::LogNormal(double med, double sig) : med_(med) {
    fpu::Clear();  // a fresh computation: earlier flags are not its faults
    try {
        lsig_ = Ln(static_cast<long double>(sig));
        fpu::Check(lsig_);
        c_ = static_cast<double>(kC1 / lsig_);
        fpu::Check(c_);
        denom_ = lsig_ * lsig_ * 2.0L;
        fpu::Check(denom_);
    } catch (const FpFault& fault) {
        fault_ = fault.kind();
    }
}

template <bool Checked>
long double LogNormal::Eval(long double x) const {
    if constexpr (Checked) {
        if (fault_) fpu::RaiseKind(*fault_);
    }
    long double c = RoundToDouble(c_ / x);
    Step<Checked>(c);
    long double ratio = x / med_;
    Step<Checked>(ratio);
    long double q = Ln(ratio);
    Step<Checked>(q);
    long double t = (q * q * -1.0L) / denom_;
    Step<Checked>(t);
    long double e = std::exp(t);
    Step<Checked>(e);
    long double r = RoundToDouble(e * c);
    Step<Checked>(r);
    return r;
}
template long double LogNormal::Eval<true>(long double) const;
template long double LogNormal::Eval<false>(long double) const;

double LogNormal::Recheck(double x) const {
    // Flags raised before this evaluation began are not its faults.
    fpu::Clear();
    return static_cast<double>(Eval<true>(x));
}

namespace {

// One pass of the midpoint sum with step h, from a while p < b. Every value
// is a double's, held in extended precision between the steps.
template <bool Checked>
double Pass(const LogNormal& density, double a, double b, double h) {
    std::uint64_t evaluations = 0;
    const long double step = h;
    const long double halfStep = step / 2.0L;
    long double sum = 0;
    long double p = a;
    do {
        long double next = RoundToDouble(p + step);
        Step<Checked>(next);
        // A step too small to move p would repeat the same midpoint forever.
        const bool stalled = next == p;
        p = next;
        long double m = RoundToDouble(p - halfStep);
        Step<Checked>(m);
        ++evaluations;
        sum = RoundToDouble(density.template Eval<Checked>(m) * step + sum);
        Step<Checked>(sum);
        if (stalled) break;
    } while (p < b);
    tEvaluations += evaluations;
    return static_cast<double>(sum);
}

}  // namespace

double ifnlr(const CalcState& s, double a, double b) { return ifnlr(s, LogNormal(s.dmed, s.sigma), a, b); }

double ifnlr(const CalcState& s, const LogNormal& density, double a, double b) {
    tEvaluations = 0;
    double prev = 0;
    double h = s.delta;
    for (;;) {
        h = static_cast<double>(static_cast<long double>(h) / 2.0L);
        fpu::Check(h);
        double sum;
        if (density.HasFault()) [[unlikely]] {
            sum = Pass<true>(density, a, b, h);
        } else {
            sum = Pass<false>(density, a, b, h);
            fpu::Pin(sum);
            // The unchecked pass only tells that something faulted; the checked
            // repetition finds the first fault in evaluation order.
            if (fpu::Status() & fpu::kFaults) [[unlikely]] {
                fpu::Clear();
                sum = Pass<true>(density, a, b, h);
            }
        }
        double rel = 0;
        if (sum != 0) {
            rel = static_cast<double>(std::fabs((static_cast<long double>(prev) - sum) / sum));
            fpu::Check(rel);
        }
        prev = sum;
        if (rel < s.eps) return sum;
        if (h > 0 && h < kSmallestStep) return sum;
        if (tEvaluations >= kMostEvaluations) return sum;
    }
}

std::uint64_t IfnlrEvaluations() { return tEvaluations; }

}  // namespace calc
