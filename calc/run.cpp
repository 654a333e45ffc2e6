/*
 * Carries a run from the texts of the boxes to a RunOutcome. RunCalculation passes any model that
 * is not plain to RunModel; otherwise it fills the CalcState, checks sigma and calls Sweep. The
 * sweep writes to a Recorder, which forwards to the caller's sink and notes the row count and
 * passage in the outcome on the way. A fault thrown while reading or sweeping becomes the
 * outcome's end.
 */
#include "calc/run.h"

#include "calc/modelrun.h"
#include "calc/numtext.h"
#include "calc/physics.h"
#include "calc/workers.h"

namespace calc {

namespace {

const std::vector<std::string> kSigmaPage = {
    "", "     Среднеквадратическое", "     отклонение (sigma)", "     должно быть", "     больше единицы!",
};
const std::vector<std::string> kTooManyStepsPage = {
    "",
    "     Слишком много шагов:",
    "     dmax / delta",
    "     больше 1000000!",
};
const std::vector<std::string> kStalledPage = {
    "",
    "     Шаг delta",
    "     не увеличивает",
    "     диаметр d!",
};
// PageLines returns a reference, so the ends without a page need an empty list that outlives the
// call.
const std::vector<std::string> kNoPage;

// Passes everything on and notes what the outcome reports: the row count
// and the passage of the last row written.
class Recorder final : public SweepSink {
public:
    // Both references must outlive the recorder. Writing straight into the outcome keeps what was
    // noted when a fault cuts the sweep short.
    Recorder(SweepSink& inner, RunOutcome& outcome) : inner_(inner), outcome_(outcome) {}
    void SetRowCount(std::int32_t rows) override {
        outcome_.rowCount = rows;
        inner_.SetRowCount(rows);
    }
    void SetGauge(std::int32_t percent) override { inner_.SetGauge(percent); }
    void WriteRow(std::int32_t row, const std::array<std::string, kColumns>& cells) override {
        inner_.WriteRow(row, cells);
    }
    void StepDone(std::int32_t row, const CalcState& s) override {
        outcome_.coverage = s.R;
        inner_.StepDone(row, s);
    }
    bool WantsRows() const override { return inner_.WantsRows(); }
    bool StopRequested() override { return inner_.StopRequested(); }

private:
    SweepSink& inner_;
    RunOutcome& outcome_;
};

}  // namespace

const std::vector<std::string>& PageLines(RunEnd end) {
    switch (end) {
    case RunEnd::SigmaPage: return kSigmaPage;
    case RunEnd::TooManyStepsPage: return kTooManyStepsPage;
    case RunEnd::StalledPage: return kStalledPage;
    case RunEnd::Completed:
    case RunEnd::Fault:
    // The ends are listed without a default, so a compiler can warn when a new RunEnd is not
    // handled here.
    case RunEnd::Stopped: break;
    }
    return kNoPage;
}

std::string TotalText(double etaTotal) { return FormatReal(etaTotal, 10, 5); }

void ReadDustInputs(const InputTexts& texts, CalcState& s) {
    const std::int32_t tolerance = SpinValue(Text(texts, Input::SEpint), kSEpintMin);
    // The box counts millionths: "50" gives an eps of 0.00005, and anything below 1 is raised to
    // 1, so eps is at least 0.000001.
    s.eps = static_cast<double>(static_cast<long double>(tolerance < 1 ? 1 : tolerance) / 1000000.0L);
    s.dmed = TextToDouble(Text(texts, Input::Edmed));
    s.dmax = TextToDouble(Text(texts, Input::Edmax));
    s.delta = TextToDouble(Text(texts, Input::Edelta));
    s.sigma = TextToDouble(Text(texts, Input::Esigma));
}

void ReadInputs(const InputTexts& texts, CalcState& s) {
    s.td = SpinValue(Text(texts, Input::SEtd), kSEtdMin);
    s.tf = SpinValue(Text(texts, Input::SEtf), kSEtfMin);
    s.tR = SpinValue(Text(texts, Input::SEtR), kSEtRMin);
    // Clears the passage left in the state by an earlier run before the new sweep starts.
    s.R = 0;

    // The window's order: the first text beyond the double range is the
    // one whose overflow is reported.
    ReadDustInputs(texts, s);
    s.vjaz = TextToDouble(Text(texts, Input::Evjaz));
    s.L = TextToDouble(Text(texts, Input::EL));
    s.H = TextToDouble(Text(texts, Input::EH));
    s.E = TextToDouble(Text(texts, Input::EE));
    s.VG = TextToDouble(Text(texts, Input::EVG));
    s.KW = TextToDouble(Text(texts, Input::EditKW));
}

RunOutcome RunCalculation(const InputTexts& texts, CalcState& s, SweepSink& sink, const Engine& engine) {
    // A model other than the window's runs on its own dust and precipitator.
    if (!engine.model.Plain()) return RunModel(engine.model, texts, s, sink, engine.pool);
    RunOutcome outcome;
    Recorder recorder(sink, outcome);
    s.ResetMaxima();
    fpu::Clear();  // the caller's own arithmetic is not the run's
    try {
        ReadInputs(texts, s);

        if (s.sigma <= 1) {
            // Returning before the sweep leaves rowCount and coverage empty, which tells the
            // caller that no step was reached.
            outcome.end = RunEnd::SigmaPage;
            return outcome;
        }
        outcome.end = Sweep(s, recorder, engine.pool);
    } catch (const FpFault& fault) {
        // The outcome still says Completed at this point, so the end must be overwritten. A fault
        // in ReadInputs leaves rowCount empty; one in the sweep leaves the recorder's last values.
        outcome.end = RunEnd::Fault;
        outcome.fault = fault.kind();
    }
    return outcome;
}

}  // namespace calc
