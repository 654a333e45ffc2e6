#include "calc/dustsweep.h"

#include <algorithm>
#include <cmath>

#include "calc/models.h"
#include "calc/numtext.h"

namespace calc {

namespace {

// Wdr and Efficiency without their flag tests: the same operations in the
// same order, hence the same values. Testing the flags after each operation
// waits for the floating-point unit every time and costs more than the
// arithmetic, so a replay tests them once a block of steps and computes a
// block that faulted again with the tested functions, which find its first
// fault.
inline double DriftUntested(const CalcState& s, double x) {
    long double w = 1.18e-11L * s.E;
    w = w * 1000.0L;
    w = w * s.E;
    w = w * 1000.0L;
    w = w * x;
    w = w * 1e-6L;
    w = w / 2.0L;
    w = w / s.vjaz;
    w = w / 1e-5L;
    w = w * s.KW;
    if (!(x > 2.0)) {
        long double factor = 0.2L / x;
        factor = factor + 1.0L;
        w = w * factor;
    }
    return static_cast<double>(w);
}

inline double EfficiencyUntested(const CalcState& s, double W) {
    long double e = -static_cast<long double>(W);
    e = e * s.L;
    e = e / s.H;
    e = e / s.VG;
    e = std::exp(e);
    return static_cast<double>(1.0L - e);
}

constexpr std::size_t kBlockSteps = 256;

// The steps a sweep of these inputs can have, for reserving them at once.
std::size_t ExpectedSteps(const CalcState& s) {
    long double steps = static_cast<long double>(s.dmax) / s.delta;
    fpu::Clear();
    if (!(steps > 0) || !(steps <= kMaxSteps)) return 0;
    return static_cast<std::size_t>(steps) + 2;
}

}  // namespace

KeptDust::KeptDust(const InputTexts& texts, Workers& pool) {
    for (std::size_t i = 0; i < kDustInputs.size(); ++i) texts_[i] = Text(texts, kDustInputs[i]);
    CalcState s;
    try {
        const std::int32_t tolerance = SpinValue(Text(texts, Input::SEpint), kSEpintMin);
        s.eps = static_cast<double>(static_cast<long double>(tolerance < 1 ? 1 : tolerance) / 1000000.0L);
        s.dmed = TextToDouble(Text(texts, Input::Edmed));
        s.dmax = TextToDouble(Text(texts, Input::Edmax));
        s.delta = TextToDouble(Text(texts, Input::Edelta));
        s.sigma = TextToDouble(Text(texts, Input::Esigma));
    } catch (const FpFault&) {
        return;  // every run of these texts faults while reading them
    }
    if (s.sigma <= 1) return;  // every run ends on the page
    steps_.reserve(ExpectedSteps(s));
    end_ = SweepDust(
        s, [this](const DustStep& step) { steps_.push_back(step); }, pool);
    swept_ = true;
}

bool KeptDust::Holds(const InputTexts& texts) const {
    for (std::size_t i = 0; i < kDustInputs.size(); ++i)
        if (texts_[i] != Text(texts, kDustInputs[i])) return false;
    return true;
}

RunOutcome KeptDust::Run(const InputTexts& texts, CalcState& s) const {
    RunOutcome outcome;
    s.ResetMaxima();
    fpu::Clear();
    try {
        ReadInputs(texts, s);
        if (s.sigma <= 1) {
            outcome.end = RunEnd::SigmaPage;
            return outcome;
        }
        outcome.end = EndOf(Replay(s, outcome));
    } catch (const FpFault& fault) {
        outcome.end = RunEnd::Fault;
        outcome.fault = fault.kind();
    }
    return outcome;
}

SweepEnd KeptDust::Replay(CalcState& s, RunOutcome& outcome) const {
    s.d = 0;
    s.etaTotal = 0;
    fpu::Clear();
    // A refused sweep kept its first step: its velocity and efficiency
    // decide whether the sweep is refused or runs into their fault.
    const bool refusal = end_.end == SweepEnd::TooManySteps && !end_.fault;
    const std::size_t n = steps_.size();
    auto leave = [&](std::size_t rows, double d) {
        outcome.rowCount = static_cast<std::int32_t>(rows + 1);
        if (rows > 1) {
            outcome.coverage = steps_[rows - 2].R;
            s.R = steps_[rows - 2].R;
        }
        s.d = d;
    };
    // The precipitator's stages and the sums of steps [begin, end) from
    // total, each operation tested.
    auto tested = [&](std::size_t begin, std::size_t end, double total) {
        for (std::size_t i = begin; i < end; ++i) {
            const DustStep& step = steps_[i];
            try {
                const double W = Wdr(s, step.middle);
                const double eta = Efficiency(s, W);
                if (refusal) return total;
                double etaDR = static_cast<double>(static_cast<long double>(eta) * step.dR);
                fpu::Check(etaDR);
                double sum = static_cast<double>(static_cast<long double>(total) + etaDR);
                fpu::Check(sum);
                total = sum;
            } catch (const FpFault&) {
                s.etaTotal = total;
                leave(i + 1, step.d);
                throw;
            }
        }
        return total;
    };
    if (refusal) {
        tested(0, n, 0);
        return SweepEnd::TooManySteps;
    }
    double total = 0;
    for (std::size_t begin = 0; begin < n; begin += kBlockSteps) {
        const std::size_t end = std::min(n, begin + kBlockSteps);
        double sum = total;
        for (std::size_t i = begin; i < end; ++i) {
            const double eta = EfficiencyUntested(s, DriftUntested(s, steps_[i].middle));
            const double etaDR = static_cast<double>(static_cast<long double>(eta) * steps_[i].dR);
            sum = static_cast<double>(static_cast<long double>(sum) + etaDR);
        }
        fpu::Pin(sum);
        if (fpu::Status() & fpu::kFaults) [[unlikely]] {
            fpu::Clear();
            sum = tested(begin, end, total);
        }
        total = sum;
    }
    if (n > 0 && !end_.fault) {
        s.W = DriftUntested(s, steps_[n - 1].middle);
        s.eta = EfficiencyUntested(s, s.W);
        s.etaDR = static_cast<double>(static_cast<long double>(s.eta) * steps_[n - 1].dR);
        fpu::Clear();
    }
    s.etaTotal = total;
    if (end_.fault) {
        leave(static_cast<std::size_t>(end_.fault->row), end_.fault->d);
        fpu::RaiseKind(end_.fault->kind);
    }
    if (n == 0) return end_.end;
    const DustStep& last = steps_[n - 1];
    outcome.rowCount = static_cast<std::int32_t>(n + 1);
    outcome.coverage = last.R;
    s.d = last.d;
    s.R = last.R;
    s.dR = last.dR;
    return end_.end;
}

}  // namespace calc
