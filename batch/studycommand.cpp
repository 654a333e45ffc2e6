/*
 * Runs a study: design lines come in from a file or standard input, design::RunStudy works through
 * them, and results go out as CSV or JSON Lines while messages go to standard error. StudyCommand
 * opens the input first, because a shard's range can only be worked out once the study's lines are
 * counted; StudySetupOf turns that count into the range. RunStudy calls back with the header and
 * then the results, which pass through one StudyPrinter that remembers the header for the lines
 * after it. The exit status tells a study that could not start from one that ran incompletely.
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
        // The first call is taken as the header, so it must come before any design. The names are
        // kept even where they are not printed, as in later shards and JSON, because the warnings
        // column and the JSON members are found by them.
        if (header_.empty()) {
            header_ = fields;
            if (printHeader_ && format_ == Format::CsvDecimalComma) {
                out_.Put(tabletext::Preamble(tabletext::Kind::CsvDecimalComma));
                out_.Put(tabletext::Record(fields, tabletext::Kind::CsvDecimalComma));
            } else if (printHeader_ && format_ != Format::Json) {
                out_.Put(tabletext::CsvLine(fields));
            }
            return {};
        }
        // Counted here so that Designs(), called right after Put, gives the number of the line
        // just printed, from 1 within this run.
        ++designs_;
        switch (format_) {
        case Format::Json: out_.Put(JsonLine(fields)); break;
        case Format::CsvDecimalComma: out_.Put(tabletext::Record(fields, tabletext::Kind::CsvDecimalComma)); break;
        default: out_.Put(tabletext::CsvLine(fields)); break;
        }
        // The warnings column is found by name; testing both sizes keeps a line shorter than the
        // header from being read past its end.
        for (std::size_t i = 0; i < header_.size() && i < fields.size(); ++i)
            if (header_[i] == "warnings") return Split(fields[i]);
        return {};
    }
    std::uint64_t Designs() const { return designs_; }

private:
    static std::vector<std::string> Split(const std::string& joined) {
        std::vector<std::string> parts;
        // Without this test the loop would turn an empty field into one empty warning.
        if (joined.empty()) return parts;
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
            // Columns not named in these tests stay JSON strings, even where they hold numbers; an
            // empty error becomes a default Value instead of an empty string.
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

// Where a study's lines come from: the file, standard input ("-"), or for a
// shard the whole read first, since a shard counts the lines before it runs
// its part of them.
struct StudyInput {
    std::ifstream file;
    std::istringstream whole;
    // Points at file, at whole or at std::cin, so once OpenStudy has set it the struct must stay
    // in place and outlive the run.
    std::istream* in = nullptr;
    std::string name;         // for messages
    std::uint64_t lines = 0;  // counted for a shard
};

// Opens the study of the options; false after telling why on standard error.
bool OpenStudy(const Options& options, StudyInput& input) {
    const std::string& path = *options.study;
    if (path != "-") {
        // A folder opens, but reading it fails inside the stream: say so before.
        std::error_code folderError;
        // The error_code overload does not throw; a path that cannot be examined gives false, and
        // the open below then tells the reason.
        if (std::filesystem::is_directory(path, folderError)) {
            std::fprintf(stderr, "esp-batch: %s: %s\n", path.c_str(), std::strerror(EISDIR));
            return false;
        }
        input.file.open(path, std::ios::binary);
        if (!input.file) {
            std::fprintf(stderr, "esp-batch: %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
    }
    input.in = path == "-" ? &std::cin : &input.file;
    input.name = path == "-" ? "standard input" : path;
    if (options.shards > 1) {
        // Standard input cannot be rewound, so a shard takes the text into memory, where it can be
        // counted and then read again.
        std::ostringstream text;
        text << input.in->rdbuf();
        input.whole.str(text.str());
        input.lines = design::CountStudyLines(input.whole);
        // Counting may leave the stream's end and fail bits set, and seekg does nothing while
        // failbit is set, so clear comes first.
        input.whole.clear();
        input.whole.seekg(0);
        input.in = &input.whole;
    }
    return true;
}

}  // namespace

design::StudySetup StudySetupOf(const Options& options, const FittedDust* dust, std::uint64_t lines) {
    std::optional<design::SolveRequest> solve;
    if (options.solve) solve = SolveRequestOf(options);
    design::StudySetup setup{BaseTexts(options), StudyColumns(), solve,        options.jobs,
                             std::nullopt,       options.inlet,  options.limit};
    if (options.converge) setup.converge = options.convergeTolerance;
    setup.asTyped = options.asTyped;
    setup.fittedDust = dust != nullptr;
    setup.say = words::StudyEnglish();
    setup.decimalCommaOutput = options.format == Format::CsvDecimalComma;
    setup.physicsColumns = design::kModelColumns;
    setup.model = options.model;
    setup.fieldTotals = !options.model.Plain();
    // The lambda holds options by reference, so they must outlive the setup.
    setup.checkHeader = [&options](std::span<const std::string> names) { return PhysicsHeaderError(options, names); };
    const std::uint64_t k = static_cast<std::uint64_t>(options.shard), n = static_cast<std::uint64_t>(options.shards);
    // This is lines * (k - 1) / n rounded down, without forming a product that could overflow.
    // Each shard ends where the next begins, so no line is lost or run twice: 10 lines in 3 shards
    // give 0 to 3, 3 to 6 and 6 to 10, ends left out. Shards count from 1; a k of 0 would wrap
    // around. A lone shard has no line count, so its end stays open.
    setup.firstLine = lines / n * (k - 1) + lines % n * (k - 1) / n;
    setup.endLine = options.shards > 1 ? lines / n * k + lines % n * k / n : UINT64_MAX;
    return setup;
}

int StudyCommand(const Options& options, const FittedDust* dust) {
    StudyInput input;
    if (!OpenStudy(options, input)) return kUsageError;
    std::istream& in = *input.in;
    const std::string& name = input.name;
    Out out(stdout);
    TellFit(dust, Format::Csv, out);
    const design::StudySetup setup = StudySetupOf(options, dust, input.lines);
    design::Progress progress(stderr);
    StudyPrinter printer(options.format, out, options.shard == 1);
    const design::StudySummary summary = design::RunStudy(
        in, setup,
        [&](const std::vector<std::string>& fields) {
            if (const std::vector<std::string> warnings = printer.Put(fields); !warnings.empty()) {
                // The progress line shares standard error with the warnings, so it is cleared
                // before they are written.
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
    // bad() tells a read that broke off from the ordinary end of input; the lines already printed
    // are still finished off, with the incomplete status.
    if (in.bad()) {
        std::fprintf(stderr, "esp-batch: %s: the input could not be read to its end\n", name.c_str());
        return Finish(out, kStudyIncomplete);
    }
    // Without a header nothing ran: the study given is no study.
    if (summary.noHeader) return Finish(out, kUsageError);
    if (!summary.Ok())
        std::fprintf(
            stderr, "esp-batch: %s: %llu of %llu designs did not complete, %llu lines could not run (status invalid)\n",
            name.c_str(), static_cast<unsigned long long>(summary.unfinished),
            static_cast<unsigned long long>(summary.designs), static_cast<unsigned long long>(summary.badLines));
    return Finish(out, summary.Ok() ? kCompleted : kStudyIncomplete);
}

}  // namespace batch
