#include "calc/sweep.h"

#include <cmath>

#include "calc/fpfault.h"
#include "calc/models.h"
#include "calc/numtext.h"

namespace calc {
namespace {

class NullSink final : public SweepSink {
public:
    void SetRowCount(std::int32_t) override {}
    void SetGauge(std::int32_t) override {}
    void WriteRow(std::int32_t, const std::array<std::string, kColumns>&) override {}
};

// The gauge: d / dmax * 100 rounded ties to even; the low 32 bits go on.
std::int32_t Percent(double d, double dmax) {
    long double q = static_cast<long double>(d) / dmax;
    fpu::Check(q);
    q = q * 100.0L;
    fpu::Check(q);
    return Low32(RoundToInt64(q));
}

double Efficiency(const CalcState& s) {
    long double e = -static_cast<long double>(s.W);
    e = e * s.L;
    fpu::Check(e);
    e = e / s.H;
    fpu::Check(e);
    e = e / s.VG;
    fpu::Check(e);
    e = std::exp(e);
    fpu::Check(e);
    double eta = static_cast<double>(1.0L - e);
    fpu::Check(eta);
    return eta;
}

// One step k of the sweep; returns whether d advanced.
bool Step(CalcState& s, SweepSink& sink, std::int32_t k) {
    sink.SetRowCount(k + 1);
    const double before = s.d;
    double d = static_cast<double>(static_cast<long double>(s.d) + s.delta);
    fpu::Check(d);
    s.d = d;
    sink.SetGauge(Percent(s.d, s.dmax));

    const double f = LogNormal(s.dmed, s.sigma)(s.d);
    s.f = f;
    if (s.f > s.fMax) s.fMax = s.f;

    double a = static_cast<double>(static_cast<long double>(s.d) - s.delta);
    fpu::Check(a);
    const double dR = ifnlr(s, a, s.d);
    s.dR = dR;
    if (s.dR > s.dRMax) s.dRMax = s.dR;

    double R = static_cast<double>(static_cast<long double>(s.R) + s.dR);
    fpu::Check(R);
    s.R = R;

    double middle = static_cast<double>(static_cast<long double>(s.d) - static_cast<long double>(s.delta) / 2.0L);
    fpu::Check(middle);
    const double W = Wdr(s, middle);
    s.W = W;

    s.eta = Efficiency(s);

    double etaDR = static_cast<double>(static_cast<long double>(s.eta) * s.dR);
    fpu::Check(etaDR);
    s.etaDR = etaDR;
    double total = static_cast<double>(static_cast<long double>(s.etaTotal) + s.etaDR);
    fpu::Check(total);
    s.etaTotal = total;

    sink.WriteRow(k, RowTexts(s));
    return s.d > before;
}

bool TooManySteps(const CalcState& s) {
    if (!(s.delta > 0)) return false;
    long double steps = static_cast<long double>(s.dmax) / s.delta;
    const bool tooMany = steps > static_cast<long double>(kMaxSteps);
    fpu::Clear();  // a quotient that overflows is only a very large count
    return tooMany;
}

}  // namespace

namespace {
// A cell's width: its decimals plus room for the integer part. Decimals come
// as typed, so the sum is kept from overflowing (any width above 255 is 255).
std::int32_t Width(std::int32_t decimals, std::int32_t extra) {
    const std::int64_t w = static_cast<std::int64_t>(decimals) + extra;
    return w > 255 ? 255 : static_cast<std::int32_t>(w);
}
}  // namespace

std::array<std::string, kColumns> RowTexts(const CalcState& s) {
    const std::int32_t wd = Width(s.td, 5), wf = Width(s.tf, 3), wR = Width(s.tR, 3);
    return {FormatReal(s.d, wd, s.td), FormatReal(s.f, wf, s.tf),  FormatReal(s.R, wR, s.tR),
            FormatReal(s.dR, wR, s.tR), FormatReal(s.W, wR, s.tR), FormatReal(s.eta, wR, s.tR)};
}

SweepEnd Sweep(CalcState& s, SweepSink& sink) {
    s.d = 0;
    s.etaTotal = 0;
    sink.SetGauge(0);
    if (TooManySteps(s)) {
        // A sweep is refused only when its first step would go through: a
        // fault of the first step is still the run's answer, so then the
        // sweep runs and meets it.
        CalcState trial = s;
        NullSink none;
        try {
            Step(trial, none, 1);
            return SweepEnd::TooManySteps;
        } catch (const FpFault&) {
        }
    }
    for (std::int32_t k = 1;; ++k) {
        if (!Step(s, sink, k)) return SweepEnd::Stalled;
        if (!(s.d < s.dmax)) return SweepEnd::Completed;
    }
}

}  // namespace calc
