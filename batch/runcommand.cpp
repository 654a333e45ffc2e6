#include "batch/runcommand.h"

// A plain run on the command line: --converge's settings first, then the
// window's run on a session without a window, its rows printed as they come;
// then what is told after the table, the picture of --plot and the report.

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "batch/convergereport.h"
#include "batch/emissionreport.h"
#include "batch/fitteddust.h"
#include "batch/offscreen.h"
#include "batch/physicsoptions.h"
#include "batch/output.h"
#include "batch/program.h"
#include "batch/reportfile.h"
#include "batch/runfacts.h"
#include "batch/runreport.h"
#include "batch/sessionrun.h"
#include "batch/sizesreport.h"
#include "batch/streamedtable.h"
#include "batch/trialtexts.h"
#include "calc/modelrun.h"
#include "calc/numtext.h"
#include "calc/result.h"
#include "calc/textbits.h"
#include "calc/workers.h"
#include "controls/bitmapcanvas.h"
#include "design/bands.h"
#include "design/converge.h"
#include "design/progress.h"
#include "design/steperror.h"
#include "export/graphfile.h"
#include "session/session.h"
#include "tabletext/cellstore.h"
#include "words/problems.h"

namespace batch {

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A long sweep tells on a terminal how far it has come and what is left.
class ProgressWatcher final : public session::Watcher {
public:
    using Clock = std::chrono::steady_clock;

    // profile, when given, gathers the report's profile from the run's own steps.
    ProgressWatcher(double dmax, const calc::Model& model, design::ProfileTally* profile)
        : progress_(stderr), stepError_(model), profile_(profile), dmax_(dmax) {}
    void StepDone(std::int32_t row, const calc::CalcState& s) override {
        rows_ = row;
        d_ = s.d;
        stepError_.Add(s);
        if (profile_) profile_->Add(s);
    }
    // What the step costs the run's total, estimated from its rows.
    double StepError() const { return stepError_.Value(); }
    bool StopRequested() override {
        const Clock::time_point now = Clock::now();
        if (now - last_ < std::chrono::milliseconds(100)) return false;
        last_ = now;
        std::string text = "esp-batch: " + std::to_string(rows_) + " rows, d " + calc::SignificantText(d_, 6);
        const double done = d_ > 0 && dmax_ > 0 ? d_ / dmax_ : 0;
        if (done > 0 && done < 1) {
            const std::chrono::duration<double> spent = now - start_;
            text += ", about " + std::to_string(static_cast<long long>(spent.count() * (1 - done) / done + 0.5)) +
                    " s left";
        }
        progress_.Show(text);
        return false;
    }

private:
    design::Progress progress_;
    design::StepErrorEstimate stepError_;
    design::ProfileTally* profile_;
    double dmax_;
    std::int32_t rows_ = 0;
    double d_ = 0;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = Clock::now();
};

// --converge chooses dmax, the step and the integral tolerance by trials
// without the window; the run goes on at the settings it chose. Without
// them, tells why (and with JSON prints what was tried).
calc::Result<design::ConvergeResult, ExitStatus> ConvergeFirst(const Options& options, calc::Workers& pool) {
    design::ConvergeResult converged;
    {
        design::Progress progress(stderr);
        converged = design::Converge(
            BaseTexts(options), options.convergeTolerance, calc::Engine{options.model, pool},
            [&](int run, const design::ConvergeSettings& at) {
                progress.Show("esp-batch: converging, run " + std::to_string(run) + ": " + words::SettingsTried(at));
            });
    }
    if (converged.ok) return converged;
    std::fprintf(stderr, "esp-batch: %s\n", NotConvergedText(converged).c_str());
    if (options.format == Format::Json) {
        Out out(stdout);
        json::Document doc(out);
        doc.Add("converged", ConvergedValue(converged));
        doc.End();
        out.Flush();
        if (!out.Ok() || std::fflush(stdout) != 0) return kWriteFailed;
    }
    return kNotConverged;
}

// The JSON members after the table.
json::Members JsonTrail(const Options& options, const RunFacts& f) {
    const bool fault = f.run->end == calc::RunEnd::Fault;
    json::Members trail = {
        {"total_value", json::Value::Number(fault ? std::nullopt : std::optional(f.state->etaTotal))},
        {"step_error", json::Value::Number(f.completed ? std::optional(f.stepError) : std::nullopt)},
        {"warnings", WarningsValue(f.warnings)},
        {"inputs", InputsValue(f.texts, options.model)}};
    if (!options.model.Plain()) trail.emplace_back("field_totals", FieldTotalsValue(f.fieldTotals));
    if (options.inlet)
        for (auto& member : EmissionMembers(f.emission)) trail.push_back(std::move(member));
    if (f.converged) trail.emplace_back("converged", ConvergedValue(*f.converged));
    if (f.sizes)
        for (auto& member : SizesMembers(*f.sizes, options.inlet.has_value())) trail.push_back(std::move(member));
    return trail;
}

// CSV holds only the table: the page that stands in its place, the outlet
// and the converged settings are told beside it on standard error.
void TellBesideCsv(const Options& options, const RunFacts& f, const Snapshot& snapshot) {
    if (snapshot.page)
        for (const std::string& line : *snapshot.page) std::fprintf(stderr, "%s\n", line.c_str());
    std::string beside;
    if (options.inlet) beside += EmissionLine(f.emission);
    if (f.converged) beside += ConvergeLine(*f.converged, options.convergeTolerance);
    if (f.sizes) beside += SizesCsv(*f.sizes, options.inlet.has_value());
    std::fwrite(beside.data(), 1, beside.size(), stderr);
}

}  // namespace

