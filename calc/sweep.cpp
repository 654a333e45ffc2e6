#include "calc/sweep.h"

#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "calc/fpfault.h"
#include "calc/models.h"
#include "calc/numtext.h"
#include "calc/rowformat.h"
#include "calc/workers.h"

namespace calc {
double Efficiency(const CalcState& s, double W) {
    long double e = -static_cast<long double>(W);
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

namespace {

double NextDiameter(double d, double delta) {
    double next = static_cast<double>(static_cast<long double>(d) + delta);
    fpu::Check(next);
    return next;
}

// What a step computes from its diameter and the run's inputs alone, in the
// order the step computes it. The sums, the maxima and the passage belong to
// the step's commit, which runs in order on the calling thread.
struct Local {
    enum Stage : std::uint8_t { Density, Lower, Share, Middle, Velocity, Efficiency, Done };
    Stage reached = Density;  // the stage that faulted, or Done
    FpKind fault = FpKind::Invalid;
    double f = 0, dR = 0, middle = 0, W = 0, eta = 0;
    std::string texts[kColumns];  // all but the passage, which needs the sum
};

// With dustOnly the step ends at its middle, the last value that reads only
// the dust and the sweep.
void ComputeLocal(const CalcState& s, const LogNormal& density, double d, Local& out, bool texts = true,
                  bool dustOnly = false) {
    try {
        out.reached = Local::Density;
        out.f = density(d);
        out.reached = Local::Lower;
        double a = static_cast<double>(static_cast<long double>(d) - s.delta);
        fpu::Check(a);
        out.reached = Local::Share;
        out.dR = ifnlr(s, density, a, d);
        out.reached = Local::Middle;
        double middle = static_cast<double>(static_cast<long double>(d) - static_cast<long double>(s.delta) / 2.0L);
        fpu::Check(middle);
        out.middle = middle;
        if (dustOnly) {
            out.reached = Local::Done;
            return;
        }
        out.reached = Local::Velocity;
        out.W = Wdr(s, middle);
        out.reached = Local::Efficiency;
        out.eta = Efficiency(s, out.W);
        out.reached = Local::Done;
    } catch (const FpFault& fault) {
        out.fault = fault.kind();
        return;
    }
    if (!texts) return;
    const RowFormat cells(s);
    out.texts[0] = cells.Diameter(d);
    out.texts[1] = cells.Density(out.f);
    out.texts[3] = cells.Rest(out.dR);
    out.texts[4] = cells.Rest(out.W);
    out.texts[5] = cells.Rest(out.eta);
}

void Stop(const Local& local, Local::Stage stage) {
    if (local.reached == stage) fpu::RaiseKind(local.fault);
}

// Applies the dust stages of step k in order: the row, the diameter, the
// gauge, then the local values with the passage between them; a fault is
// raised where the step meets it, `at` naming the stage, leaving the state
// as far as it got.
void CommitDust(CalcState& s, SweepSink& sink, std::int32_t k, const Local& local, DustStage& at) {
    sink.SetRowCount(k + 1);
    at = DustStage::Diameter;
    s.d = NextDiameter(s.d, s.delta);
    at = DustStage::Gauge;
    sink.SetGauge(GaugePercent(s.d, s.dmax, GaugeRange::Faults));
    // A gauge that repaints runs arithmetic of its own; its flags are not
    // the sweep's faults. The table only stores text.
    fpu::Clear();
    at = DustStage::Density;
    Stop(local, Local::Density);
    s.f = local.f;
    if (s.f > s.fMax) s.fMax = s.f;
    at = DustStage::Lower;
    Stop(local, Local::Lower);
    at = DustStage::Share;
    Stop(local, Local::Share);
    s.dR = local.dR;
    if (s.dR > s.dRMax) s.dRMax = s.dR;
    at = DustStage::Passage;
    double R = static_cast<double>(static_cast<long double>(s.R) + s.dR);
    fpu::Check(R);
    s.R = R;
    at = DustStage::Middle;
    Stop(local, Local::Middle);
}

// Applies step k in order: its dust stages, then the precipitator's with the
// sums between them.
void Commit(CalcState& s, SweepSink& sink, std::int32_t k, Local& local) {
    DustStage at;
    CommitDust(s, sink, k, local, at);
    Stop(local, Local::Velocity);
    s.W = local.W;
    Stop(local, Local::Efficiency);
    s.eta = local.eta;
    double etaDR = static_cast<double>(static_cast<long double>(s.eta) * s.dR);
    fpu::Check(etaDR);
    s.etaDR = etaDR;
    double total = static_cast<double>(static_cast<long double>(s.etaTotal) + s.etaDR);
    fpu::Check(total);
    s.etaTotal = total;
    if (sink.WantsRows()) {
        local.texts[2] = RowFormat(s).Rest(s.R);
        std::array<std::string, kColumns> cells;
        for (int c = 0; c < kColumns; ++c) cells[c] = std::move(local.texts[c]);
        sink.WriteRow(k, cells);
    }
    sink.StepDone(k, s);
}

bool TooManySteps(const CalcState& s) {
    if (!(s.delta > 0)) return false;
    long double steps = static_cast<long double>(s.dmax) / s.delta;
    const bool tooMany = steps > static_cast<long double>(kMaxSteps);
    fpu::Clear();  // a quotient that overflows is only a very large count
    return tooMany;
}

// The diameters of the next steps, as the sweep will accumulate them: up to
// `count` of them, ending early with the step at which the sweep ends (d
// reaches dmax or stops advancing) or whose diameter faults.
struct Chunk {
    std::int32_t firstStep = 1;
    std::vector<double> d;
    std::vector<Local> local;
    bool last = false;        // the sweep ends within this chunk
    SliceJob* job = nullptr;  // computing its steps
};

void PlanChunk(const CalcState& s, double fromD, std::int32_t firstStep, std::int32_t count, Chunk& chunk) {
    chunk.firstStep = firstStep;
    chunk.d.clear();
    chunk.last = false;
    double d = fromD;
    try {
        while (static_cast<std::int32_t>(chunk.d.size()) < count) {
            const double next = NextDiameter(d, s.delta);
            chunk.d.push_back(next);
            if (!(next > d) || !(next < s.dmax)) {
                chunk.last = true;
                break;
            }
            d = next;
        }
    } catch (const FpFault&) {
        // The commit meets the same fault at this step; its diameter is
        // never used.
        chunk.last = true;
        chunk.d.push_back(d);
    }
    if (chunk.local.size() < chunk.d.size()) chunk.local.resize(chunk.d.size());
}

constexpr std::int32_t kSliceSteps = 8;

std::int32_t Slices(const Chunk& chunk) {
    return static_cast<std::int32_t>((chunk.d.size() + kSliceSteps - 1) / kSliceSteps);
}

}  // namespace

StopPoll::StopPoll(SweepSink& sink) : sink_(sink), caller_(std::this_thread::get_id()) {}

bool StopPoll::AskNow() {
    // What the sink ran leaves no flags for the pass's next test.
    const bool stop = sink_.StopRequested();
    fpu::Clear();
    if (stop) stopped_ = true;
    return stop;
}

void StopPoll::AfterSlice(SliceJob& job) {
    if (std::this_thread::get_id() != caller_ || stopped_) return;
    // Nothing may leave a slice while helpers are inside the job; what the
    // sink throws is thrown after it.
    try {
        AskNow();
    } catch (...) {
        error_ = std::current_exception();
        stopped_ = true;
    }
    if (stopped_) job.Cancel();
}

bool StopPoll::Stopped() const {
    if (error_) std::rethrow_exception(error_);
    return stopped_;
}

namespace {

// The steps of a sweep from d = 0, committed in order by `commit`; with
// dustOnly each step is computed up to its middle.
template <class CommitStep>
RunEnd Steps(CalcState& s, SweepSink& sink, Workers& workers, const LogNormal& density, bool dustOnly,
             CommitStep commit) {
    // Steps are computed ahead, a chunk at a time, by every core, while the
    // previous chunk is committed in order on this thread. Chunks start
    // small so that a short sweep costs little, and grow.
    const CalcState inputs = s;  // what the local computations read
    const bool texts = sink.WantsRows() && !dustOnly;
    // A slow chunk keeps this thread in Finish for seconds, so a stop is
    // asked for between the slices this thread computes there too.
    StopPoll poll(sink);
    auto makeJob = [&](Chunk& chunk) {
        auto job = std::make_unique<SliceJob>(
            Slices(chunk), [&inputs, &density, &chunk, texts, dustOnly, &poll](std::int32_t slice) {
                fpu::Clear();
                const std::size_t begin = static_cast<std::size_t>(slice) * kSliceSteps;
                const std::size_t end = std::min(chunk.d.size(), begin + kSliceSteps);
                for (std::size_t i = begin; i < end; ++i)
                    ComputeLocal(inputs, density, chunk.d[i], chunk.local[i], texts, dustOnly);
                poll.AfterSlice(*chunk.job);
                // A fault in this thread's arithmetic is reported by the commit,
                // not left in this thread's flags.
                fpu::Clear();
            });
        chunk.job = job.get();
        return job;
    };
    auto cancel = [&](std::unique_ptr<SliceJob>& job) {
        if (job) {
            job->Cancel();
            workers.Finish(*job);
        }
    };

    Chunk chunks[2];
    std::int32_t size = 16;
    PlanChunk(s, 0, 1, size, chunks[0]);
    auto job = makeJob(chunks[0]);
    workers.Submit(*job);
    workers.Finish(*job);
    if (poll.Stopped()) return RunEnd::Stopped;
    for (int current = 0;; current ^= 1) {
        Chunk& now = chunks[current];
        Chunk& next = chunks[current ^ 1];
        std::unique_ptr<SliceJob> nextJob;
        if (!now.last) {
            size = std::min<std::int32_t>(size * 2, 4096);
            PlanChunk(s, now.d.back(), now.firstStep + static_cast<std::int32_t>(now.d.size()), size, next);
            nextJob = makeJob(next);
            workers.Submit(*nextJob);
        }
        try {
            for (std::size_t i = 0; i < now.d.size(); ++i) {
                const double before = s.d;
                commit(now.firstStep + static_cast<std::int32_t>(i), now.local[i]);
                if (!(s.d > before)) {
                    cancel(nextJob);
                    return RunEnd::StalledPage;
                }
                if (!(s.d < s.dmax)) {
                    cancel(nextJob);
                    return RunEnd::Completed;
                }
                if (poll.AskNow()) {
                    cancel(nextJob);
                    return RunEnd::Stopped;
                }
            }
        } catch (...) {
            cancel(nextJob);
            throw;
        }
        if (!nextJob) return RunEnd::Completed;  // not reached: the last chunk ends the sweep
        workers.Finish(*nextJob);
        if (poll.Stopped()) return RunEnd::Stopped;
    }
}

}  // namespace

RunEnd Sweep(CalcState& s, SweepSink& sink, Workers& workers) {
    s.d = 0;
    s.etaTotal = 0;
    sink.SetGauge(0);
    fpu::Clear();
    const LogNormal density(s.dmed, s.sigma);

    if (TooManySteps(s)) {
        // A sweep is refused only when its first step would go through: a
        // fault of the first step is still the run's answer, so then the
        // sweep runs and meets it.
        Local first;
        try {
            const double d = NextDiameter(0, s.delta);
            GaugePercent(d, s.dmax, GaugeRange::Faults);
            ComputeLocal(s, density, d, first);
        } catch (const FpFault&) {
            first.reached = Local::Density;
        }
        if (first.reached == Local::Done) return RunEnd::TooManyStepsPage;
    }
    return Steps(s, sink, workers, density, false, [&](std::int32_t k, Local& local) { Commit(s, sink, k, local); });
}

DustEnd SweepDust(const CalcState& inputs, const std::function<void(const DustStep&)>& row, Workers& workers,
                  std::stop_token stop) {
    CalcState s = inputs;
    s.d = 0;
    s.R = 0;
    s.etaTotal = 0;
    s.ResetMaxima();
    QuietSink sink(stop);
    fpu::Clear();
    const LogNormal density(s.dmed, s.sigma);
    DustEnd out;
    std::int32_t step = 0;
    DustStage at = DustStage::Diameter;
    auto commit = [&](std::int32_t k, Local& local) {
        step = k;
        CommitDust(s, sink, k, local, at);
        row({s.d, local.middle, s.dR, s.R});
    };
    try {
        if (TooManySteps(s)) {
            // Whether the sweep is refused depends on the precipitator's
            // stages of the first step too: that step is kept for the replay.
            out.end = RunEnd::TooManyStepsPage;
            Local first;
            double d = 0;
            try {
                d = NextDiameter(0, s.delta);
            } catch (const FpFault&) {
                // the commit meets the same fault
            }
            ComputeLocal(s, density, d, first, false, true);
            commit(1, first);
            return out;
        }
        out.end = Steps(s, sink, workers, density, true, commit);
    } catch (const FpFault& fault) {
        out.fault = DustFault{step, at, fault.kind(), s.d};
    }
    return out;
}

}  // namespace calc
