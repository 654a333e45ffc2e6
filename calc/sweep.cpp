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
#include "calc/workers.h"

namespace calc {
namespace {

// A cell's width: its decimals plus room for the integer part. Decimals come
// as typed, so the sum is kept from overflowing (any width above 255 is 255).
std::int32_t Width(std::int32_t decimals, std::int32_t extra) {
    const std::int64_t w = static_cast<std::int64_t>(decimals) + extra;
    return w > 255 ? 255 : static_cast<std::int32_t>(w);
}

// The gauge: d / dmax * 100 rounded ties to even; the low 32 bits go on.
std::int32_t Percent(double d, double dmax) {
    long double q = static_cast<long double>(d) / dmax;
    fpu::Check(q);
    q = q * 100.0L;
    fpu::Check(q);
    return Low32(RoundToInt64(q));
}

}  // namespace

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
    const std::int32_t wd = Width(s.td, 5), wf = Width(s.tf, 3), wR = Width(s.tR, 3);
    out.texts[0] = FormatReal(d, wd, s.td);
    out.texts[1] = FormatReal(out.f, wf, s.tf);
    out.texts[3] = FormatReal(out.dR, wR, s.tR);
    out.texts[4] = FormatReal(out.W, wR, s.tR);
    out.texts[5] = FormatReal(out.eta, wR, s.tR);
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
    sink.SetGauge(Percent(s.d, s.dmax));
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
        local.texts[2] = FormatReal(s.R, Width(s.tR, 3), s.tR);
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

// The dust sweep shows nothing; it stops when its token asks.
class NullSink final : public SweepSink {
public:
    explicit NullSink(std::stop_token stop = {}) : stop_(stop) {}
    void SetRowCount(std::int32_t) override {}
    void SetGauge(std::int32_t) override {}
    void WriteRow(std::int32_t, const std::array<std::string, kColumns>&) override {}
    bool WantsRows() const override { return false; }
    bool StopRequested() override { return stop_.stop_requested(); }

private:
    std::stop_token stop_;
};

// Asks the sink whether to stop; what it ran meanwhile leaves no flags for
// the sweep's next test.
bool StopAsked(SweepSink& sink) {
    const bool stop = sink.StopRequested();
    fpu::Clear();
    return stop;
}

}  // namespace

namespace {

// The steps of a sweep from d = 0, committed in order by `commit`; with
// dustOnly each step is computed up to its middle.
template <class CommitStep>
SweepEnd Steps(CalcState& s, SweepSink& sink, Workers& workers, const LogNormal& density, bool dustOnly,
               CommitStep commit) {
    // Steps are computed ahead, a chunk at a time, by every core, while the
    // previous chunk is committed in order on this thread. Chunks start
    // small so that a short sweep costs little, and grow.
    const CalcState inputs = s;  // what the local computations read
    const bool texts = sink.WantsRows() && !dustOnly;
    // A slow chunk keeps this thread in Finish for seconds, so a stop is
    // asked for between the slices this thread computes there too.
    const std::thread::id caller = std::this_thread::get_id();
    bool stopped = false;
    std::exception_ptr sinkError;
    auto makeJob = [&](Chunk& chunk) {
        auto job = std::make_unique<SliceJob>(Slices(chunk), [&inputs, &density, &chunk, texts, dustOnly, caller,
                                                              &stopped, &sinkError, &sink](std::int32_t slice) {
            fpu::Clear();
            const std::size_t begin = static_cast<std::size_t>(slice) * kSliceSteps;
            const std::size_t end = std::min(chunk.d.size(), begin + kSliceSteps);
            for (std::size_t i = begin; i < end; ++i)
                ComputeLocal(inputs, density, chunk.d[i], chunk.local[i], texts, dustOnly);
            if (std::this_thread::get_id() == caller && !stopped) {
                // Nothing may leave a slice while helpers are inside
                // the job; what the sink throws is thrown after it.
                try {
                    stopped = StopAsked(sink);
                } catch (...) {
                    sinkError = std::current_exception();
                    stopped = true;
                }
                if (stopped) chunk.job->Cancel();
            }
            // A fault in this thread's arithmetic is reported by the commit,
            // not left in this thread's flags.
            fpu::Clear();
        });
        chunk.job = job.get();
        return job;
    };
    auto ended = [&] {
        if (sinkError) std::rethrow_exception(sinkError);
        return stopped;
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
    if (ended()) return SweepEnd::Stopped;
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
                    return SweepEnd::Stalled;
                }
                if (!(s.d < s.dmax)) {
                    cancel(nextJob);
                    return SweepEnd::Completed;
                }
                if (StopAsked(sink)) {
                    cancel(nextJob);
                    return SweepEnd::Stopped;
                }
            }
        } catch (...) {
            cancel(nextJob);
            throw;
        }
        if (!nextJob) return SweepEnd::Completed;  // not reached: the last chunk ends the sweep
        workers.Finish(*nextJob);
        if (ended()) return SweepEnd::Stopped;
    }
}

}  // namespace

SweepEnd Sweep(CalcState& s, SweepSink& sink, Workers& workers) {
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
            Percent(d, s.dmax);
            ComputeLocal(s, density, d, first);
        } catch (const FpFault&) {
            first.reached = Local::Density;
        }
        if (first.reached == Local::Done) return SweepEnd::TooManySteps;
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
    NullSink sink(stop);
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
            out.end = SweepEnd::TooManySteps;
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
