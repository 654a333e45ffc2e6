#include "batch/program.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "batch/convergereport.h"
#include "batch/emissionreport.h"
#include "batch/fitteddust.h"
#include "batch/offscreen.h"
#include "batch/physicsoptions.h"
#include "calc/modelrun.h"
#include "batch/questions.h"
#include "batch/reportfile.h"
#include "calc/lognormalfit.h"
#include "calc/numtext.h"
#include "calc/textbits.h"
#include "calc/workers.h"
#include "batch/sessionrun.h"
#include "batch/streamedtable.h"
#include "batch/trialtexts.h"
#include "batch/uncertaintycommand.h"
#include "batch/summarize.h"
#include "design/converge.h"
#include "design/bands.h"
#include "design/emission.h"
#include "design/steperror.h"
#include "design/progress.h"
#include "design/trial.h"
#include "design/warnings.h"
#include "controls/bitmapcanvas.h"
#include "export/graphfile.h"
#include "session/session.h"
#include "tabletext/cellstore.h"
#include "words/english.h"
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

    explicit ProgressWatcher(double dmax) : progress_(stderr), dmax_(dmax) {}
    void StepDone(std::int32_t row, const calc::CalcState& s) override {
        rows_ = row;
        d_ = s.d;
        stepError_.Add(s);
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
    double dmax_;
    std::int32_t rows_ = 0;
    double d_ = 0;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = Clock::now();
};

// A plain run's answer as the report gives it.
void AddRunAnswer(exports::ReportFacts& f, const Snapshot& snapshot, const calc::RunOutcome& run,
                  const calc::CalcState& state, const EmissionReport& emission, const design::ConvergeResult* converged,
                  const Options& options) {
    const auto row = [&](const char* label, const std::string& value) {
        f.answer.emplace_back(QString::fromUtf8(label), FromUtf8(value));
    };
    const auto line = [](std::string text) {
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    };
    if (snapshot.error) row("The run ended with a fault", *snapshot.error);
    if (snapshot.page) {
        std::string page;
        for (const std::string& l : *snapshot.page) page += (page.empty() ? "" : "\n") + l;
        row("The run ended on a message", page);
    }
    if (run.end != calc::RunEnd::Fault) {
        row("Total efficiency, as Eeta shows it", std::string(calc::TrimBlanks(snapshot.total)));
        row("Total efficiency, in full", calc::ShortestText(state.etaTotal));
    }
    if (converged) {
        row("Error bound of the total", snapshot.totalBound.empty() ? "none" : snapshot.totalBound);
        row("Converged settings", line(ConvergeLine(*converged, options.convergeTolerance)));
    }
    if (run.coverage) row("Share of the dust counted (R at dmax)", calc::SixDigits(*run.coverage));
    if (emission.outlet) {
        std::string outlet = line(EmissionLine(emission));
        if (outlet.starts_with("Outlet: ")) outlet.erase(0, 8);
        row("Outlet", outlet);
        row("Verdict", emission.verdict ? design::VerdictName(*emission.verdict) : "no limit given");
    }
}

void PrintUsageError(const std::string& error) {
    std::fprintf(stderr, "esp-batch: %s\nTry 'esp-batch --help' for the options.\n", error.c_str());
}

}  // namespace

ExitStatus RunStatus(const Snapshot& s) {
    if (s.error) return kFault;
    if (s.page) return kMessagePage;
    return kCompleted;
}

