/*
 * Runs a model in two passes: a parallel sweep computes the dust's steps, then a serial replay
 * puts the precipitator over them and commits row after row to the sink. Both passes compute
 * without tests first and repeat a slice or block with tests only when the flags show a fault, so
 * the fault reported is the first in step order. This relies on the flags being cleared before
 * each stretch of work. RunModel does both passes, KeptModelDust keeps the result of the first for
 * many replays, and EfficiencyProbe asks the precipitator alone.
 */
#include "calc/modelrun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <exception>
#include <memory>

#include "calc/models.h"
#include "calc/numtext.h"
#include "calc/rowformat.h"
#include "calc/workers.h"

namespace calc {

namespace {

// What a step of the dust computes on its own: its density, share and
// middle, or the fault that stopped it.
struct DustLocal {
    double f = 0, dR = 0, middle = 0;
    std::optional<FpKind> fault;
};

// With Checked false, faults of the share and the middle stay in the flags for the caller to
// examine. The density is tested either way, so even the unchecked form can throw, leaving out
// partly written.
template <bool Checked>
void DustStepOf(const Dust& dust, const CalcState& s, double d, DustLocal& out) {
    out.f = dust.Density(d);  // tested: a density is one evaluation a step
    double a = static_cast<double>(static_cast<long double>(d) - s.delta);
    if (!(a > 0)) a = 0;  // the first step starts at 0, whatever the accumulation left
    out.dR = Checked ? dust.Share(a, d) : dust.ShareUntested(a, d);
    // Half a step back from d, not the mean of a and d: d = 6 with delta = 2 gives 5.
    long double middle = static_cast<long double>(d) - static_cast<long double>(s.delta) / 2.0L;
    Tested<Checked>(middle);
    out.middle = static_cast<double>(middle);
}

// Steps in one slice of the parallel dust sweep.
constexpr std::size_t kSlice = 64;
// Steps the replay evaluates between two looks at the flags; it also sizes the replay's buffers.
constexpr std::size_t kBlock = 256;

// The precipitator's part of the steps, written into the sink as the sweep
// commits them; throws the first fault in the order of the steps.
void ReplayPrecipitator(const Model& choice, const ModelDust& dust, CalcState& s, SweepSink& sink,
                        std::vector<double>* fieldTotals, RunOutcome& outcome) {
    // Such a dust has no steps: the outcome takes its end, and the state and the sink stay
    // untouched.
    if (dust.EndedBeforeSteps()) {
        outcome.end = dust.end;
        return;
    }
    s.d = 0;
    s.etaTotal = 0;
    sink.SetGauge(0);
    // The precipitator's constructor may check the flags, so one left over from earlier work would
    // be thrown as its fault.
    fpu::Clear();
    const std::unique_ptr<Precipitator> unit = MakePrecipitator(choice, s);
    const std::size_t fields = unit->Fields();
    if (fieldTotals) fieldTotals->assign(fields, 0.0);
    const bool texts = sink.WantsRows();
    const RowFormat format(s);
    // One row of `fields` values for each step of the block: with 2 fields, the fourth step's
    // values start at index 6. The buffers are reused from block to block.
    std::vector<double> penetration(kBlock), after(kBlock * fields);
    const std::size_t n = dust.steps.size();
    for (std::size_t begin = 0; begin < n; begin += kBlock) {
        const std::size_t end = std::min(n, begin + kBlock);
        // Untested first; a block that shows a fault is computed again
        // tested, and its steps before the fault committed before it is raised.
        std::size_t good = end;
        std::optional<FpKind> fault;
        fpu::Clear();
        for (std::size_t i = begin; i < end; ++i)
            penetration[i - begin] = unit->PenetrationUntested(dust.steps[i].middle, &after[(i - begin) * fields]);
        if (fpu::Status() & fpu::kFaults) [[unlikely]] {
            fpu::Clear();
            // The loop ends at the first step that throws, so good becomes the number of steps
            // that may still be committed. If no step throws, good stays at end and the whole
            // block is committed with the recomputed values.
            for (std::size_t i = begin; i < end && good == end; ++i) {
                try {
                    penetration[i - begin] = unit->Penetration(dust.steps[i].middle, &after[(i - begin) * fields]);
                } catch (const FpFault& f) {
                    good = i;
                    fault = f.kind();
                }
            }
        }
        for (std::size_t i = begin; i < good; ++i) {
            const ModelStep& step = dust.steps[i];
            const auto k = static_cast<std::int32_t>(i + 1);
            // Steps are written to rows from 1 upwards and row 0 is counted too, so the first step
            // makes the count 2. The count is raised before the step's arithmetic, so a fault in
            // it still has its row counted.
            sink.SetRowCount(k + 1);
            outcome.rowCount = k + 1;
            s.d = step.d;
            // A sink that shows no rows shows no gauge either.
            if (texts) sink.SetGauge(GaugePercent(s.d, s.dmax, GaugeRange::Ignored));
            s.f = step.f;
            if (s.f > s.fMax) s.fMax = s.f;
            s.dR = step.dR;
            if (s.dR > s.dRMax) s.dRMax = s.dR;
            s.R = step.R;
            // The drift velocity is shown, or left in the state by the last step.
            if (texts || i + 1 == n) s.W = unit->Drift(step.middle);
            // Here and for the two values below, the check comes before the assignment: a fault
            // leaves the state with the previous step's value.
            double eta = static_cast<double>(1.0L - penetration[i - begin]);
            fpu::Check(eta);
            s.eta = eta;
            double etaDR = static_cast<double>(static_cast<long double>(s.eta) * s.dR);
            fpu::Check(etaDR);
            s.etaDR = etaDR;
            double total = static_cast<double>(static_cast<long double>(s.etaTotal) + s.etaDR);
            fpu::Check(total);
            s.etaTotal = total;
            // after holds what is left behind each field, so this adds the efficiency up to that
            // field weighted by the share: 0.5 and 0.25 left with a share of 0.1 add 0.05 and
            // 0.075.
            if (fieldTotals)
                for (std::size_t j = 0; j < fields; ++j)
                    (*fieldTotals)[j] = static_cast<double>(
                        (*fieldTotals)[j] + (1.0L - after[(i - begin) * fields + j]) * static_cast<long double>(s.dR));
            if (texts) {
                std::array<std::string, kColumns> cells = {format.Diameter(s.d), format.Density(s.f),
                                                           format.Rest(s.R),     format.Rest(s.dR),
                                                           format.Rest(s.W),     format.Rest(s.eta)};
                sink.WriteRow(k, cells);
            }
            // Reached only when the step's arithmetic has passed its checks, so after a fault the
            // coverage is that of the last good step.
            outcome.coverage = s.R;
            sink.StepDone(k, s);
            const bool stop = sink.StopRequested();
            // The sink's own code may have set flags; the next step's checks must not see them.
            fpu::Clear();
            // A stop asked for during the last step is ignored, since nothing remains to be cut
            // short.
            if (stop && i + 1 < n) {
                outcome.end = RunEnd::Stopped;
                return;
            }
        }
        // Thrown only now, after the block's steps before the fault have reached the sink.
        if (fault) fpu::RaiseKind(*fault);
    }
    // The step that faulted in the dust has no entry in steps but still gets a row: 3 kept steps
    // give a count of 5, for row 0, the three steps and the faulting one.
    if (dust.fault) {
        sink.SetRowCount(static_cast<std::int32_t>(n) + 2);
        outcome.rowCount = static_cast<std::int32_t>(n) + 2;
        fpu::RaiseKind(*dust.fault);
    }
    outcome.end = dust.end;
}

// The dust's texts as a run reads them, without the precipitator's.
bool ReadDust(const InputTexts& texts, CalcState& s) {
    try {
        ReadDustInputs(texts, s);
    } catch (const FpFault&) {
        fpu::Clear();
        return false;  // every run of these texts faults while reading them
    }
    return true;
}

}  // namespace

// Works in three stages: the diameters are listed serially, their densities and shares computed in
// parallel slices, and the passage R summed serially. As the sum runs in step order, it does not
// depend on which thread computed which slice.
ModelDust SweepModelDust(const DustChoice& choice, const CalcState& s, Workers& pool, SweepSink& sink) {
    ModelDust out;
    if (choice.kind == DustKind::LogNormal && s.sigma <= 1) {
        out.end = RunEnd::SigmaPage;
        return out;
    }
    // The limit is tested before any diameter is stored, which bounds the memory. A delta of 0 or
    // less skips this test and is caught by the stall test in the loop below.
    if (s.delta > 0) {
        const long double steps = static_cast<long double>(s.dmax) / s.delta;
        fpu::Clear();
        if (steps > static_cast<long double>(kMaxSteps)) {
            out.end = RunEnd::TooManyStepsPage;
            return out;
        }
    }
    fpu::Clear();
    // The diameters, accumulated as the sweep accumulates them.
    std::vector<double> diameters;
    double d = 0;
    std::optional<FpKind> planFault;
    for (;;) {
        // The sum is rounded to double at every step, and the next one starts from the rounded
        // value. With dmax = 5 and delta = 2 the diameters are 2, 4 and 6: the one that reaches or
        // passes dmax is still included.
        long double next = static_cast<long double>(d) + s.delta;
        double nextD = static_cast<double>(next);
        if (fpu::Status() & fpu::kFaults) {
            try {
                fpu::Check();
            } catch (const FpFault& f) {
                // Held back rather than returned, because a step already listed may turn out to
                // fault earlier in the order.
                planFault = f.kind();
            }
            break;
        }
        diameters.push_back(nextD);
        // The step no longer moves d, through a delta of 0 or less or one lost in rounding. The
        // diameter is already stored, so delta = 0 keeps a single step at 0.
        if (!(nextD > d)) {
            out.end = RunEnd::StalledPage;
            break;
        }
        if (!(nextD < s.dmax)) break;
        d = nextD;
    }
    const std::unique_ptr<Dust> dust = MakeDust(choice, s);
    std::vector<DustLocal> local(diameters.size());
    // Rounded up so that a partial slice counts: 130 diameters make 3 slices, the last with 2
    // steps.
    const auto slices = static_cast<std::int32_t>((diameters.size() + kSlice - 1) / kSlice);
    StopPoll poll(sink);
    // Each slice writes only its own elements of local, so the slices need no lock. The job holds
    // references to this function's variables and must be finished before they go out of scope.
    SliceJob job(slices, [&](std::int32_t slice) {
        const std::size_t begin = static_cast<std::size_t>(slice) * kSlice;
        const std::size_t end = std::min(diameters.size(), begin + kSlice);
        // The flags belong to the thread that runs the slice, so each slice clears them for
        // itself.
        fpu::Clear();
        bool again = false;
        try {
            for (std::size_t i = begin; i < end; ++i) DustStepOf<false>(*dust, s, diameters[i], local[i]);
            again = fpu::Status() & fpu::kFaults;
        } catch (const FpFault&) {
            again = true;
        }
        // The repeat clears the flags before each step and stops at the first fault. Later
        // elements of the slice may hold unusable values, but the summing loop returns at the
        // fault and does not read them.
        if (again) {
            for (std::size_t i = begin; i < end; ++i) {
                fpu::Clear();
                try {
                    DustStepOf<true>(*dust, s, diameters[i], local[i]);
                } catch (const FpFault& f) {
                    local[i].fault = f.kind();
                    break;
                }
            }
        }
        poll.AfterSlice(job);
        fpu::Clear();
    });
    pool.Submit(job);
    pool.Finish(job);
    if (poll.Stopped()) {
        out.end = RunEnd::Stopped;
        return out;
    }
    out.steps.reserve(diameters.size());
    double R = 0;
    for (std::size_t i = 0; i < diameters.size(); ++i) {
        if (local[i].fault) {
            // The steps before the fault are kept and end stays as the diameter loop left it, so
            // the replay commits them first and then raises this fault.
            out.fault = local[i].fault;
            return out;
        }
        R = static_cast<double>(static_cast<long double>(R) + local[i].dR);
        if (fpu::Status() & fpu::kFaults) {
            fpu::Clear();
            out.fault = FpKind::Overflow;
            return out;
        }
        out.steps.push_back({diameters[i], local[i].middle, local[i].f, local[i].dR, R});
    }
    // Reached only when no listed step faulted, so the fault of the diameter after the last one is
    // now the first.
    if (planFault) out.fault = planFault;
    return out;
}

// Neither reads the inputs nor resets the maxima; the caller prepares s. The outcome is filled by
// reference, so after a fault it still holds the row count and coverage reached.
RunOutcome ReplayModel(const Model& choice, const ModelDust& dust, CalcState& s, SweepSink& sink,
                       std::vector<double>* fieldTotals) {
    RunOutcome outcome;
    try {
        ReplayPrecipitator(choice, dust, s, sink, fieldTotals, outcome);
    } catch (const FpFault& fault) {
        outcome.end = RunEnd::Fault;
        outcome.fault = fault.kind();
    }
    fpu::Clear();
    return outcome;
}

RunOutcome RunModel(const Model& choice, const InputTexts& texts, CalcState& s, SweepSink& sink, Workers& pool,
                    std::vector<double>* fieldTotals) {
    RunOutcome outcome;
    s.ResetMaxima();
    fpu::Clear();
    try {
        ReadInputs(texts, s);
        const ModelDust dust = SweepModelDust(choice.dust, s, pool, sink);
        ReplayPrecipitator(choice, dust, s, sink, &outcome.fieldTotals, outcome);
    } catch (const FpFault& fault) {
        outcome.end = RunEnd::Fault;
        outcome.fault = fault.kind();
    }
    fpu::Clear();
    // The totals are summed up as steps are committed, so a run that ends early, or stalls, holds
    // partial sums; they are dropped and the caller's vector becomes empty too.
    if (outcome.end != RunEnd::Completed) outcome.fieldTotals.clear();
    if (fieldTotals) *fieldTotals = outcome.fieldTotals;
    return outcome;
}

namespace {

// The model's dust with the texts' inputs; nullptr when they cannot be read.
std::unique_ptr<Dust> ModelDustOf(const Model& physics, const InputTexts& texts) {
    CalcState s;
    if (!ReadDust(texts, s)) return nullptr;
    // Sigma must exceed 1 for ln sigma to be positive; the negated condition also refuses NaN.
    if (physics.dust.kind == DustKind::LogNormal &&
        !(s.dmed > 0 && s.sigma > 1 && std::isfinite(s.dmed) && std::isfinite(s.sigma)))
        return nullptr;
    return MakeDust(physics.dust, s);
}

}  // namespace

long double DescribedShare(const Model& model) {
    return model.dust.kind == DustKind::LogNormal ? LogNormalDescribed() : 1.0L;
}

std::optional<long double> BeyondOf(const Model& model, const InputTexts& texts, long double d) {
    if (model.Plain()) return std::nullopt;
    const std::unique_ptr<Dust> dust = ModelDustOf(model, texts);
    if (!dust || !(d > 0)) return std::numeric_limits<long double>::quiet_NaN();
    const long double beyond = dust->Beyond(d);
    fpu::Clear();
    return beyond;
}

std::optional<long double> MedianOf(const Model& model, const InputTexts& texts) {
    if (model.Plain()) return std::nullopt;
    const std::unique_ptr<Dust> dust = ModelDustOf(model, texts);
    if (!dust) return std::numeric_limits<long double>::quiet_NaN();
    // This picks the overload that takes a Dust, so it is not a recursion.
    return MedianOf(*dust);
}

EfficiencyProbe::~EfficiencyProbe() = default;

std::optional<long double> EfficiencyProbe::At(const CalcState& s, long double x) {
    if (model_.Plain()) return std::nullopt;
    // The key of the kept unit, compared as a whole with the numbers it was made from. The mean
    // free path enters only under Cunningham's slip, so changing it under another kind does not
    // rebuild the unit.
    std::vector<double> now = {s.L,
                               s.H,
                               s.E,
                               s.VG,
                               s.vjaz,
                               s.KW,
                               model_.sneakage,
                               model_.rapping,
                               model_.slip == SlipKind::Cunningham ? model_.lambda : -1.0,
                               model_.slip == SlipKind::None ? 1.0 : 0.0,
                               model_.gasTemperature,
                               model_.gasPressure,
                               static_cast<double>(model_.charging),
                               model_.permittivity,
                               model_.ionMobility,
                               model_.velocitySd};
    for (const FieldChoice& f : model_.fields) now.insert(now.end(), {f.length, f.field});
    // The lengths keep the two lists apart: {1} and {} give 1, 1, 0, while {} and {1} give 0, 1,
    // 1.
    now.push_back(static_cast<double>(model_.ionDensity.size()));
    now.insert(now.end(), model_.ionDensity.begin(), model_.ionDensity.end());
    now.push_back(static_cast<double>(model_.currentDensity.size()));
    now.insert(now.end(), model_.currentDensity.begin(), model_.currentDensity.end());
    long double eta = std::numeric_limits<long double>::quiet_NaN();
    try {
        // The sizes are compared first so that memcmp stays inside both vectors. Comparing bits
        // lets a NaN input match itself, where == would rebuild the unit at each call.
        if (!unit_ || now.size() != madeOf_.size() ||
            std::memcmp(now.data(), madeOf_.data(), now.size() * sizeof(double)) != 0) {
            // madeOf_ is replaced only after the unit has been made. If making it throws, unit_
            // stays empty, eta keeps its NaN and the next call tries again.
            unit_.reset();
            unit_ = MakePrecipitator(model_, s);
            madeOf_ = std::move(now);
        }
        eta = 1.0L - unit_->PenetrationUntested(static_cast<double>(x), nullptr);
    } catch (const FpFault&) {
    }
    fpu::Clear();
    return eta;
}

KeptModelDust::KeptModelDust(const Model& choice, const InputTexts& texts, Workers& pool, std::stop_token stop) {
    CalcState s;
    // dust_ then stays at its defaults, without steps; a replay reads the texts again itself and
    // meets the fault there.
    if (!ReadDust(texts, s)) return;
    QuietSink sink(std::move(stop));
    dust_ = SweepModelDust(choice.dust, s, pool, sink);
    fpu::Clear();
}

void KeptModelDust::ForEachStep(const Model& choice, const InputTexts& texts,
                                const std::function<void(const CalcState&)>& visit) const {
    CalcState s;
    s.ResetMaxima();
    fpu::Clear();
    QuietSink sink({}, visit);
    RunOutcome outcome;
    try {
        ReadInputs(texts, s);
        // A fault ends the walk quietly, after the steps before it have been visited.
        ReplayPrecipitator(choice, dust_, s, sink, nullptr, outcome);
    } catch (const FpFault&) {
    }
    fpu::Clear();
}

std::vector<double> KeptModelDust::FieldTotals(const Model& choice, const InputTexts& texts) const {
    CalcState s;
    std::vector<double> totals;
    // A replay that ends early leaves partial sums in totals, so they are not handed on.
    if (ReplayRun(choice, texts, s, &totals).end != RunEnd::Completed) return {};
    return totals;
}

// The kept steps are replayed as they are, so the texts must have the dust inputs they were swept
// with; only the precipitator's inputs and the choice's precipitator may differ. Unlike RunModel,
// this leaves partial sums in fieldTotals when the run ends early.
RunOutcome KeptModelDust::ReplayRun(const Model& choice, const InputTexts& texts, CalcState& s,
                                    std::vector<double>* fieldTotals, std::stop_token stop) const {
    RunOutcome outcome;
    s.ResetMaxima();
    fpu::Clear();
    QuietSink sink(stop);
    try {
        ReadInputs(texts, s);
        ReplayPrecipitator(choice, dust_, s, sink, fieldTotals, outcome);
    } catch (const FpFault& fault) {
        outcome.end = RunEnd::Fault;
        outcome.fault = fault.kind();
    }
    fpu::Clear();
    return outcome;
}

}  // namespace calc
