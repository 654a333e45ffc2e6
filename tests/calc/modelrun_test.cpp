#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stop_token>
#include <string>

#include "calc/dustsweep.h"
#include "calc/modelrun.h"
#include "calc/run.h"
#include "calc/workers.h"
#include "tests/support/defaultinputs.h"

namespace calc {
namespace {

// A Rosin-Rammler dust of 8 µm and spread 1.1 in the window's unit: a model
// other than the window's, so it runs on its own dust pass.
Model RosinRammler() {
    Model m;
    m.dust.kind = DustKind::RosinRammler;
    m.dust.parts = {8, 1.1};
    m.dust.partTexts = {"8", "1.1"};
    return m;
}

InputTexts LongRun() {
    InputTexts texts = testsupport::StoredTexts();
    Text(texts, Input::Edmax) = "40";
    Text(texts, Input::Edelta) = "0.001";  // some 40,000 steps
    return texts;
}

// Counts what the run shows; says stop from the `stopAt`-th question on.
class Counting final : public SweepSink {
public:
    explicit Counting(int stopAt) : stopAt_(stopAt) {}
    void SetRowCount(std::int32_t) override {}
    void SetGauge(std::int32_t) override {}
    void WriteRow(std::int32_t, const std::array<std::string, kColumns>&) override { ++rows; }
    bool StopRequested() override { return ++asked >= stopAt_; }
    int rows = 0, asked = 0;

private:
    int stopAt_;
};

TEST(ModelRun, StopAskedWhileItsDustIsSweptEndsBeforeAnyRow) {
    // With a stop asked at the first question, a run of the model ends
    // Stopped before its first row, on one thread and on two: the dust pass
    // asks between its slices, not only the rows after it.
    const Model model = RosinRammler();
    for (int threads : {1, 2}) {
        Workers pool(threads);
        CalcState s;
        Counting sink(1);
        const RunOutcome o = calc::RunCalculation(LongRun(), s, sink, Engine{model, pool});
        EXPECT_EQ(o.end, RunEnd::Stopped) << threads;
        EXPECT_EQ(sink.rows, 0) << threads;
        EXPECT_FALSE(o.rowCount) << threads;
        EXPECT_GE(sink.asked, 1) << threads;
    }
    // Never asked to stop, the same run writes every row.
    Workers pool(1);
    CalcState s;
    Counting sink(1 << 30);
    const RunOutcome o = calc::RunCalculation(LongRun(), s, sink, Engine{model, pool});
    EXPECT_EQ(o.end, RunEnd::Completed);
    // A row a step, the diameter accumulated in steps of 0.001 until it reaches 40.
    int steps = 0;
    for (double d = 0; d < 40; d = static_cast<double>(static_cast<long double>(d) + 0.001)) ++steps;
    EXPECT_EQ(sink.rows, steps);
}

TEST(ModelRun, KeptDustStoppedWhileSweptHoldsNoTextsAndItsRunEndsStopped) {
    const Model model = RosinRammler();
    Workers pool(1);
    std::stop_source source;
    source.request_stop();
    const KeptDust dust(LongRun(), Engine{model, pool}, source.get_token());
    EXPECT_FALSE(dust.Holds(LongRun(), model));
    CalcState s;
    EXPECT_EQ(dust.ReplayRun(LongRun(), model, s).end, RunEnd::Stopped);
    // Swept to its end, it holds them.
    const KeptDust whole(LongRun(), Engine{model, pool});
    EXPECT_TRUE(whole.Holds(LongRun(), model));
}

}  // namespace
}  // namespace calc
