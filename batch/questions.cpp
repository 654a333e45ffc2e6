#include "batch/questions.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "batch/fitteddust.h"
#include "batch/output.h"
#include "batch/program.h"
#include "batch/trialtexts.h"
#include "calc/numtext.h"
#include "calc/workers.h"
#include "design/progress.h"
#include "design/solve.h"
#include "design/study.h"
#include "design/trial.h"
#include "tabletext/csv.h"

namespace batch {

namespace {

// The shortest text that reads back as the same double.
std::string ShortNumber(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

void AppendJsonText(std::string& json, const char* name, const std::string* text) {
    json += ",\n  \"";
    json += name;
    json += "\": ";
    json += text ? JsonString(*text) : "null";
}

void PutCsvLine(Out& out, const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        line += tabletext::CsvField(fields[i]);
    }
    line += "\r\n";
    out.Put(line);
}

// The fit's report goes before a table, beside CSV on standard error, and
// into JSON as its first member.
std::string TellFit(const FittedDust* dust, Format format, Out& out) {
    if (!dust) return {};
    const std::string report = FitReport(*dust);
    if (format == Format::Table) out.Put(report + "\n");
    if (format == Format::Csv || format == Format::CsvDecimalComma)
        std::fwrite(report.data(), 1, report.size(), stderr);
    return format == Format::Json ? FitJsonMember(*dust) : std::string();
}

int Finish(Out& out, int status) {
    out.Flush();
    if (!out.Ok() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "esp-batch: the output could not be written\n");
        return kWriteFailed;
    }
    return status;
}

}  // namespace

int SolveCommand(const Options& options, const FittedDust* dust) {
    const calc::InputTexts base = BaseTexts(options);
    const design::SolveRequest request{design::FindSolvable(*options.solve), *options.target, options.digits};
    design::SolveAnswer answer;
    {
        design::Progress progress(stderr);
        answer = design::Solve(base, request, calc::SweepWorkers(), [&](int trial, std::string_view value) {
            progress.Show("esp-batch: solving for --" + *options.solve + ", trial " + std::to_string(trial) + " at " +
                          std::string(value));
        });
    }
    if (!answer.found) std::fprintf(stderr, "esp-batch: no answer: %s\n", answer.error.c_str());

    Out out(stdout);
    const std::string fit = TellFit(dust, options.format, out);
    const std::string& name = *options.solve;
    const std::string dmax = calc::Text(base, calc::Input::Edmax);
    switch (options.format) {
    case Format::Table:
        if (answer.found) {
            const bool rises = request.input->rises;
            out.Put("--" + name + " " + answer.value + " gives a total efficiency of " + answer.total +
                    ", at least the target " + request.targetText + ";\n");
            out.Put("--" + name + " " + answer.neighbour + ", the next " + (rises ? "smaller" : "larger") +
                    " value of " + std::to_string(request.digits) + " digits, gives " + answer.neighbourTotal +
                    ".\n");
            if (answer.coverage) out.Put(CoverageNote(*answer.coverage, dmax));
        }
        break;
    case Format::Csv:
    case Format::CsvDecimalComma:
        if (answer.found) {
            PutCsvLine(out, {"solve", "target", "value", "total", "neighbour", "neighbour_total", "coverage"});
            PutCsvLine(out, {name, request.targetText, answer.value, answer.total, answer.neighbour,
                             answer.neighbourTotal, answer.coverage ? design::NumberText(*answer.coverage) : ""});
        }
        break;
    case Format::Json: {
        std::string json = "{\n";
        if (!fit.empty()) json += "  " + fit + ",\n";
        json += "  \"solve\": " + JsonString(name);
        const std::optional<long double> target = design::ReadTarget(request.targetText);
        json += ",\n  \"target\": " + (target ? ShortNumber(static_cast<double>(*target)) : "null");
        const bool f = answer.found;
        AppendJsonText(json, "value", f ? &answer.value : nullptr);
        AppendJsonText(json, "total", f ? &answer.total : nullptr);
        AppendJsonText(json, "neighbour", f ? &answer.neighbour : nullptr);
        AppendJsonText(json, "neighbour_total", f ? &answer.neighbourTotal : nullptr);
        json += ",\n  \"coverage\": " + (answer.coverage ? design::NumberText(*answer.coverage) : "null");
        AppendJsonText(json, "error", f ? nullptr : &answer.error);
        json += "\n}\n";
        out.Put(json);
        break;
    }
    }
    return Finish(out, answer.found ? kCompleted : kNoAnswer);
}

int StudyCommand(const Options& options, const FittedDust* dust) {
    const std::string& path = *options.study;
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "esp-batch: %s: %s\n", path.c_str(), std::strerror(errno));
            return kUsageError;
        }
    }
    std::istream& in = path == "-" ? std::cin : file;
    const std::string name = path == "-" ? "standard input" : path;

    Out out(stdout);
    TellFit(dust, Format::Csv, out);
    std::optional<design::SolveRequest> solve;
    if (options.solve) solve = design::SolveRequest{design::FindSolvable(*options.solve), *options.target, options.digits};
    const design::StudySetup setup{BaseTexts(options), StudyColumns(), solve, options.jobs};
    design::Progress progress(stderr);
    const design::StudySummary summary = design::RunStudy(
        in, setup, [&](const std::vector<std::string>& fields) { PutCsvLine(out, fields); },
        [&](const std::string& message) {
            progress.Clear();
            std::fprintf(stderr, "esp-batch: %s: %s\n", name.c_str(), message.c_str());
        },
        [&](std::uint64_t done) { progress.Show("esp-batch: " + std::to_string(done) + " designs done"); });
    progress.Clear();
    if (in.bad()) {
        std::fprintf(stderr, "esp-batch: %s: the input could not be read to its end\n", name.c_str());
        return Finish(out, kStudyIncomplete);
    }
    if (!summary.Ok())
        std::fprintf(stderr, "esp-batch: %s: %llu of %llu designs did not complete, %llu lines were left out\n",
                     name.c_str(), static_cast<unsigned long long>(summary.unfinished),
                     static_cast<unsigned long long>(summary.designs),
                     static_cast<unsigned long long>(summary.badLines));
    return Finish(out, summary.Ok() ? kCompleted : kStudyIncomplete);
}

}  // namespace batch
