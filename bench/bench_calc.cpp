// One density evaluation three ways, and the default first step's interval
// integral.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/literal_density.h"
#include "calc/extmath.h"
#include "calc/fpfault.h"
#include "calc/models.h"
#include "calc/numtext.h"
#include "tests/support/defaultinputs.h"

namespace {

// Arguments vary from call to call, as the midpoints of a pass do; every
// benchmark evaluates one pass of 64 midpoints per iteration.
constexpr int kPoints = 64;
double Point(int i) { return 0.03125 + i * (2.0 / kPoints); }

void BM_DensityLiteral(benchmark::State& state) {
    double med = 2, sig = 2;
    benchmark::DoNotOptimize(med);
    benchmark::DoNotOptimize(sig);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kPoints; ++i) sum += bench::LiteralDensity(Point(i), med, sig);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DensityLiteral);

// As the interval integral evaluates it: unchecked, with one test of the
// flags per pass.
void BM_DensityProgram(benchmark::State& state) {
    const calc::LogNormal density(2, 2);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kPoints; ++i) sum += density.Eval<false>(Point(i));
        calc::fpu::Check(sum);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DensityProgram);

// One call with its own test of the flags, as a single density is evaluated.
void BM_DensityProgramChecked(benchmark::State& state) {
    const calc::LogNormal density(2, 2);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kPoints; ++i) sum += density(Point(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DensityProgramChecked);

void BM_DensityFloor(benchmark::State& state) {
    long double two = 2.0L;
    benchmark::DoNotOptimize(two);
    const long double ls = calc::Ln(two);
    const long double c = 1.0L / std::sqrt(6.2832L) / ls;
    const long double denom = -2.0L * ls * ls;
    for (auto _ : state) {
        long double sum = 0;
        for (int i = 0; i < kPoints; ++i) sum += bench::DensityFloor(Point(i), c, two, denom);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DensityFloor);

void BM_IntervalShareDefaultFirstStep(benchmark::State& state) {
    const calc::CalcState s = testsupport::DefaultInputs();
    for (auto _ : state) benchmark::DoNotOptimize(calc::ifnlr(s, 0, 2));
    state.counters["evaluations"] = static_cast<double>(calc::IfnlrEvaluations());
}
BENCHMARK(BM_IntervalShareDefaultFirstStep);

}  // namespace

namespace {

void BM_FormatRealCell(benchmark::State& state) {
    double v = 0.28777568829586697;
    benchmark::DoNotOptimize(v);
    for (auto _ : state) benchmark::DoNotOptimize(calc::FormatReal(v, 8, 5));
}
BENCHMARK(BM_FormatRealCell);

void BM_ParseRealCell(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(calc::TextToDouble(" 0.28778"));
}
BENCHMARK(BM_ParseRealCell);

}  // namespace
