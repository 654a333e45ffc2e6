/*
 * Answers two questions that take many runs: which value of one input reaches a target total, and
 * how the designs of a study file come out. SolveCommand searches once, then prints the warnings,
 * the answer and, if asked, a report from that same answer. StudyCommand fills a StudySetup and
 * lets design::RunStudy call back with each line, which StudyPrinter writes, taking the first as
 * the header. Results go to standard output through Out; warnings, errors and progress go to
 * standard error. Both end in Finish, which can replace the status when writing failed.
 */
#include "batch/questions.h"

#include "batch/physicsoptions.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "batch/convergereport.h"
#include "batch/fitteddust.h"
#include "batch/output.h"
#include "batch/program.h"
#include "batch/reportfile.h"
#include "batch/emissionreport.h"
#include "design/bands.h"
#include "batch/trialtexts.h"
#include "batch/uncertaintycommand.h"
#include "calc/numtext.h"
#include "calc/workers.h"
#include "design/converge.h"
#include "design/progress.h"
#include "design/solve.h"
#include "words/solvetext.h"
#include "design/study.h"
#include "design/trial.h"
#include "design/warnings.h"
#include "tabletext/csv.h"
#include "calc/textbits.h"
#include "words/english.h"
#include "words/problems.h"
#include "words/study.h"

namespace batch {

namespace {

// A study's lines in the asked format: CSV (also for table), the
// spreadsheet kind, or JSON Lines (an object a design, typed by column).
class StudyPrinter {
public:
    // printHeader: false for the shards after the first, whose output follows the first's.
    StudyPrinter(Format format, Out& out, bool printHeader = true)
        : format_(format), out_(out), printHeader_(printHeader) {}

    // Prints a line (the header first); returns the design's warnings.
    std::vector<std::string> Put(const std::vector<std::string>& fields) {
        // The first line put is the header. It is kept even when it is not printed, because the
        // column names decide how JSON values are typed and where the warnings stand.
        if (header_.empty()) {
            header_ = fields;
            if (printHeader_ && format_ == Format::CsvDecimalComma) {
                out_.Put(tabletext::Preamble(tabletext::Kind::CsvDecimalComma));
                out_.Put(tabletext::Record(fields, tabletext::Kind::CsvDecimalComma));
            } else if (printHeader_ && format_ != Format::Json) {
                // JSON prints no header line: its column names are the keys of each object.
                out_.Put(tabletext::CsvLine(fields));
            }
            return {};
        }
        // The header is not counted, so Designs() is 1 once the first design has been written.
        ++designs_;
        switch (format_) {
        case Format::Json: out_.Put(JsonLine(fields)); break;
        case Format::CsvDecimalComma: out_.Put(tabletext::Record(fields, tabletext::Kind::CsvDecimalComma)); break;
        default: out_.Put(tabletext::CsvLine(fields)); break;
        }
        // Both lengths bound the search, so a line shorter than the header is not read past its
        // end. Without a column "warnings", or with a line too short to reach it, no warnings are
        // returned.
        for (std::size_t i = 0; i < header_.size() && i < fields.size(); ++i)
            if (header_[i] == "warnings") return Split(fields[i]);
        return {};
    }
    std::uint64_t Designs() const { return designs_; }

private:
    static std::vector<std::string> Split(const std::string& joined) {
        std::vector<std::string> parts;
        // Without this an empty text would give one empty warning instead of none.
        if (joined.empty()) return parts;
        // The loop ends at the piece with no joint after it, which is added first, so the last
        // warning is not lost. Two texts with one joint between them give two parts.
        for (std::size_t start = 0;;) {
            const std::size_t at = joined.find(design::kWarningJoint, start);
            parts.push_back(joined.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) return parts;
            start = at + design::kWarningJoint.size();
        }
    }

    std::string JsonLine(const std::vector<std::string>& fields) const {
        using json::Value;
        Value line = Value::Object();
        for (std::size_t i = 0; i < header_.size() && i < fields.size(); ++i) {
            const std::string& name = header_[i];
            const std::string& value = fields[i];
            // The type goes by the column's name: warnings become an array, the listed columns
            // numbers, an empty error a null, and the rest strings exactly as in the line. A new
            // column of numbers must join the list or it is written as a string.
            if (name == "warnings")
                line.Add(name, Value::Strings(Split(value)));
            else if (name == "meets" || name == "coverage" || name == "rows" || name == "outlet" ||
                     name == "converged_tail" || name == "converged_step_change" || name == "converged_runs")
                line.Add(name, Value::NumberText(value));
            else if (name == "error")
                line.Add(name, value.empty() ? Value() : Value::String(value));
            else
                line.Add(name, Value::String(value));
        }
        return line.Text() + "\n";
    }

