#include "batch/fitteddust.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "batch/output.h"

namespace batch {

namespace {

// A size analysis has a few dozen lines; anything far larger is not one, and
// reading a device without end must not hang the program.
constexpr std::size_t kMaxFileBytes = 16u << 20;

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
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
        if (text.size() > kMaxFileBytes) {
            error = path + ": larger than 16 MiB, which no size analysis is";
            return std::nullopt;
        }
    }
    if (std::ferror(file.get())) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return text;
}

// The shortest text that reads back as the same double.
std::string FullPrecision(double value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::string LineList(const std::vector<calc::SizePoint>& points) {
    std::string list;
    for (const calc::SizePoint& p : points) list += (list.empty() ? "" : ", ") + std::to_string(p.line);
    return list;
}

}  // namespace

FitOutcome FitSizeAnalysisFile(const std::string& path) {
    FitOutcome outcome;
    const std::optional<std::string> text = ReadFile(path, outcome.error);
    if (!text) return outcome;
    try {
        FittedDust dust{path, calc::ReadSizeAnalysis(*text), {}};
        dust.fit = calc::FitLogNormal(dust.analysis);
        outcome.dust = std::move(dust);
    } catch (const calc::SizeAnalysisError& e) {
        outcome.error = path + ": " + e.what();
    }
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
    if (const auto& i = f.intervals)
        report += "95 % intervals: median " + calc::SixDigits(i->medianLow) + " to " + calc::SixDigits(i->medianHigh) +
                  " µm, sigma " + (i->sigmaLow ? calc::SixDigits(*i->sigmaLow) : "?") + " to " +
                  (i->sigmaHigh ? calc::SixDigits(*i->sigmaHigh) : "no bound") + "\n";
    return report;
}

std::string FitJsonMember(const FittedDust& dust) {
    const calc::SizeAnalysis& a = dust.analysis;
    const calc::LogNormalFit& f = dust.fit;
    std::string json = "\"fit\": {\"median\": " + FullPrecision(f.median) + ", \"sigma\": " + FullPrecision(f.sigma) +
                       ", \"r2\": " + FullPrecision(f.r2) + ", \"max_deviation\": " + FullPrecision(f.maxDeviation) +
                       ", \"points_used\": " + std::to_string(a.used.size()) +
                       ", \"points_left_out\": " + std::to_string(a.leftOut.size()) + ", \"left_out_lines\": [" +
                       LineList(a.leftOut) + "]" + ", \"share_unit\": " + JsonString(calc::ShareUnitName(a.unit)) +
                       ", \"median_text\": " + JsonString(f.medianText) +
                       ", \"sigma_text\": " + JsonString(f.sigmaText);
    const auto number = [](std::optional<double> v) { return v ? FullPrecision(*v) : std::string("null"); };
    const auto& i = f.intervals;
    json += ", \"median_low\": " + number(i ? std::optional(i->medianLow) : std::nullopt) +
            ", \"median_high\": " + number(i ? std::optional(i->medianHigh) : std::nullopt) +
            ", \"sigma_low\": " + number(i ? i->sigmaLow : std::nullopt) +
            ", \"sigma_high\": " + number(i ? i->sigmaHigh : std::nullopt) + "}";
    return json;
}

std::string TellFit(const FittedDust* dust, Format format, tabletext::Out& out) {
    if (!dust) return {};
    const std::string report = FitReport(*dust);
    if (format == Format::Table) out.Put(report + "\n");
    if (format == Format::Csv || format == Format::CsvDecimalComma)
        std::fwrite(report.data(), 1, report.size(), stderr);
    return format == Format::Json ? FitJsonMember(*dust) : std::string();
}

}  // namespace batch
