// The cost of one density evaluation and of the default first step's interval
// integral.
#include <benchmark/benchmark.h>

#include "calc/models.h"

namespace {

calc::CalcState DefaultState() {
    calc::CalcState s;
    s.dmed = 2;
    s.sigma = 2;
    s.delta = 2;
    s.eps = 50.0L / 1000000.0L;
    s.E = 100;
    s.vjaz = 1.75;
    s.KW = 0.5;
    return s;
}

void BM_DensityLiteral(benchmark::State& state) {
    double x = 1.37;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(calc::fnlr(x, 2, 2));
    }
}
BENCHMARK(BM_DensityLiteral);

void BM_DensityPrecomputed(benchmark::State& state) {
    const calc::LogNormal density(2, 2);
    double x = 1.37;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(density(x));
    }
}
BENCHMARK(BM_DensityPrecomputed);

void BM_IntervalShareDefaultFirstStep(benchmark::State& state) {
    const calc::CalcState s = DefaultState();
    for (auto _ : state) benchmark::DoNotOptimize(calc::ifnlr(s, 0, 2));
    state.counters["evaluations"] = static_cast<double>(calc::IfnlrEvaluations());
}
BENCHMARK(BM_IntervalShareDefaultFirstStep);

}  // namespace