int RunCommand(Options options, const FittedDust* dust, calc::Workers& pool) {
    std::optional<design::ConvergeResult> converged;
    if (options.converge) {
        calc::Result<design::ConvergeResult, ExitStatus> c = ConvergeFirst(options, pool);
        if (!c) return c.problem();
        converged = std::move(*c);
        options.texts[static_cast<std::size_t>(calc::Input::Edmax)] = converged->settings.maxDiameter;
        options.texts[static_cast<std::size_t>(calc::Input::Edelta)] = converged->settings.step;
        options.texts[static_cast<std::size_t>(calc::Input::SEpint)] = converged->settings.tolerance;
    }

    // The session stands where the window would; no window is made. A
    // picture needs Qt's fonts, and so an application without a display.
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<controls::BitmapCanvas> canvas;
    if (options.plot) {
        app = OffscreenApplication();
        canvas = std::make_unique<controls::BitmapCanvas>(session::kGraphWidth, session::kGraphHeight);
    }
    // The window's grid is made with its header row and one empty row. A
    // picture needs every row; without one the rows are printed as they come,
    // so that a long table goes through without being held.
    Out out(stdout);
    const json::Members fitLead =
        dust && options.format == Format::Json ? json::Members{{"fit", FitValue(*dust)}} : json::Members{};
    StreamPrinter printer(options.format, out, fitLead);
    tabletext::CellStore store(calc::kColumns);
    StreamedTable streamed(calc::kColumns, printer);
    tabletext::Table& table = options.plot ? static_cast<tabletext::Table&>(store) : streamed;
    table.SetRowCount(2);
    session::Session session(table, pool);
    session.SetModel(options.model);
    std::vector<std::string> shown;
    double stepError = 0;
    std::optional<design::ProfileTally> profile;
    if (options.report) profile.emplace(BaseTexts(options), options.model);
    {
        ProgressWatcher watcher(calc::ParseReal(calc::Text(BaseTexts(options), calc::Input::Edmax)), options.model,
                                profile ? &*profile : nullptr);
        shown = TypeAndRun(session, options, canvas.get(), &watcher);
        stepError = watcher.StepError();
    }
    streamed.Finish();
    for (const std::string& text : shown) std::fprintf(stderr, "esp-batch: %s\n", text.c_str());
    const RunFacts facts = FactsOf(options, session, stepError, converged ? &*converged : nullptr);
    const Snapshot snapshot = RunSnapshot(session, shown, facts);
    PrintWarnings(facts.warnings);
    if (options.format == Format::Csv || options.format == Format::CsvDecimalComma)
        TellBesideCsv(options, facts, snapshot);

    int status = RunStatus(snapshot);
    {
        // The fit's report before a table or beside CSV; for JSON it leads
        // the document (fitLead).
        TellFit(dust, options.format, out);
        const json::Members trail = JsonTrail(options, facts);
        if (streamed.Streaming())
            printer.Finish(snapshot, trail);
        else
            Write(snapshot, options.format, out, fitLead, trail);
        if (options.format == Format::Table) {
            out.Put(EmissionLine(facts.emission));
            if (facts.fieldTotals.size() > 1) out.Put(FieldTotalsLine(facts.fieldTotals));
            if (converged) out.Put(ConvergeLine(*converged, options.convergeTolerance));
            if (facts.sizes) out.Put(SizesLines(*facts.sizes, options.inlet.has_value()));
        }
        status = Finish(out, status);
    }
    if (options.plot) {
        const QString path = FromUtf8(*options.plot);
        const exports::Saved saved =
            exports::SavePlot(exports::PictureOf(session, canvas->Bitmap()), exports::PlotFormatOf(path), path);
        if (saved) {
            std::fprintf(stderr, "esp-batch: could not write the plot to %s: %s\n", options.plot->c_str(),
                         saved->reason.toLocal8Bit().constData());
            status = kWriteFailed;
        }
    }
    if (options.report && WriteReport(options, RunReportFacts(options, dust, snapshot, facts, *profile)) != kCompleted)
        status = kWriteFailed;
    return status;
}

}  // namespace batch
