#pragma once
// The diameter sweep of a calculation run: from d = 0 in steps of delta until
// d reaches dmax, one row of the result table per step. What the sweep shows
// goes through a sink, so the arithmetic knows nothing of widgets.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <stop_token>
#include <optional>
#include <string>
#include <thread>

#include "calc/calcstate.h"
#include "calc/fpfault.h"
#include "calc/runend.h"

namespace calc {

class Workers;

inline constexpr int kColumns = 6;

// The row count and the rows must be stored without floating-point work of
// their own; the gauge may repaint.
class SweepSink {
public:
    virtual ~SweepSink() = default;
    virtual void SetRowCount(std::int32_t rows) = 0;
    // The gauge's progress as the 32-bit percentage (the gauge clamps it).
    virtual void SetGauge(std::int32_t percent) = 0;
    virtual void WriteRow(std::int32_t row, const std::array<std::string, kColumns>& cells) = 0;
    // Called once a step has been committed and its row written (or would
    // have been, for a sink that wants no rows), with the state of that step.
    virtual void StepDone(std::int32_t /*row*/, const CalcState& /*s*/) {}
    // A sink that shows no rows spares the sweep the writing of their texts
    // (measuring the arithmetic alone).
    virtual bool WantsRows() const { return true; }
    // Asked on the calling thread after each committed step, and while that
    // thread waits for steps computed ahead, between their slices of work;
    // true ends the sweep after the last committed step. The sweep clears
    // the floating-point flags after asking, so the sink may run code of its
    // own (a window that repaints).
    virtual bool StopRequested() { return false; }
};

class SliceJob;

// Asks a sink whether to stop, for the passes that compute steps ahead on a
// pool: only on the thread that made it (the caller's), after each slice
// that thread computes and after each committed step. The flags the sink's
// own code raises are cleared; what it throws is kept, the job cancelled,
// and thrown again by Stopped() once no helper is inside the job.
class StopPoll {
public:
    explicit StopPoll(SweepSink& sink);
    // At the end of a slice of `job`, on whichever thread ran it.
    void AfterSlice(SliceJob& job);
    // Between committed steps, on the calling thread.
    bool AskNow();
    // Whether a stop was asked for; throws what the sink threw.
    bool Stopped() const;

private:
    SweepSink& sink_;
    std::thread::id caller_;
    bool stopped_ = false;
    std::exception_ptr error_;
};

// A sink that shows nothing: it keeps no rows, stops when its token asks,
// and hands each committed step's state to `visit` when one is given.
class QuietSink final : public SweepSink {
public:
    explicit QuietSink(std::stop_token stop = {}, std::function<void(const CalcState&)> visit = {})
        : stop_(std::move(stop)), visit_(std::move(visit)) {}
    void SetRowCount(std::int32_t) override {}
    void SetGauge(std::int32_t) override {}
    void WriteRow(std::int32_t, const std::array<std::string, kColumns>&) override {}
    void StepDone(std::int32_t, const CalcState& s) override {
        if (visit_) visit_(s);
    }
    bool WantsRows() const override { return false; }
    bool StopRequested() override { return stop_.stop_requested(); }

private:
    std::stop_token stop_;
    std::function<void(const CalcState&)> visit_;
};

inline constexpr double kMaxSteps = 1000000;

// Runs the sweep on the state's inputs (d and etaTotal are set to 0 and the
// gauge to 0 first). Floating-point faults are raised as calc::FpFault at the
// faulting operation, with the state, rows and gauge as far as they got.
// It ends Completed, TooManyStepsPage (refused before the first row: more
// than kMaxSteps steps), StalledPage (a step did not advance d; the sweep
// ended after it) or Stopped (the sink asked to stop before the sweep ended).
// A pool of one thread runs it on the calling thread alone.
RunEnd Sweep(CalcState& s, SweepSink& sink, Workers& pool);

// The fractional efficiency of the particles with drift velocity W; reads
// L, H and VG.
double Efficiency(const CalcState& s, double W);

// The stages of a step that read only the dust and the sweep (dmed, sigma,
// dmax, delta, eps), in the order the step meets them. The precipitator's
// stages (the drift velocity, the efficiency and the sums) come after them.
enum class DustStage : std::uint8_t { Diameter, Gauge, Density, Lower, Share, Passage, Middle };

// What a committed step leaves for its precipitator stages: its diameter,
// the middle of its interval, its share and the passage up to it.
struct DustStep {
    double d = 0, middle = 0, dR = 0, R = 0;
};

// The first fault of a dust sweep: at step `row`, the state's diameter as
// the fault left it.
struct DustFault {
    std::int32_t row = 0;
    DustStage stage = DustStage::Diameter;
    FpKind kind = FpKind::Invalid;
    double d = 0;
};

struct DustEnd {
    // Completed or StalledPage after the last step given; TooManyStepsPage
    // with the first step given (or its fault), which a sweep refuses only
    // when its precipitator stages go through too; Stopped.
    RunEnd end = RunEnd::Completed;
    std::optional<DustFault> fault;  // the sweep ended at it
};

// The sweep of Sweep with only the dust stages of each step, on the state's
// dust and sweep inputs from d = 0 and R = 0; `step` receives the committed
// steps in order. The arithmetic is the sweep's own, so the values and the
// faults are those of a full sweep.
// A stop asked for ends it between steps with the end Stopped.
DustEnd SweepDust(const CalcState& s, const std::function<void(const DustStep&)>& step, Workers& pool,
                  std::stop_token stop = {});

}  // namespace calc