int RunProgram(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const ParseResult parsed = ParseArguments(args);
    if (!parsed.ok()) {
        PrintUsageError(*parsed.error);
        return kUsageError;
    }
    Options options = parsed.options;
    if (options.report) options.reportCommand = ReproducingCommand(args);
    if (options.help || options.version) {
        const std::string text = options.help ? UsageText() : VersionText();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return kCompleted;
    }
    // The fitted texts stand in the options as if typed on the command line,
    // so that whatever runs on the options' texts runs on them.
    std::optional<FittedDust> dust;
    if (options.sizeAnalysis) {
        FitOutcome fitted = FitSizeAnalysisFile(*options.sizeAnalysis);
        if (!fitted.dust) {
            std::fprintf(stderr, "esp-batch: %s\n", fitted.error.c_str());
            return kUsageError;
        }
        dust = std::move(fitted.dust);
        options.texts[static_cast<std::size_t>(calc::Input::Edmed)] = dust->fit.medianText;
        options.texts[static_cast<std::size_t>(calc::Input::Esigma)] = dust->fit.sigmaText;
    }
    // A physics beyond the window's holds for every run of the command line
    // (and none is left from an earlier call in the same process).
    calc::SetProcessPhysics(nullptr);
    // The lab's points serve the measured dust, of the command line or of a
    // study's column.
    if (dust) {
        std::vector<calc::MeasuredPoint> points;
        for (const calc::SizePoint& p : dust->analysis.used) points.push_back({p.diameter, p.share});
        const std::string error = SetMeasuredPoints(options.physics, dust->file, points);
        if (!error.empty() && options.physics.dust.kind == calc::DustKind::Measured) {
            std::fprintf(stderr, "esp-batch: %s\n", error.c_str());
            return kUsageError;
        }
    }
    if (!options.physics.Plain()) calc::SetProcessPhysics(std::make_shared<const calc::PhysicsChoice>(options.physics));
    calc::SetSweepThreads(options.jobs);
    // Studies and solving run their trials without a window.
    // --limit sets the target that --solve is not given.
    if (options.solve && !options.target && options.inlet && options.limit) options.target = LimitTargetText(options);
    if (!options.summarize.empty()) return SummarizeCommand(options, dust ? &*dust : nullptr);
    if (!options.vary.empty() || options.varyFit) return UncertaintyCommand(options, dust ? &*dust : nullptr);
    if (options.study) return StudyCommand(options, dust ? &*dust : nullptr);
    if (options.solve) return SolveCommand(options, dust ? &*dust : nullptr);

    // --converge chooses dmax, the step and the integral tolerance by trials
    // without the window, then the window runs on the texts it chose.
    std::optional<design::ConvergeResult> converged;
    if (options.converge) {
        {
            design::Progress progress(stderr);
            converged = design::Converge(BaseTexts(options), options.convergeTolerance, calc::SweepWorkers(),
                                         [&](int run, const design::ConvergeSettings& at) {
                                             progress.Show("esp-batch: converging, run " + std::to_string(run) + ": " +
                                                           words::SettingsTried(at));
                                         });
        }
        if (!converged->ok) {
            std::fprintf(stderr, "esp-batch: %s\n", NotConvergedText(*converged).c_str());
            if (options.format == Format::Json) {
                Out out(stdout);
                json::Document doc(out);
                doc.Add("converged", ConvergedValue(*converged));
                doc.End();
                out.Flush();
                if (!out.Ok() || std::fflush(stdout) != 0) return kWriteFailed;
            }
            return kNotConverged;
        }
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
    session::Session session(table);
    std::vector<std::string> shown;
    double stepError = 0;
    {
        ProgressWatcher watcher(calc::ParseReal(calc::Text(BaseTexts(options), calc::Input::Edmax)));
        shown = TypeAndRun(session, options, canvas.get(), &watcher);
        stepError = watcher.StepError();
    }
    streamed.Finish();
    Snapshot snapshot = SnapshotOf(session);

    for (const std::string& text : shown) std::fprintf(stderr, "esp-batch: %s\n", text.c_str());
    if (!shown.empty()) snapshot.error = shown.back();

    const calc::InputTexts texts = BaseTexts(options);
    const calc::RunOutcome& run = session.LastRun();
    const calc::CalcState& state = session.State();
    const bool completed = run.end == calc::RunEnd::Completed && run.coverage;
    // A converged total carries its measured bound; without one the step's
    // error is estimated from the run.
    const std::vector<design::Warning> found = design::RunWarnings(
        texts, StudyColumns(), run, state, converged ? std::nullopt : std::optional<double>(stepError));
    const std::vector<std::string> warnings = words::English(found);
    PrintWarnings(warnings);
    // CSV holds only the table: the page that stands in its place is told beside it.
    if (snapshot.page && (options.format == Format::Csv || options.format == Format::CsvDecimalComma))
        for (const std::string& line : *snapshot.page) std::fprintf(stderr, "%s\n", line.c_str());
    json::Members jsonTrail = {
        {"total_value",
         json::Value::Number(run.end == calc::RunEnd::Fault ? std::nullopt : std::optional(state.etaTotal))},
        {"step_error", json::Value::Number(completed ? std::optional(stepError) : std::nullopt)},
        {"warnings", WarningsValue(warnings)},
        {"inputs", InputsValue(texts)}};
    // The total after each field, for JSON and, of two fields or more, the table.
    std::vector<double> fieldTotals;
    if (const calc::PhysicsChoice* physics = calc::PhysicsInForce()) {
        if (completed && (options.format == Format::Json || options.format == Format::Table))
            fieldTotals = calc::FieldTotals(*physics, texts, calc::SweepWorkers());
        jsonTrail.emplace_back("field_totals", FieldTotalsValue(fieldTotals));
    }
    const double bound = converged ? converged->bound : 0;
    if (converged && completed) snapshot.totalBound = design::BoundText(bound);
    const EmissionReport emission = EmissionOf(
        options, run.end == calc::RunEnd::Fault ? std::nullopt : std::optional<double>(state.etaTotal), bound);
    if (options.inlet) {
        for (auto& member : EmissionMembers(emission)) jsonTrail.push_back(std::move(member));
        if (options.format == Format::Csv || options.format == Format::CsvDecimalComma) {
            const std::string line = EmissionLine(emission);
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
    }
    if (converged) {
        jsonTrail.emplace_back("converged", ConvergedValue(*converged));
        const std::string line = ConvergeLine(*converged, options.convergeTolerance);
        if (options.format == Format::Csv || options.format == Format::CsvDecimalComma)
            std::fwrite(line.data(), 1, line.size(), stderr);
    }

    int status = RunStatus(snapshot);
    {
        // The fit's report before a table or beside CSV; for JSON it leads
        // the document (fitLead).
        TellFit(dust ? &*dust : nullptr, options.format, out);
        if (streamed.Streaming())
            printer.Finish(snapshot, jsonTrail);
        else
            Write(snapshot, options.format, out, fitLead, jsonTrail);
        if (options.format == Format::Table) out.Put(EmissionLine(emission));
        if (options.format == Format::Table && fieldTotals.size() > 1) out.Put(FieldTotalsLine(fieldTotals));
        if (converged && options.format == Format::Table) out.Put(ConvergeLine(*converged, options.convergeTolerance));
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
    if (options.report) {
        exports::ReportFacts facts = BaseFacts(options, texts, dust ? &*dust : nullptr);
        AddRunAnswer(facts, snapshot, run, state, emission, converged ? &*converged : nullptr, options);
        for (const std::string& w : warnings) facts.warnings << QString::fromStdString(w);
        if (completed) facts.profile = design::ProfileOf(texts, calc::SweepWorkers());
        if (WriteReport(options, facts) != kCompleted) status = kWriteFailed;
    }
    return status;
}

}  // namespace batch
