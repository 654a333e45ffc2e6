// --solve: the trials first, then the answer in the format asked for and,
// with --report, on its pages.

#include <cstdio>

#include "batch/convergereport.h"
#include "batch/emissionreport.h"
#include "batch/fitteddust.h"
#include "batch/output.h"
#include "batch/program.h"
#include "batch/questions.h"
#include "batch/reportfile.h"
#include "batch/trialtexts.h"
#include "calc/numtext.h"
#include "calc/textbits.h"
#include "calc/workers.h"
#include "design/bands.h"
#include "design/converge.h"
#include "design/progress.h"
#include "design/solve.h"
#include "design/warnings.h"
#include "tabletext/csv.h"
#include "words/english.h"
#include "words/problems.h"
#include "words/solvetext.h"

namespace batch {

namespace {

// A solve's answer with what it was found on.
struct SolveResult {
    // Does not hold the answer itself: the solved box keeps its earlier text until
    // WriteSolveReport fills it in on a copy.
    calc::InputTexts base;  // the texts solved on: with --converge, at the settings chosen
    design::SolveRequest request;
    design::SolveAnswer answer;
    // May hold a result whose ok is false. Bound() then gives 0, but the settings are still told
    // in each format.
    std::optional<design::ConvergeResult> converged;
    std::vector<std::string> warnings;  // as told on standard error

