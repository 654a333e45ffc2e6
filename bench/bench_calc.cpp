// One density evaluation three ways, the default first step's interval
// integral, and a run replayed on a kept dust.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/literal_density.h"
#include "calc/dustsweep.h"
#include "calc/extmath.h"
#include "calc/fpfault.h"
#include "calc/models.h"
#include "calc/numtext.h"
#include "calc/workers.h"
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

namespace {

// A run replayed on a kept dust of 2,001 steps (median 8, sigma 2.5, field
// 300, dmax 200, step 0.1), the length taking the next of the values 10 to
// 109.9 each time, as a study of lengths does.
void BM_KeptDustReplay(benchmark::State& state) {
    calc::InputTexts texts = testsupport::StoredTexts();
    calc::Text(texts, calc::Input::Edmed) = "8";
    calc::Text(texts, calc::Input::Esigma) = "2.5";
    calc::Text(texts, calc::Input::EE) = "300";
    calc::Text(texts, calc::Input::Edmax) = "200";
    calc::Text(texts, calc::Input::Edelta) = "0.1";
    calc::Workers pool(1);
    const calc::KeptDust dust(texts, {calc::WindowModel(), pool});
    std::vector<calc::InputTexts> designs;
    for (int i = 0; i < 1000; ++i) {
        calc::Text(texts, calc::Input::EL) = std::to_string(10 + i / 10) + "." + std::to_string(i % 10);
        designs.push_back(texts);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        calc::CalcState s;
        benchmark::DoNotOptimize(dust.ReplayRun(designs[next], calc::WindowModel(), s));
        benchmark::DoNotOptimize(s.etaTotal);
        next = (next + 1) % designs.size();
    }
}
BENCHMARK(BM_KeptDustReplay);

// 1 - exp(a) for the exponents of a study's steps, -38 to 0.
void BM_OneMinusExp(benchmark::State& state) {
    std::vector<long double> exponents;
    for (int i = 0; i < 1024; ++i) exponents.push_back(-38.0L * (i + 0.5L) / 1024);
    for (auto _ : state)
        for (long double a : exponents) benchmark::DoNotOptimize(calc::OneMinusExp(a));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(exponents.size()));
}
BENCHMARK(BM_OneMinusExp);

}  // namespace
