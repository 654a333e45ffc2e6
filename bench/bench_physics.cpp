// The physics beyond the window's model: a study of 1,000 designs of a unit
// of four fields in series (with sneakage, rapping and a Rosin-Rammler dust)
// on one thread and on two, and a Rosin-Rammler dust's replay on a kept
// dust against a full run of the same design.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "calc/dustsweep.h"
#include "calc/inputs.h"
#include "calc/modelrun.h"
#include "calc/physics.h"
#include "calc/workers.h"
#include "design/study.h"
#include "design/trial.h"

namespace {

calc::Model FourFields() {
    calc::Model p;
    p.fields = {{4, 300, "4", "300"}, {4, 280, "4", "280"}, {4, 250, "4", "250"}, {3, 220, "3", "220"}};
    p.sneakage = 0.03;
    p.sneakageText = "0.03";
    p.rapping = 0.1;
    p.rappingText = "0.1";
    p.dust.kind = calc::DustKind::RosinRammler;
    p.dust.parts = {8, 1.1};
    p.dust.partTexts = {"8", "1.1"};
    return p;
}

calc::InputTexts Texts() {
    calc::InputTexts t = calc::StoredTexts();
    calc::Text(t, calc::Input::Edmax) = "100";
    calc::Text(t, calc::Input::Edelta) = "0.05";
    calc::Text(t, calc::Input::EH) = "0.15";
    return t;
}

// 1,000 designs that differ in Kw and the gas velocity: every thread keeps
// the dust and replays the fields.
std::string StudyText() {
    std::string text = "kw,gas-velocity\n";
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(0.3 + (i % 50) * 0.01) + "," + std::to_string(0.8 + (i / 50) * 0.05) + "\n";
    return text;
}

void BM_FourFieldStudy(benchmark::State& state) {
    const calc::Model physics = FourFields();
    const std::string text = StudyText();
    design::StudySetup setup;
    setup.base = Texts();
    setup.columns = design::InputColumns();
    setup.jobs = static_cast<int>(state.range(0));
    setup.model = physics;
    setup.fieldTotals = true;
    std::uint64_t lines = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        const design::StudySummary summary = design::RunStudy(
            in, setup, [&](const std::vector<std::string>&) { ++lines; }, [](const std::string&) {});
        benchmark::DoNotOptimize(summary);
    }
    state.counters["designs/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FourFieldStudy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole run of the Rosin-Rammler unit: the dust's shares and the fields.
void BM_RosinRammlerFullRun(benchmark::State& state) {
    const calc::Model physics = FourFields();
    calc::Workers pool(1);
    const calc::InputTexts texts = Texts();
    for (auto _ : state) benchmark::DoNotOptimize(design::RunTrial(texts, {physics, pool}));
}
BENCHMARK(BM_RosinRammlerFullRun)->Unit(benchmark::kMicrosecond);

// The same run replayed on the kept dust: the fields alone.
void BM_RosinRammlerReplay(benchmark::State& state) {
    const calc::Model physics = FourFields();
    calc::Workers pool(1);
    const calc::InputTexts texts = Texts();
    const calc::KeptDust kept(texts, {physics, pool});
    for (auto _ : state) benchmark::DoNotOptimize(design::RunTrial(texts, physics, kept));
}
BENCHMARK(BM_RosinRammlerReplay)->Unit(benchmark::kMicrosecond);

}  // namespace