    Format format_;
    Out& out_;
    std::vector<std::string> header_;
    bool printHeader_;
    std::uint64_t designs_ = 0;
};

// The solve the options ask for.
design::SolveRequest RequestOf(const Options& options) {
    design::SolveRequest request;
    // Both optionals are read without a check, so --solve must be given and the target must be
    // set, by its option or from the limit, before this is called.
    request.input = design::FindSolvable(*options.solve);
    request.targetText = *options.target;
    request.digits = options.digits;
    request.limit = LimitGoalOf(options);
    return request;
}

}  // namespace

int SolveCommand(const Options& options, const FittedDust* dust) {
    calc::InputTexts base = BaseTexts(options);
    design::SolveRequest request = RequestOf(options);
    design::SolveAnswer answer;
    // Stays empty unless --converge was given; the code below asks it to choose what is printed.
    std::optional<design::ConvergeResult> converged;
    {
        // The inner scope destroys the progress display before the answer and its warnings are
        // printed.
        design::Progress progress(stderr);
        const auto show = [&](int trial, std::string_view value) {
            progress.Show("esp-batch: solving for --" + *options.solve + ", trial " + std::to_string(trial) + " at " +
                          std::string(value));
        };
        if (options.converge) {
            // Two callbacks feed one display: the first tells the value tried, the second the
            // settings tried, worded by SettingsTried.
            design::ConvergedSolve c = design::ConvergeSolve(
                base, request, options.convergeTolerance, calc::SweepWorkers(), show,
                [&](int trial, const design::ConvergeSettings& at) { show(trial, words::SettingsTried(at)); });
            answer = std::move(c.answer);
            converged = std::move(c.converged);
            // The number of runs is held beside the result in c, so it is copied into the result
            // that gets printed. Moving c.converged out does not touch it.
            converged->runs = c.runs;
            // The answer holds at the settings chosen: they are the texts it was found with.
            base = design::WithSettings(base, converged->settings);
        } else {
            // The step estimate is asked for only here, where no converged bound will tell the
            // error.
            request.stepEstimate = true;
            answer = design::Solve(base, request, calc::SweepWorkers(), show);
        }
    }
    // Finding no answer does not end the command: warnings, output and report still follow, and
    // the status becomes kNoAnswer.
    if (!answer.found) std::fprintf(stderr, "esp-batch: %s\n", words::NoAnswerText(answer).c_str());
    const std::optional<long double> target = design::ReadTarget(request.targetText);
    // Judged on base as it now stands, which after a converged solve holds the settings chosen.
    const std::vector<std::string> warnings = words::English(design::SolveWarnings(base, request, answer));
    PrintWarnings(warnings);

    Out out(stdout);
    // Called before the switch so that the fit comes ahead of the answer. The returned members are
    // used by the JSON form alone.
    const json::Members fit = TellFit(dust, options.format, out);
    const std::string& name = *options.solve;
    switch (options.format) {
    case Format::Table:
        // The bound passed is 0 unless the settings converged, since a failed search has no bound
        // to rely on.
        out.Put(words::SolveAnswerText(base, request, answer, {options.inlet, options.limit},
                                       converged ? ConvergeLine(*converged, options.convergeTolerance) : "",
                                       converged && converged->ok ? converged->bound : 0));
        break;
    case Format::Csv:
    case Format::CsvDecimalComma:
        // Told on standard error, so that standard output holds only the header and the record.
        if (converged) {
            const std::string line = ConvergeLine(*converged, options.convergeTolerance);
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        // Without an answer not even the header is printed, and the status tells the outcome.
        if (answer.found) {
            out.Put(
                tabletext::CsvLine({"solve", "target", "value", "total", "neighbour", "neighbour_total", "coverage"}));
            out.Put(tabletext::CsvLine({name, request.targetText, answer.value, answer.total, answer.neighbour,
                                        answer.neighbourTotal,
                                        answer.coverage ? calc::ShortestText(*answer.coverage) : ""}));
        }
        break;
    case Format::Json: {
        using json::Value;
        const bool f = answer.found;
        // The keys stay the same with or without an answer, so a reader need not test for them:
        // value, total and the neighbour's pair become null.
        const auto found = [f](const std::string& text) { return f ? Value::String(text) : Value(); };
        json::Document doc(out);
        doc.Add(fit);
        doc.Add("solve", Value::String(name));
        doc.Add("target", Value::Number(target ? std::optional(static_cast<double>(*target)) : std::nullopt));
        doc.Add("value", found(answer.value));
        doc.Add("total", found(answer.total));
        doc.Add("neighbour", found(answer.neighbour));
        doc.Add("neighbour_total", found(answer.neighbourTotal));
        doc.Add("coverage", Value::Number(answer.coverage));
        doc.Add("step_error", Value::Number(answer.stepError));
        // Null when an answer was found. Otherwise it is a text, which is empty if the answer
        // names no problem.
        doc.Add("error", f ? Value() : Value::String(answer.problem ? words::English(*answer.problem) : std::string()));
        doc.Add("warnings", WarningsValue(warnings));
        doc.Add("inputs", InputsValue(base));
        if (converged) doc.Add("converged", ConvergedValue(*converged));
        // The outlet's members appear only when an inlet was given. Without an answer they are
        // built from no efficiency instead of a left-over total.
        if (options.inlet)
            doc.Add(EmissionMembers(EmissionOf(options, f ? std::optional<double>(answer.totalValue) : std::nullopt,
                                               converged && converged->ok ? converged->bound : 0)));
        doc.End();
        break;
    }
    }
    // The printed answer is flushed before the report is begun, so a report that fails does not
    // take the answer with it.
    int status = Finish(out, answer.found ? kCompleted : kNoAnswer);
    if (options.report) {
        // The report describes the design answered: the solved box holds the answer.
        calc::InputTexts at = base;
        // Written into the copy at, so base keeps the inputs the search began from.
        if (answer.found) calc::Text(at, request.input->box) = answer.value;
        exports::ReportFacts facts = BaseFacts(options, at, dust);
        const auto row = [&](const std::string& label, const std::string& value) {
            facts.answer.emplace_back(QString::fromStdString(label), QString::fromStdString(value));
        };
        // Solving for the box EditKW fits the coefficient to a measured efficiency, so the report
        // speaks of a calibration. For other inputs the target is a goal to reach, and the wording
        // differs.
        const bool calibration = request.input->box == calc::Input::EditKW;
        row(calibration ? "Calibrated" : "Solved for",
            "--" + name + (calibration ? " to reproduce the measured total efficiency " : " to reach the target ") +
                request.targetText + (request.limit ? " (set by the limit)" : ""));
        if (answer.found) {
            row(calibration ? "Coefficient" : "Answer", "--" + name + " " + answer.value + ": total " + answer.total);
            row("Its neighbour", "--" + name + " " + answer.neighbour + ": total " + answer.neighbourTotal);
            row("Total efficiency, in full", calc::ShortestText(answer.totalValue));
            if (answer.coverage) row("Share of the dust counted (R at dmax)", calc::SixDigits(*answer.coverage));
            if (converged) {
                // ConvergeLine is made for printing and may end in a line end, which is stripped
                // for a cell of the report.
                std::string line = ConvergeLine(*converged, options.convergeTolerance);
                while (!line.empty() && line.back() == '\n') line.pop_back();
                row("Converged settings", line);
            }
            const EmissionReport e =
                EmissionOf(options, answer.totalValue, converged && converged->ok ? converged->bound : 0);
            if (e.outlet) {
                std::string outlet = EmissionLine(e);
                while (!outlet.empty() && outlet.back() == '\n') outlet.pop_back();
                // The row's label already says "Outlet", so the same 8 characters are cut from the
                // line.
                if (outlet.starts_with("Outlet: ")) outlet.erase(0, 8);
                row("Outlet", outlet);
                row("Verdict", e.verdict ? design::VerdictName(*e.verdict) : "no limit given");
            }
            // The profile is computed from at, after the answer was put in its box, so it shows
            // the solved design. This takes further work, done only when there is an answer.
            facts.profile = design::ProfileOf(at, calc::SweepWorkers());
        } else {
            std::string why = words::NoAnswerText(answer);
            // The label says "No answer" already, so the 11 characters of "no answer: " are
            // dropped.
            if (why.starts_with("no answer: ")) why.erase(0, 11);
            row("No answer", why);
        }
        for (const std::string& w : warnings) facts.warnings << QString::fromStdString(w);
        // A report that could not be written overrides the status so far, even kNoAnswer.
        if (WriteReport(options, facts) != kCompleted) status = kWriteFailed;
    }
    return status;
}

int StudyCommand(const Options& options, const FittedDust* dust) {
    const std::string& path = *options.study;
    std::ifstream file;
    if (path != "-") {
        // A folder opens, but reading it fails inside the stream: say so before.
        std::error_code folderError;
        // The form with an error code does not throw. If the path cannot be examined the test is
        // false, and the open below tells the reason.
        if (std::filesystem::is_directory(path, folderError)) {
            std::fprintf(stderr, "esp-batch: %s: %s\n", path.c_str(), std::strerror(EISDIR));
            return kUsageError;
        }
        // Binary mode hands over the bytes unchanged, where Windows would otherwise translate line
        // ends.
        file.open(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "esp-batch: %s: %s\n", path.c_str(), std::strerror(errno));
            return kUsageError;
        }
    }
    std::istream* input = path == "-" ? &std::cin : &file;
    const std::string name = path == "-" ? "standard input" : path;
    // A shard counts the lines before it runs its part of them: the study is read whole first.
    std::istringstream whole;
    // Stays 0 without shards, where the lines are not counted and the input is read as it comes.
    std::uint64_t lines = 0;
    if (options.shards > 1) {
        std::ostringstream text;
        text << input->rdbuf();
        whole.str(text.str());
        lines = design::CountStudyLines(whole);
        // Counting runs to the end of the text and can leave the stream failed. The state is
        // cleared first, because seekg does not move a failed stream.
        whole.clear();
        whole.seekg(0);
        input = &whole;
    }
    std::istream& in = *input;

    Out out(stdout);
    // A study prints lines and not one JSON document, so the fit is told in the CSV way for every
    // format and the returned members are not used.
    TellFit(dust, Format::Csv, out);
    std::optional<design::SolveRequest> solve;
    if (options.solve) {
        solve = RequestOf(options);
    }
    // The values are matched to StudySetup's members by position, so their order must follow its
    // declaration.
    design::StudySetup setup{BaseTexts(options), StudyColumns(), solve,        options.jobs,
                             std::nullopt,       options.inlet,  options.limit};
    if (options.converge) setup.converge = options.convergeTolerance;
    setup.asTyped = options.asTyped;
    setup.fittedDust = dust != nullptr;
    setup.say = words::StudyEnglish();
    setup.decimalCommaOutput = options.format == Format::CsvDecimalComma;
    setup.physicsColumns = kPhysicsColumns;
    setup.physics = options.physics;
    setup.fieldTotals = !options.physics.Plain();
    setup.readPhysics = ReadPhysicsColumns;
    // Captures the options by reference, which is sound because they outlive the call of RunStudy.
    setup.checkHeader = [&options](std::span<const std::string> names) { return PhysicsHeaderError(options, names); };
    const std::uint64_t k = static_cast<std::uint64_t>(options.shard), n = static_cast<std::uint64_t>(options.shards);
    // This is lines * (k - 1) / n rounded down, split so that the product cannot overflow for
    // large counts. Each shard's end is the next one's first: 10 lines in 3 shards give 0 to 3, 3
    // to 6 and 6 to 10, with no line lost or run twice.
    setup.firstLine = lines / n * (k - 1) + lines % n * (k - 1) / n;
    // Without shards lines is 0, so the end is the largest number instead and no line is cut off.
    setup.endLine = options.shards > 1 ? lines / n * k + lines % n * k / n : UINT64_MAX;
    design::Progress progress(stderr);
    StudyPrinter printer(options.format, out, options.shard == 1);
    const design::StudySummary summary = design::RunStudy(
        in, setup,
        [&](const std::vector<std::string>& fields) {
            // Put writes the design before its warnings are told and has already counted it, so
            // the number in the message is this design's. The progress is cleared first to keep it
            // off the warning's line.
            if (const std::vector<std::string> warnings = printer.Put(fields); !warnings.empty()) {
                progress.Clear();
                PrintWarnings(warnings, name + ": design " + std::to_string(printer.Designs()) + ": ");
            }
        },
        [&](const std::string& message) {
            progress.Clear();
            std::fprintf(stderr, "esp-batch: %s: %s\n", name.c_str(), message.c_str());
        },
        [&](std::uint64_t done) { progress.Show("esp-batch: " + std::to_string(done) + " designs done"); });
    progress.Clear();
    // bad() means that reading failed, not that the end was reached. The designs already printed
    // are flushed, and the study counts as incomplete.
    if (in.bad()) {
        std::fprintf(stderr, "esp-batch: %s: the input could not be read to its end\n", name.c_str());
        return Finish(out, kStudyIncomplete);
    }
    // Without a header nothing ran: the study given is no study.
    if (summary.noHeader) return Finish(out, kUsageError);
    // Designs that ran but did not complete and lines that could not run are told apart. Either
    // way the lines already written stay in the output.
    if (!summary.Ok())
        std::fprintf(
            stderr, "esp-batch: %s: %llu of %llu designs did not complete, %llu lines could not run (status invalid)\n",
            name.c_str(), static_cast<unsigned long long>(summary.unfinished),
            static_cast<unsigned long long>(summary.designs), static_cast<unsigned long long>(summary.badLines));
    return Finish(out, summary.Ok() ? kCompleted : kStudyIncomplete);
}

}  // namespace batch
