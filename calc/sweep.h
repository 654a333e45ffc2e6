#pragma once
// The diameter sweep of a calculation run: from d = 0 in steps of delta until
// d reaches dmax, one row of the result table per step. What the sweep shows
// goes through a sink, so the arithmetic knows nothing of widgets.

#include <array>
#include <cstdint>
#include <string>

#include "calc/calcstate.h"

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

enum class SweepEnd : std::uint8_t {
    Completed,     // the last step's d reached dmax
    TooManySteps,  // refused before the first row: more than kMaxSteps steps
    Stalled,       // a step did not advance d; the sweep ended after it
    Stopped,       // the sink asked to stop before the sweep ended
};

inline constexpr double kMaxSteps = 1000000;

// Runs the sweep on the state's inputs (d and etaTotal are set to 0 and the
// gauge to 0 first). Floating-point faults are raised as calc::FpFault at the
// faulting operation, with the state, rows and gauge as far as they got.
SweepEnd Sweep(CalcState& s, SweepSink& sink);
// The same on the given pool; a pool of one thread runs it on the calling
// thread alone.
SweepEnd Sweep(CalcState& s, SweepSink& sink, Workers& pool);

// The texts of the row of the current step, in column order.
std::array<std::string, kColumns> RowTexts(const CalcState& s);

}  // namespace calc
