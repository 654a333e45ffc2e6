#include "calc/dustsweep.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "calc/modelrun.h"
#include "calc/models.h"
#include "calc/physics.h"
#include "calc/numtext.h"

namespace calc {

namespace {

// The drift velocity and the efficiency without their flag tests: a replay
// tests them once a block of steps and computes a block that faulted again
// with the tested functions, which find its first fault.
inline double DriftUntested(const CalcState& s, double x) { return DriftVelocity<false>(s, x); }

// The exponent's argument -W L / H / VG of a step, as Efficiency computes it.
inline long double Exponent(const CalcState& s, double W) {
    long double e = -static_cast<long double>(W);
    e = e * s.L;
    e = e / s.H;
    e = e / s.VG;
    return e;
}

// 2^(j/64), j = 0..63, each the nearest extended value.
constexpr long double kPow2Sixtyfourths[64] = {
    0x8000000000000000p-63L, 0x8164D1F3BC030773p-63L, 0x82CD8698AC2BA1D7p-63L, 0x843A28C3ACDE4046p-63L,
    0x85AAC367CC487B15p-63L, 0x871F61969E8D1010p-63L, 0x88980E8092DA8527p-63L, 0x8A14D575496EFD9Ap-63L,
    0x8B95C1E3EA8BD6E7p-63L, 0x8D1ADF5B7E5BA9E6p-63L, 0x8EA4398B45CD53C0p-63L, 0x9031DC431466B1DCp-63L,
    0x91C3D373AB11C336p-63L, 0x935A2B2F13E6E92Cp-63L, 0x94F4EFA8FEF70961p-63L, 0x96942D3720185A00p-63L,
    0x9837F0518DB8A96Fp-63L, 0x99E0459320B7FA65p-63L, 0x9B8D39B9D54E5539p-63L, 0x9D3ED9A72CFFB751p-63L,
    0x9EF5326091A111AEp-63L, 0xA0B0510FB9714FC2p-63L, 0xA27043030C496819p-63L, 0xA43515AE09E6809Ep-63L,
    0xA5FED6A9B15138EAp-63L, 0xA7CD93B4E965356Ap-63L, 0xA9A15AB4EA7C0EF8p-63L, 0xAB7A39B5A93ED337p-63L,
    0xAD583EEA42A14AC6p-63L, 0xAF3B78AD690A4375p-63L, 0xB123F581D2AC2590p-63L, 0xB311C412A9112489p-63L,
    0xB504F333F9DE6484p-63L, 0xB6FD91E328D17791p-63L, 0xB8FBAF4762FB9EE9p-63L, 0xBAFF5AB2133E45FBp-63L,
    0xBD08A39F580C36BFp-63L, 0xBF1799B67A731083p-63L, 0xC12C4CCA66709456p-63L, 0xC346CCDA24976407p-63L,
    0xC5672A115506DADDp-63L, 0xC78D74C8ABB9B15Dp-63L, 0xC9B9BD866E2F27A3p-63L, 0xCBEC14FEF2727C5Dp-63L,
    0xCE248C151F8480E4p-63L, 0xD06333DAEF2B2595p-63L, 0xD2A81D91F12AE45Ap-63L, 0xD4F35AABCFEDFA1Fp-63L,
    0xD744FCCAD69D6AF4p-63L, 0xD99D15C278AFD7B6p-63L, 0xDBFBB797DAF23755p-63L, 0xDE60F4825E0E9124p-63L,
    0xE0CCDEEC2A94E111p-63L, 0xE33F8972BE8A5A51p-63L, 0xE5B906E77C8348A8p-63L, 0xE8396A503C4BDC68p-63L,
    0xEAC0C6E7DD24392Fp-63L, 0xED4F301ED9942B84p-63L, 0xEFE4B99BDCDAF5CBp-63L, 0xF281773C59FFB13Ap-63L,
    0xF5257D152486CC2Cp-63L, 0xF7D0DF730AD13BB9p-63L, 0xFA83B2DB722A033Ap-63L, 0xFD3E0C0CF486C175p-63L,
};

// 2^-i, i = 0..63.
constexpr auto kPow2Negative = [] {
    std::array<double, 64> p{};
    double v = 1;
    for (double& x : p) {
        x = v;
        v = v / 2;
    }
    return p;
}();

// ln 2 / 64 as kStepHigh + kStepLow: the high part has 40 significant bits,
// so that k kStepHigh is exact for every |k| below 2^12. The constants but
// the table's are doubles, which the x87 loads faster than extended values;
// the low part and the series' coefficients as doubles move exp(r) by less
// than 2^-78, and 64 / ln 2 only chooses k.
constexpr double kStepHigh = 0x1.62E42FEFA2p-7;
constexpr double kStepLow = 0x1.9EF35793C7673p-47;
constexpr double kStepsPerUnit = 0x1.71547652B82FEp+6;  // 64 / ln 2
// Adding it rounds a value below 2^62 in magnitude to an integer.
constexpr double kRoundToInteger = 0x1.8p63;

// exp(a) for -38 <= a <= -1/64 within 2^-61.5 of it relatively:
// a = k ln2/64 + r with |r| <= ln2/128, exp(a) = 2^(k/64) exp(r), and exp(r)
// by its Taylor series to r^6 (the rest is below 2^-65). The table's values
// and the last sum are rounded to nearest, 2^-64 each; the reduction is exact
// but for the low part's product, and the series' own roundings fall on
// values below 2^-7.
inline long double ExpNear(long double a) {
    const long double kf = (a * kStepsPerUnit + kRoundToInteger) - kRoundToInteger;
    const auto k = static_cast<std::int64_t>(static_cast<double>(kf));
    const long double r = (a - kf * kStepHigh) - kf * kStepLow;
    constexpr double c3 = 1.0 / 6, c4 = 1.0 / 24, c5 = 1.0 / 120, c6 = 1.0 / 720;
    // In pairs, the pairs' sums not waiting for each other.
    const long double r2 = r * r;
    const long double q = r + r2 * ((0.5L + r * c3) + r2 * ((c4 + r * c5) + r2 * c6));
    const long double t = kPow2Sixtyfourths[k & 63];
    return (t + t * q) * kPow2Negative[static_cast<std::size_t>(-(k >> 6))];
}

// The table in doubles, each within 2^-53 of its value.
constexpr auto kPow2SixtyfourthsDouble = [] {
    std::array<double, 64> p{};
    for (std::size_t j = 0; j < p.size(); ++j) p[j] = static_cast<double>(kPow2Sixtyfourths[j]);
    return p;
}();

// The efficiency of a step with drift velocity W in doubles alone, for an
// exponent of -40 to -10, where exp is so small that double arithmetic tells
// which double 1 - exp rounds to; false where it cannot tell. The exponent in
// doubles is within 3.01 |a| 2^-53 of the extended one; exp of it, as below
// but in doubles and to r^5, within 2^-49; the result is taken only when the
// exact 1 - e of the approximation e, c + t, lies farther from the midpoints
// of its double c than e's bound, with room for the rounding to 64 bits.
inline bool SmallExpEfficiency(const CalcState& s, double W, double& eta) {
    const double a = ((-W * s.L) / s.H) / s.VG;
    if (!(a >= -40.0 && a <= -10.0)) return false;
    const double kf = (a * kStepsPerUnit + 0x1.8p52) - 0x1.8p52;
    const auto k = static_cast<std::int64_t>(kf);
    const double r = (a - kf * kStepHigh) - kf * kStepLow;
    constexpr double c3 = 1.0 / 6, c4 = 1.0 / 24, c5 = 1.0 / 120;
    const double r2 = r * r;
    const double q = r + r2 * ((0.5 + r * c3) + r2 * (c4 + r * c5));
    const double t = kPow2SixtyfourthsDouble[static_cast<std::size_t>(k & 63)];
    const double e = (t + t * q) * kPow2Negative[static_cast<std::size_t>(-(k >> 6))];
    const double bound = e * (std::fabs(a) * 0x1p-50 + 0x1p-47);
    const double c = 1.0 - e;
    const double rest = (1.0 - c) - e;  // exact: c + rest = 1 - e
    if (!(std::fabs(rest) + bound < 0x1.ffp-55)) return false;
    eta = c;
    return true;
}

[[gnu::noinline]] double OneMinusExpl(long double a) { return static_cast<double>(1.0L - std::exp(a)); }

inline double QuickOneMinusExp(long double a) {
    if (a >= -38.0L && a <= -0.015625L) {
        // The approximation and expl are both within 2^-61.1 of exp(a); the
        // doubles of the ends of a band of 2^-60 either side of it are those
        // of everything in it.
        const long double near = ExpNear(a);
        const long double slack = near * 0x1p-60L;
        const double low = static_cast<double>(1.0L - (near + slack));
        const double high = static_cast<double>(1.0L - (near - slack));
        if (low == high) return low;
    } else if (a < -38.0L) {
        return 1.0;  // exp(a) < 2^-54.9: 1 - exp(a) rounds to 1
    }
    return OneMinusExpl(a);
}

inline double EfficiencyUntested(const CalcState& s, double W) { return QuickOneMinusExp(Exponent(s, W)); }

// The same for a kept velocity below wOne, whose exponent cannot fault: in
// doubles where they tell, else as EfficiencyUntested. (A flag the doubles
// raise, as an overflow of W L, sends the block to the tested replay.)
inline double EfficiencyOfCached(const CalcState& s, double W) {
    double eta;
    if (SmallExpEfficiency(s, W, eta)) return eta;
    return EfficiencyUntested(s, W);
}

constexpr std::size_t kBlockSteps = 256;

// The running total over a block's terms from total, in the sweep's
// arithmetic, double(long double(sum) + term) a step. The chain of additions
// is made in doubles, each waiting only for the one before; then every link
// is checked on its own, the extended way, which no link waits for. The
// extended sum rounds twice (to 64 bits, then to 53) where the double sum
// rounds once, so the two differ only where the extended sum lands on a
// midpoint between two doubles; from the first link that differs, the chain
// is added again.
double SumOfTerms(double total, const double* terms, std::size_t count) {
    // count <= kBlockSteps
    double sums[kBlockSteps + 1];
    sums[0] = total;
    std::size_t from = 0;
    for (;;) {
        double x = sums[from];
        for (std::size_t k = from; k < count; ++k) sums[k + 1] = x = x + terms[k];
        std::size_t bad = count;
        for (std::size_t k = from; k < count; ++k)
            if (static_cast<double>(static_cast<long double>(sums[k]) + terms[k]) != sums[k + 1]) [[unlikely]] {
                bad = k;
                break;
            }
        if (bad == count) return sums[count];
        sums[bad + 1] = static_cast<double>(static_cast<long double>(sums[bad]) + terms[bad]);
        from = bad + 1;
        // A sum that is no number differs from itself: it stands as the extended way gives it.
        if (sums[bad + 1] != sums[bad + 1]) {
            for (std::size_t k = bad + 1; k < count; ++k)
                sums[k + 1] = static_cast<double>(static_cast<long double>(sums[k]) + terms[k]);
            return sums[count];
        }
    }
}

// The steps a sweep of these inputs can have, for reserving them at once.
std::size_t ExpectedSteps(const CalcState& s) {
    long double steps = static_cast<long double>(s.dmax) / s.delta;
    fpu::Clear();
    if (!(steps > 0) || !(steps <= kMaxSteps)) return 0;
    return static_cast<std::size_t>(steps) + 2;
}

}  // namespace

double OneMinusExp(long double a) { return QuickOneMinusExp(a); }

double RunningTotal(double total, std::span<const double> terms) {
    for (std::size_t begin = 0; begin < terms.size(); begin += kBlockSteps)
        total = SumOfTerms(total, terms.data() + begin, std::min(kBlockSteps, terms.size() - begin));
    return total;
}

KeptDust::KeptDust(const InputTexts& texts, const Engine& engine, std::stop_token stop) {
    for (std::size_t i = 0; i < kDustInputs.size(); ++i) texts_[i] = Text(texts, kDustInputs[i]);
    if (!engine.model.Plain()) {
        modelDust_ = engine.model.dust.Text();
        model_ = std::make_shared<const KeptModelDust>(engine.model, texts, engine.pool, stop);
        return;
    }
    CalcState s;
    try {
        ReadDustInputs(texts, s);
    } catch (const FpFault&) {
        return;  // every run of these texts faults while reading them
    }
    if (s.sigma <= 1) return;  // every run ends on the page
    steps_.reserve(ExpectedSteps(s));
    end_ = SweepDust(
        s, [this](const DustStep& step) { steps_.push_back(step); }, engine.pool, stop);
}

bool KeptDust::Holds(const InputTexts& texts, const Model& model) const {
    if (end_.end == RunEnd::Stopped || (model_ && model_->Dust().end == RunEnd::Stopped)) return false;
    if (model.Plain() == static_cast<bool>(model_)) return false;
    if (model_ && model.dust.Text() != modelDust_) return false;
    for (std::size_t i = 0; i < kDustInputs.size(); ++i)
        if (texts_[i] != Text(texts, kDustInputs[i])) return false;
    return true;
}

RunOutcome KeptDust::ReplayRun(const InputTexts& texts, const Model& model, CalcState& s,
                               std::vector<double>* fieldTotals, std::stop_token stop) const {
    if (model_ && !model.Plain()) return model_->ReplayRun(model, texts, s, fieldTotals, stop);
    RunOutcome outcome;
    s.ResetMaxima();
    fpu::Clear();
    try {
        ReadInputs(texts, s);
        if (s.sigma <= 1) {
            outcome.end = RunEnd::SigmaPage;
            return outcome;
        }
        outcome.end = ReplayWindowsUnit(s, outcome);
    } catch (const FpFault& fault) {
        outcome.end = RunEnd::Fault;
        outcome.fault = fault.kind();
    }
    return outcome;
}

void KeptDust::ForEachStep(const InputTexts& texts, const Model& model,
                           const std::function<void(const CalcState&)>& visit) const {
    CalcState s;
    if (ReplayRun(texts, model, s).end != RunEnd::Completed) return;
    if (model_ && !model.Plain()) {
        model_->ForEachStep(model, texts, visit);
        return;
    }
    fpu::Clear();
    for (const DustStep& step : steps_) {
        s.d = step.d;
        s.dR = step.dR;
        s.R = step.R;
        s.W = DriftUntested(s, step.middle);
        s.eta = EfficiencyUntested(s, s.W);
        visit(s);
    }
    fpu::Clear();
}

std::vector<double> KeptDust::FieldTotals(const InputTexts& texts, const Model& model) const {
    if (!model_ || model.Plain()) return {};
    return model_->FieldTotals(model, texts);
}

std::size_t KeptDust::Bytes() const {
    std::lock_guard lock(drift_.guard);
    if (model_) return model_->Dust().steps.capacity() * sizeof(ModelStep);
    return steps_.capacity() * sizeof(DustStep) + drift_.W.capacity() * sizeof(double);
}

const double* KeptDust::DriftOf(const CalcState& s) const {
    const std::array<std::uint64_t, 3> key = {std::bit_cast<std::uint64_t>(s.E), std::bit_cast<std::uint64_t>(s.vjaz),
                                              std::bit_cast<std::uint64_t>(s.KW)};
    if (key != drift_.key || drift_.W.size() != steps_.size()) {
        drift_.key = key;
        drift_.W.resize(steps_.size());
        fpu::Clear();
        for (std::size_t i = 0; i < steps_.size(); ++i) drift_.W[i] = DriftUntested(s, steps_[i].middle);
        drift_.valid = !(fpu::Status() & fpu::kFaults);
        fpu::Clear();
    }
    return drift_.valid ? drift_.W.data() : nullptr;
}

RunEnd KeptDust::ReplayWindowsUnit(CalcState& s, RunOutcome& outcome) const {
    s.d = 0;
    s.etaTotal = 0;
    fpu::Clear();
    // A refused sweep kept its first step: its velocity and efficiency
    // decide whether the sweep is refused or runs into their fault.
    const bool refusal = end_.end == RunEnd::TooManyStepsPage && !end_.fault;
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
        return RunEnd::TooManyStepsPage;
    }
    std::unique_lock lock(drift_.guard, std::try_to_lock);
    const double* drift = lock.owns_lock() ? DriftOf(s) : nullptr;
    fpu::Clear();
    // A step whose drift velocity reaches wOne has an exponent below -38.49
    // (the roundings of the exponent and of wOne move it by a few parts in
    // 2^64), whose exp rounds 1 - exp to 1; and with a finite velocity and a
    // finite positive length, spacing and gas velocity its exponent cannot
    // fault (the extended range holds every product and quotient of a few
    // doubles). Such a step adds its share dR to the total as it is.
    double wOne = std::numeric_limits<double>::infinity();
    if (std::isfinite(s.L) && std::isfinite(s.H) && std::isfinite(s.VG) && s.L > 0 && s.H > 0 && s.VG > 0) {
        long double w = 38.5L * s.H;
        w = w * s.VG;
        w = w / s.L;
        wOne = static_cast<double>(w);
        if (wOne < w) wOne = std::nextafter(wOne, std::numeric_limits<double>::infinity());
        fpu::Clear();  // a bound beyond the double range is no fault of the run's
    }
    double total = 0;
    for (std::size_t begin = 0; begin < n; begin += kBlockSteps) {
        const std::size_t end = std::min(n, begin + kBlockSteps);
        double terms[kBlockSteps];
        if (drift) {
            for (std::size_t i = begin; i < end; ++i) {
                const double W = drift[i];
                // The product of 1 and dR is dR.
                terms[i - begin] =
                    W >= wOne ? steps_[i].dR
                              : static_cast<double>(static_cast<long double>(EfficiencyOfCached(s, W)) * steps_[i].dR);
            }
        } else {
            for (std::size_t i = begin; i < end; ++i) {
                const double eta = EfficiencyUntested(s, DriftUntested(s, steps_[i].middle));
                terms[i - begin] = static_cast<double>(static_cast<long double>(eta) * steps_[i].dR);
            }
        }
        double sum = SumOfTerms(total, terms, end - begin);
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
