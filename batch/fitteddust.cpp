/*
 * Takes a size analysis from a file to a fitted dust and reports the fit as text or JSON.
 * FitSizeAnalysisFile reads the file, parses it and fits it, stopping at the first step that fails
 * with an error that starts with the path. TellFit then picks the form and the place by output
 * format, using FitReport for people and FitValue for JSON.
 */
#include "batch/fitteddust.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "batch/output.h"
#include "words/sizeanalysis.h"

namespace batch {

namespace {

// A size analysis has a few dozen lines; anything far larger is not one, and
// reading a device without end must not hang the program.
constexpr std::size_t kMaxFileBytes = 16u << 20;

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    // The unique_ptr closes the file on each way out, the early returns included. Binary mode
    // passes the bytes on as they are, line ends too.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, got);
        // Tested after each block, so an endless input is given up at most one buffer (65536
        // bytes) past the limit of 16777216. A file of exactly that size still passes.
        if (text.size() > kMaxFileBytes) {
            error = path + ": larger than 16 MiB, which no size analysis is";
            return std::nullopt;
        }
    }
    // fread returns 0 both at the end of the file and on a failure; only ferror tells them apart.
    // Without this a half-read file would be fitted as if it were whole.
    if (std::ferror(file.get())) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return text;
}

std::string LineList(const std::vector<calc::SizePoint>& points) {
    std::string list;
    for (const calc::SizePoint& p : points) list += (list.empty() ? "" : ", ") + std::to_string(p.line);
    return list;
}

}  // namespace

// Either dust or error is filled in, not both: dust is set only after all three steps have
// succeeded.
FitOutcome FitSizeAnalysisFile(const std::string& path) {
    FitOutcome outcome;
    const std::optional<std::string> text = ReadFile(path, outcome.error);
    if (!text) return outcome;
    auto analysis = calc::ReadSizeAnalysis(*text);
    if (!analysis) {
        outcome.error = path + ": " + words::English(analysis.problem());
        return outcome;
    }
    auto fit = calc::FitLogNormal(*analysis);
    if (!fit) {
        outcome.error = path + ": " + words::English(fit.problem());
        return outcome;
    }
    // The analysis is moved only here, after the fit has finished reading it. The FittedDust owns
    // both, so it outlives this function's locals.
    outcome.dust = FittedDust{path, std::move(*analysis), std::move(*fit)};
    return outcome;
}

std::string FitReport(const FittedDust& dust) {
    const calc::SizeAnalysis& a = dust.analysis;
    const calc::LogNormalFit& f = dust.fit;
    std::string report = "Size analysis " + dust.file + ": shares read as " + std::string(calc::ShareUnitName(a.unit)) +
                         ", " + std::to_string(a.used.size()) + " points used";
    if (!a.leftOut.empty())
        report += ", " + std::to_string(a.leftOut.size()) + " left out with a share of " +
                  (a.unit == calc::ShareUnit::Percent ? "0 or 100 %" : "0 or 1") + " (line" +
                  (a.leftOut.size() > 1 ? "s " : " ") + LineList(a.leftOut) + ")";
    report += "\nFitted log-normal: median " + f.medianText + " µm (Edmed), sigma " + f.sigmaText + " (Esigma)\n";
    report +=
        "Fit: r2 " + calc::SixDigits(f.r2) + ", largest deviation in share " + calc::SixDigits(f.maxDeviation) + "\n";
    // The intervals may be missing as a whole, and then the line is dropped. Within them each end
    // of sigma may be missing by itself: the lower prints as "?", the upper as "no bound".
    if (const auto& i = f.intervals)
        report += "95 % intervals: median " + calc::SixDigits(i->medianLow) + " to " + calc::SixDigits(i->medianHigh) +
                  " µm, sigma " + (i->sigmaLow ? calc::SixDigits(*i->sigmaLow) : "?") + " to " +
                  (i->sigmaHigh ? calc::SixDigits(*i->sigmaHigh) : "no bound") + "\n";
    return report;
}

json::Value FitValue(const FittedDust& dust) {
    using json::Value;
    const calc::SizeAnalysis& a = dust.analysis;
    const calc::LogNormalFit& f = dust.fit;
    // Holds line numbers of the file, not shares, so a reader can find the points again.
    Value leftOut = Value::Array();
    for (const calc::SizePoint& p : a.leftOut) leftOut.Push(Value::Integer(p.line));
    const auto& i = f.intervals;
    // The members are the same for every fit: an interval that is missing gives null instead of
    // dropping its key. The medians are wrapped in std::optional because they are plain numbers
    // inside the optional intervals, whereas the sigmas are optional already.
    return Value::Object({{"median", Value::Number(f.median)},
                          {"sigma", Value::Number(f.sigma)},
                          {"r2", Value::Number(f.r2)},
                          {"max_deviation", Value::Number(f.maxDeviation)},
                          {"points_used", Value::Integer(static_cast<std::int64_t>(a.used.size()))},
                          {"points_left_out", Value::Integer(static_cast<std::int64_t>(a.leftOut.size()))},
                          {"left_out_lines", leftOut},
                          {"share_unit", Value::String(calc::ShareUnitName(a.unit))},
                          {"median_text", Value::String(f.medianText)},
                          {"sigma_text", Value::String(f.sigmaText)},
                          {"median_low", Value::Number(i ? std::optional(i->medianLow) : std::nullopt)},
                          {"median_high", Value::Number(i ? std::optional(i->medianHigh) : std::nullopt)},
                          {"sigma_low", Value::Number(i ? i->sigmaLow : std::nullopt)},
                          {"sigma_high", Value::Number(i ? i->sigmaHigh : std::nullopt)}});
}

json::Members TellFit(const FittedDust* dust, Format format, tabletext::Out& out) {
    // No dust is the ordinary case of a run without a fit; the empty list adds nothing to the
    // caller's document.
    if (!dust) return {};
    const std::string report = FitReport(*dust);
    if (format == Format::Table) out.Put(report + "\n");
    // Written with its length straight to stderr, not through out, which would put these lines
    // among the CSV rows.
    if (format == Format::Csv || format == Format::CsvDecimalComma)
        std::fwrite(report.data(), 1, report.size(), stderr);
    if (format != Format::Json) return {};
    return {{"fit", FitValue(*dust)}};
}

}  // namespace batch
