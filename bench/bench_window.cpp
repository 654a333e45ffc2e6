// The window's own costs: the graph drawn from a million-row table against
// the run that made it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include "controls/gauge.h"
#include "controls/stringgrid.h"
#include "mainwindow/tform1.h"

namespace {

void BM_MillionRowRunAndDraw(benchmark::State& state) {
    TForm1 form;
    // The form is set up once, outside the timing; the second iteration therefore runs over the
    // table that the first one filled.
    form.ActivateOnce();
    form.Edmax->setText("1000000");
    form.Edelta->setText("1");
    double runSeconds = 0, drawSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        form.Button1Click(nullptr);  // ends with a draw
        const auto t1 = std::chrono::steady_clock::now();
        form.Button2Click(nullptr);
        const auto t2 = std::chrono::steady_clock::now();
        const double draw = std::chrono::duration<double>(t2 - t1).count();
        // Button1Click includes a draw, so the separately timed draw is subtracted: a click of 5 s
        // and a draw of 1 s count as a 4 s run. This takes both draws to cost the same.
        runSeconds += std::chrono::duration<double>(t1 - t0).count() - draw;
        drawSeconds += draw;
    }
    state.counters["rows"] = form.SG1->RowCount() - 1;
    state.counters["run_s"] = runSeconds / state.iterations();
    state.counters["draw_s"] = drawSeconds / state.iterations();
    state.counters["draw/run"] = drawSeconds / runSeconds;
    // The form outlives the loop, so this is read once at the end and not divided by the
    // iterations.
    state.counters["gauge_repaints"] = static_cast<double>(form.G1->RepaintCount());
}
BENCHMARK(BM_MillionRowRunAndDraw)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform when constructed. A value already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
