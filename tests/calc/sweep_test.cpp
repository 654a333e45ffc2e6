/*
 * Runs the sweep against a sink that records what it is shown, and compares whole runs with one
 * another. SweepWith turns a run into an Outcome: the events in order, how it ended, the fault
 * text and the bytes of the final state. The run on one thread is the reference, and runs on more
 * threads must match it in all four, also when a fault or a stop cuts the sweep short. A last test
 * follows a stopped sweep up through RunCalculation.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "calc/fpfault.h"
#include "calc/run.h"
#include "calc/sweep.h"
#include "calc/workers.h"
#include "tests/support/defaultinputs.h"

using namespace calc;

namespace {

// Everything a sweep shows, in the order it shows it; asks to stop once
// stopAfter steps have been committed.
struct Recording final : SweepSink {
    std::vector<std::string> events;
    // A negative value never asks to stop, and 0 asks at the first opportunity, before a step has
    // been committed.
    std::int32_t stopAfter = -1;
    std::int32_t committed = 0;
    // Only counted, not recorded as an event, so the event lists hold just the row counts, gauge
    // settings and rows.
    void StepDone(std::int32_t, const CalcState&) override { ++committed; }
    bool StopRequested() override { return stopAfter >= 0 && committed >= stopAfter; }
    void SetRowCount(std::int32_t rows) override { events.push_back("rows " + std::to_string(rows)); }
    void SetGauge(std::int32_t percent) override { events.push_back("gauge " + std::to_string(percent)); }
    void WriteRow(std::int32_t row, const std::array<std::string, kColumns>& cells) override {
        std::string e = "row " + std::to_string(row);
        for (const auto& c : cells) e += '|' + c;
        events.push_back(e);
    }
};

// Either the end or the fault is set: when the sweep throws, the end stays empty and the fault
// holds the message.
struct Outcome {
    std::vector<std::string> events;
    std::optional<RunEnd> end;
    std::string fault;
    // Raw bytes, so that NaNs with the same bits compare equal and a zero of the other sign counts
    // as a difference.
    std::vector<unsigned char> state;
};

CalcState Inputs(double dmed, double sigma, double dmax, double delta, double L = 15) {
    CalcState s = testsupport::DefaultInputs();
    s.dmed = dmed;
    s.sigma = sigma;
    s.dmax = dmax;
    s.delta = delta;
    s.L = L;
    return s;
}

// Takes the state by value, since the sweep writes into it and each run must start from the same
// inputs.
Outcome SweepWith(CalcState s, int threads, std::int32_t stopAfter = -1) {
    Workers pool(SweepThreads(threads));
    Recording sink;
    sink.stopAfter = stopAfter;
    Outcome o;
    try {
        o.end = Sweep(s, sink, pool);
    } catch (const FpFault& f) {
        o.fault = f.what();
    }
    // The sink lives outside the try block, so the events shown before a fault are kept, and the
    // state is copied below as the fault left it.
    o.events = std::move(sink.events);
    o.state.resize(sizeof s);
    std::memcpy(o.state.data(), &s, sizeof s);
    return o;
}

TEST(Sweep, DefaultInputsGiveOneRow) {
    const Outcome o = SweepWith(Inputs(2, 2, 2, 2), 1);
    EXPECT_EQ(o.end, RunEnd::Completed);
    // The row count includes the heading row 0, which the sweep doesn't write: one step gives a
    // count of 2 and a single row numbered 1.
    EXPECT_EQ(o.events, (std::vector<std::string>{"gauge 0", "rows 2", "gauge 100",
                                                  "row 1|   2.00| 0.28778| 0.50001| 0.50001| 0.00202| 0.05888"}));
}

TEST(Sweep, EveryCoreGivesTheSameRowsStateAndFaults) {
    struct Case {
        const char* name;
        CalcState s;
    };
    // Besides ordinary sweeps from one step up to some 20000, the cases include faults in an early
    // and in a later step. Threads computing ahead may meet a later fault sooner, but it must
    // appear only after the rows that precede it.
    const Case cases[] = {
        {"default", Inputs(2, 2, 2, 2)},
        {"fine", Inputs(2, 2, 20, 0.01)},
        {"manyRows", Inputs(2, 1.5, 5000, 0.25)},
        {"narrow", Inputs(3, 1.01, 10, 0.005)},
        {"laterOverflow", Inputs(2, 2, 30, 0.1, -2.2e5)},
        {"faultInFirstStep", Inputs(0, 2, 5, 0.5)},
        {"invalidDensity", Inputs(-2, 2, 5, 0.5)},
        {"stalled", Inputs(-2, 2, 5, -0.5)},
        {"tooMany", Inputs(2, 2, 1e7, 1)},
        {"tinyMax", Inputs(2, 2, 1e-300, 2)},
    };
    for (const auto& c : cases) {
        const Outcome one = SweepWith(c.s, 1);
        for (int threads : {2, 3}) {
            const Outcome many = SweepWith(c.s, threads);
            EXPECT_EQ(many.fault, one.fault) << c.name;
            EXPECT_EQ(many.end, one.end) << c.name;
            EXPECT_EQ(many.events, one.events) << c.name;
            EXPECT_EQ(many.state, one.state) << c.name;
        }
    }
}

TEST(Sweep, FaultLeavesTheStepsRowAddedButUnwritten) {
    const Outcome o = SweepWith(Inputs(2, 2, 30, 1, -2.2e5), 0);
    EXPECT_EQ(o.fault, "Floating point overflow");
    ASSERT_GE(o.events.size(), 3u);
    // The last events: the row added, the gauge set, no row written.
    EXPECT_EQ(o.events[o.events.size() - 2].rfind("rows ", 0), 0u);
    // A step first adds its row, then sets the gauge, and writes the row last. A fault in between
    // therefore leaves these two events at the end. Calling rfind with position 0 tests for a
    // prefix.
    EXPECT_EQ(o.events.back().rfind("gauge ", 0), 0u);
}

TEST(Sweep, StopEndsAfterTheCommittedStepOnEveryCore) {
    struct Case {
        const char* name;
        CalcState s;
        std::int32_t stopAfter;
        RunEnd end;
    };
    const Case cases[] = {
        {"firstStep", Inputs(2, 2, 2, 0.001), 1, RunEnd::Stopped},
        {"withinFirstChunk", Inputs(2, 2, 2, 0.001), 7, RunEnd::Stopped},
        {"laterChunk", Inputs(2, 2, 2, 0.001), 500, RunEnd::Stopped},
        // The step that reaches dmax ends the sweep as completed.
        {"lastStep", Inputs(2, 2, 2, 2), 1, RunEnd::Completed},
    };
    for (const auto& c : cases) {
        const Outcome full = SweepWith(c.s, 1);
        const Outcome one = SweepWith(c.s, 1, c.stopAfter);
        EXPECT_EQ(one.end, c.end) << c.name;
        EXPECT_EQ(one.fault, "") << c.name;
        // The events of the full sweep up to the stop step's row, and no more.
        std::size_t rows = 0, upTo = 0;
        // The prefix "row " includes the blank, so "rows 2" is not counted as a written row. The
        // loop stops just past the row of the step at which the stop was asked.
        while (upTo < full.events.size() && rows < static_cast<std::size_t>(c.stopAfter))
            if (full.events[upTo++].rfind("row ", 0) == 0) ++rows;
        EXPECT_EQ(one.events, std::vector<std::string>(full.events.begin(), full.events.begin() + upTo)) << c.name;
        // Other threads may already have computed steps beyond the stop. None of that work may
        // show in the events or in the final state.
        for (int threads : {2, 3}) {
            const Outcome many = SweepWith(c.s, threads, c.stopAfter);
            EXPECT_EQ(many.end, one.end) << c.name;
            EXPECT_EQ(many.events, one.events) << c.name;
            EXPECT_EQ(many.state, one.state) << c.name;
        }
    }
}

TEST(Sweep, StopAskedWhileTheFirstStepsAreComputedLeavesNoRow) {
    // One thread computes every step itself, asking between slices.
    const Outcome o = SweepWith(Inputs(2, 2, 2, 0.001), 1, 0);
    EXPECT_EQ(o.end, RunEnd::Stopped);
    // The gauge is set to 0 before the first step is computed, so it is the one event that comes
    // ahead of the stop.
    EXPECT_EQ(o.events, (std::vector<std::string>{"gauge 0"}));
}

TEST(RunCalculation, StoppedRunShowsNoPageAndReportsItsRows) {
    InputTexts texts = testsupport::StoredTexts();
    Text(texts, Input::Edmax) = "20";
    Text(texts, Input::Edelta) = "0.01";
    CalcState s;
    Recording sink;
    sink.stopAfter = 3;
    Workers pool(SweepThreads(0));
    const RunOutcome o = calc::RunCalculation(texts, s, sink, {WindowModel(), pool});
    EXPECT_EQ(o.end, RunEnd::Stopped);
    EXPECT_FALSE(o.EndedOnPage());
    EXPECT_TRUE(PageLines(o.end).empty());
    // Three committed steps plus the heading row.
    EXPECT_EQ(o.rowCount, 4);
    EXPECT_EQ(o.coverage, s.R);
}

}  // namespace
