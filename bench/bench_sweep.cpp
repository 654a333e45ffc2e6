// Whole sweeps of the default inputs: arithmetic-heavy (dmax 100, delta
// 0.01: 10,000 rows of long interval integrals) and row-heavy (dmax 1000000,
// delta 1: a million cheap rows). Each on one core and on all of them, with
// the cell texts and the table's storage, and as arithmetic alone.
#include <benchmark/benchmark.h>

#include <string_view>

#include "calc/models.h"
#include "calc/sweep.h"
#include "calc/workers.h"
#include "controls/gridmodel.h"
#include "tests/support/defaultinputs.h"

namespace {

calc::CalcState Inputs(double dmax, double delta) {
    // Starts from the default inputs and overrides the sweep's range and step alone, so the cases
    // differ in nothing else.
    calc::CalcState s = testsupport::DefaultInputs();
    s.dmax = dmax;
    s.delta = delta;
    return s;
}

// The table's storage as the window keeps it.
class TableSink final : public calc::SweepSink {
public:
    tabletext::CellStore store{calc::kColumns};
    void SetRowCount(std::int32_t rows) override { store.SetRowCount(rows); }
    void SetGauge(std::int32_t percent) override { gauge = percent; }
    void WriteRow(std::int32_t row, const std::array<std::string, calc::kColumns>& cells) override {
        // The views borrow the caller's strings, so no text is copied on the way to the store;
        // they last only for this call. The six initialisers are written out and must be kept in
        // step with kColumns.
        const std::string_view v[calc::kColumns] = {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]};
        store.SetRow(row, v);
    }
    std::int32_t gauge = 0;
};

// Discards whatever the sweep hands over and answers false to WantsRows, so its timings leave out
// the table's storage.
class ArithmeticSink final : public calc::SweepSink {
public:
    void SetRowCount(std::int32_t rows) override { this->rows = rows; }
    void SetGauge(std::int32_t) override {}
    void WriteRow(std::int32_t, const std::array<std::string, calc::kColumns>&) override {}
    bool WantsRows() const override { return false; }
    std::int32_t rows = 0;
};

template <class Sink>
void Sweep(benchmark::State& state, double dmax, double delta) {
    // The pool is built before the timed loop, so starting its threads is not counted.
    calc::Workers pool(calc::SweepThreads(static_cast<int>(state.range(0))));
    std::int64_t rows = 0;
    for (auto _ : state) {
        // State and sink are made anew in each iteration because a sweep leaves its sums and last
        // diameter in s. Their construction and destruction fall inside the measured time.
        calc::CalcState s = Inputs(dmax, delta);
        Sink sink;
        calc::Sweep(s, sink, pool);
        benchmark::DoNotOptimize(s.etaTotal);
        // Adding 0.5 before the cast rounds to the nearest whole row: with d at 100 and delta 0.01
        // the sum is about 10000.5, which gives 10,000 even if the quotient lands just below it.
        rows = static_cast<std::int64_t>(s.d / delta + 0.5);
        // Only TableSink has a store, so the branch must be dropped at compile time for the other
        // sink. The counter is overwritten each time and keeps the last iteration's value.
        if constexpr (std::is_same_v<Sink, TableSink>)
            state.counters["bytes/row"] = static_cast<double>(sink.store.StorageBytes()) / rows;
    }
    // rows belongs to one sweep; the flag multiplies it by the iterations and divides by the time,
    // so 5 sweeps of 10,000 rows in 2 s report 25,000 rows/s.
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ArithmeticHeavyWholeRun(benchmark::State& s) { Sweep<TableSink>(s, 100, 0.01); }
void BM_ArithmeticHeavyArithmeticOnly(benchmark::State& s) { Sweep<ArithmeticSink>(s, 100, 0.01); }
void BM_RowHeavyWholeRun(benchmark::State& s) { Sweep<TableSink>(s, 1000000, 1); }
void BM_RowHeavyArithmeticOnly(benchmark::State& s) { Sweep<ArithmeticSink>(s, 1000000, 1); }

// Evaluations of the density per sweep, counted once on one thread.
void BM_CountEvaluations(benchmark::State& state) {
    for (auto _ : state) {
        for (double dmax : {100.0, 1000000.0}) {
            const double delta = dmax == 100 ? 0.01 : 1;
            calc::CalcState s = Inputs(dmax, delta);
            std::uint64_t evaluations = 0;
            // Walks the intervals directly, without a sink or pool. The sum is formed in long
            // double and then rounded to double, and prev holds the diameter before it.
            for (double d = delta, prev = 0;; prev = d, d = static_cast<double>(static_cast<long double>(d) + delta)) {
                calc::ifnlr(s, static_cast<double>(static_cast<long double>(d) - delta), d);
                evaluations += calc::IfnlrEvaluations() + 1;
                // Tested after counting, so the step that reaches dmax is included. The second
                // test ends the walk when delta is too small to move d; the negated forms also
                // stop on a NaN.
                if (!(d < dmax) || !(d > prev)) break;
            }
            state.counters[dmax == 100 ? "evals_arith_heavy" : "evals_row_heavy"] = static_cast<double>(evaluations);
        }
    }
}

// Real time is used because work done on pool threads would not show in the main thread's CPU
// time.
BENCHMARK(BM_ArithmeticHeavyWholeRun)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArithmeticHeavyArithmeticOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowHeavyWholeRun)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowHeavyArithmeticOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountEvaluations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