    // The converged total's bound, 0 without one.
    double Bound() const { return converged && converged->ok ? converged->bound : 0; }
};

// ConvergeLine and EmissionLine can end in line feeds, which would leave blank lines in a report
// row.
std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Solves with a progress line; tells on standard error why there is no
// answer and what to be wary of.
SolveResult ComputeSolve(const Options& options, calc::Workers& pool) {
    // The engine refers to the caller's options and pool for the trials; WriteSolveReport makes
    // another one from the same two for the profile.
    const calc::Engine engine{options.model, pool};
    SolveResult r;
    r.base = BaseTexts(options);
    r.request = SolveRequestOf(options);
    {
        // The inner block ends the life of progress before the messages below are printed, since
        // both write to standard error.
        design::Progress progress(stderr);
        // Serves both kinds of trial: SolveDesign calls it directly with the value tried, and
        // through the second lambda with the convergence settings tried, put into words first.
        const auto show = [&](int trial, std::string_view value) {
            progress.Show("esp-batch: solving for --" + *options.solve + ", trial " + std::to_string(trial) + " at " +
                          std::string(value));
        };
        // With --converge the error is measured as a bound, so the estimate from the step is asked
        // for only without it.
        r.request.stepEstimate = !options.converge;
        // A converged answer holds at the settings chosen: they are the texts it was found with.
        design::SolveOutcome solved = design::SolveDesign(
            r.base, r.request, options.converge ? std::optional(options.convergeTolerance) : std::nullopt, engine, show,
            [&](int trial, const design::ConvergeSettings& at) { show(trial, words::SettingsTried(at)); });
        r.answer = std::move(solved.answer);
        r.converged = std::move(solved.converged);
        // The base must be replaced before the warnings are made, because they and all later
        // output have to describe the texts the answer was found with, not those first typed.
        r.base = std::move(solved.base);
    }
    // Having no answer is not the end: the warnings still follow, and the caller still writes its
    // output and report.
    if (!r.answer.found) std::fprintf(stderr, "esp-batch: %s\n", words::NoAnswerText(r.answer).c_str());
    r.warnings = words::English(design::SolveWarnings(options.model, r.base, r.request, r.answer));
    PrintWarnings(r.warnings);
    return r;
}

// CSV: a header and the answer's line, nothing without an answer; the
// converged settings beside it on standard error.
void PutSolveCsv(const SolveResult& r, const Options& options, Out& out) {
    // Comes before the test for an answer, so the settings are told even when standard output
    // stays empty. Standard output then holds nothing but CSV.
    if (r.converged) {
        const std::string line = ConvergeLine(*r.converged, options.convergeTolerance);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (!r.answer.found) return;
    const design::SolveAnswer& a = r.answer;
    out.Put(tabletext::CsvLine({"solve", "target", "value", "total", "neighbour", "neighbour_total", "coverage"}));
    // The target is repeated as it was typed, not as a number read and written again. A missing
    // coverage leaves its cell empty, so the line keeps the header's seven columns.
    out.Put(tabletext::CsvLine({*options.solve, r.request.targetText, a.value, a.total, a.neighbour, a.neighbourTotal,
                                a.coverage ? calc::ShortestText(*a.coverage) : ""}));
}

void PutSolveJson(const SolveResult& r, const Options& options, const json::Members& fit, Out& out) {
    using json::Value;
    const design::SolveAnswer& a = r.answer;
    const bool f = a.found;
    // The answer's texts mean something only when one was found; otherwise each of these keys is
    // still written, with an empty Value, so that the set of keys does not depend on the outcome.
    const auto found = [f](const std::string& text) { return f ? Value::String(text) : Value(); };
    // The target is read as a long double and narrowed to double for JSON; a text that cannot be
    // read gives nullopt instead of a number.
    const std::optional<long double> target = design::ReadTarget(r.request.targetText);
    json::Document doc(out);
    doc.Add(fit);
    doc.Add("solve", Value::String(*options.solve));
    doc.Add("target", Value::Number(target ? std::optional(static_cast<double>(*target)) : std::nullopt));
    doc.Add("value", found(a.value));
    doc.Add("total", found(a.total));
    doc.Add("neighbour", found(a.neighbour));
    doc.Add("neighbour_total", found(a.neighbourTotal));
    doc.Add("coverage", Value::Number(a.coverage));
    doc.Add("step_error", Value::Number(a.stepError));
    // The reverse of found: an answer leaves the error an empty Value, and no answer gives the
    // problem in words, or an empty string when no problem is recorded.
    doc.Add("error", f ? Value() : Value::String(a.problem ? words::English(*a.problem) : std::string()));
    doc.Add("warnings", WarningsValue(r.warnings));
    doc.Add("inputs", InputsValue(r.base, options.model));
    if (r.converged) doc.Add("converged", ConvergedValue(*r.converged));
    // With --inlet the emission members are added even without an answer; EmissionOf then gets
    // nullopt for the total.
    if (options.inlet)
        doc.Add(
            EmissionMembers(EmissionOf(options, f ? std::optional<double>(a.totalValue) : std::nullopt, r.Bound())));
    doc.End();
}

// The report describes the design answered: the solved box holds the answer.
int WriteSolveReport(const Options& options, const FittedDust* dust, const SolveResult& r, calc::Workers& pool) {
    const design::SolveAnswer& a = r.answer;
    const std::string& name = *options.solve;
    // A copy, so that r.base stays as solved on. Without an answer the report shows these texts
    // unchanged.
    calc::InputTexts at = r.base;
    if (a.found) calc::Text(at, r.request.input->box) = a.value;
    exports::ReportFacts facts = BaseFacts(options, at, dust);
    const auto row = [&](const std::string& label, const std::string& value) {
        facts.answer.emplace_back(QString::fromStdString(label), QString::fromStdString(value));
    };
    // Solving for EditKW changes only the wording of the rows, not the calculation. For another
    // box, a name x and a target 99 taken from a limit give "--x to reach the target 99 (set by
    // the limit)".
    const bool calibration = r.request.input->box == calc::Input::EditKW;
    row(calibration ? "Calibrated" : "Solved for",
        "--" + name + (calibration ? " to reproduce the measured total efficiency " : " to reach the target ") +
            r.request.targetText + (r.request.limit ? " (set by the limit)" : ""));
    if (a.found) {
        row(calibration ? "Coefficient" : "Answer", "--" + name + " " + a.value + ": total " + a.total);
        row("Its neighbour", "--" + name + " " + a.neighbour + ": total " + a.neighbourTotal);
        row("Total efficiency, in full", calc::ShortestText(a.totalValue));
        if (a.coverage) row("Share of the dust counted (R at dmax)", calc::SixDigits(*a.coverage));
        if (r.converged)
            row("Converged settings", WithoutLineEnd(ConvergeLine(*r.converged, options.convergeTolerance)));
        // Uses the total as a number, not the rounded text in a.total, together with the converged
        // bound or 0.
        const EmissionReport e = EmissionOf(options, a.totalValue, r.Bound());
        if (e.outlet) {
            std::string outlet = WithoutLineEnd(EmissionLine(e));
            // Drops the 8 characters of "Outlet: ", which the row's label repeats.
            if (outlet.starts_with("Outlet: ")) outlet.erase(0, 8);
            row("Outlet", outlet);
            row("Verdict", e.verdict ? design::VerdictName(*e.verdict) : "no limit given");
        }
        // Computed anew on the pool from the texts with the answer filled in, so this must come
        // after the solved box is set. Without an answer there is no design to profile.
        facts.profile = design::ProfileOf(at, calc::Engine{options.model, pool});
    } else {
        std::string why = words::NoAnswerText(a);
        // "no answer: " is 11 characters long and would repeat the label; standard error keeps the
        // full text.
        if (why.starts_with("no answer: ")) why.erase(0, 11);
        row("No answer", why);
    }
    for (const std::string& w : r.warnings) facts.warnings << QString::fromStdString(w);
    return WriteReport(options, facts);
}

}  // namespace

// Both --solve and --target must be present, as they are dereferenced here without a test.
design::SolveRequest SolveRequestOf(const Options& options) {
    design::SolveRequest request;
    // WriteSolveReport dereferences this input, so the name has to be one that FindSolvable knows.
    request.input = design::FindSolvable(*options.solve);
    request.targetText = *options.target;
    request.digits = options.digits;
    request.limit = LimitGoalOf(options);
    return request;
}

int SolveCommand(const Options& options, const FittedDust* dust, calc::Workers& pool) {
    // All trials are over, and their progress and warnings told, before anything is put on
    // standard output.
    const SolveResult r = ComputeSolve(options, pool);
    Out out(stdout);
    // The fit comes ahead of the answer. The members returned are used by JSON alone, which has to
    // place them inside its own document.
    const json::Members fit = TellFit(dust, options.format, out);
    switch (options.format) {
    case Format::Table:
        out.Put(words::SolveAnswerText(options.model, r.base, r.request, r.answer, {options.inlet, options.limit},
                                       r.converged ? ConvergeLine(*r.converged, options.convergeTolerance) : "",
                                       r.Bound()));
        break;
    case Format::Csv:
    case Format::CsvDecimalComma: PutSolveCsv(r, options, out); break;
    case Format::Json: PutSolveJson(r, options, fit, out); break;
    }
    // Output is finished before the report is begun, so a report that fails does not cost the user
    // the answer.
    int status = Finish(out, r.answer.found ? kCompleted : kNoAnswer);
    // A failed report overrides the earlier status: even a solve that would return kNoAnswer then
    // returns kWriteFailed.
    if (options.report && WriteSolveReport(options, dust, r, pool) != kCompleted) status = kWriteFailed;
    return status;
}

}  // namespace batch
