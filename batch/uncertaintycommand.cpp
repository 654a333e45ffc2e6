#include "batch/uncertaintycommand.h"

#include <QGuiApplication>

#include <cstdio>

#include "batch/fitteddust.h"
#include "batch/output.h"
#include "batch/program.h"
#include "batch/trialtexts.h"
#include "calc/lognormalfit.h"
#include "calc/workers.h"
#include "design/emission.h"
#include "design/progress.h"
#include "design/uncertainty.h"
#include "design/warnings.h"
#include "export/graphfile.h"
#include "export/uncertaintyplot.h"
#include "tabletext/csv.h"

namespace batch {

namespace {

std::string Six(double v) { return calc::SixDigits(v); }

std::string Number(const std::optional<double>& v) { return v ? design::ShortText(*v) : "null"; }

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string DistributionText(const design::Distribution& d) {
    using design::DistributionKind;
    const std::string a = design::ShortText(d.a), b = design::ShortText(d.b);
    switch (d.kind) {
    case DistributionKind::Uniform: return "uniform:" + a + ":" + b;
    case DistributionKind::Normal: return "normal:" + a + ":" + b;
    case DistributionKind::Triangular: return "triangular:" + a + ":" + b + ":" + design::ShortText(d.c);
    }
    return {};
}

void PutCsvLine(Out& out, const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        line += tabletext::CsvField(fields[i]);
    }
    out.Put(line + "\r\n");
}

std::string SpreadLine(const char* what, const std::optional<design::Spread>& s) {
    if (!s) return std::string(what) + ": no sample completed\n";
    return std::string(what) + ": mean " + Six(s->mean) + ", sd " + Six(s->sd) + ", 5 % " + Six(s->p5) + ", 50 % " +
           Six(s->p50) + ", 95 % " + Six(s->p95) + "\n";
}

std::string SpreadMember(const std::optional<design::Spread>& s) {
    if (!s) return "null";
    return "{\"mean\": " + design::ShortText(s->mean) + ", \"sd\": " + design::ShortText(s->sd) +
           ", \"p5\": " + design::ShortText(s->p5) + ", \"p50\": " + design::ShortText(s->p50) +
           ", \"p95\": " + design::ShortText(s->p95) + "}";
}

// The picture needs Qt's fonts: an application without a display, made
// only here.
std::string SavePicture(const exports::UncertaintyPicture& picture, const std::string& file) {
    KeepQtQuiet();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "esp-batch";
    static char* argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    const QString path = QString::fromStdString(file);
    return exports::SaveUncertaintyPlot(picture, exports::PlotFormatOf(path), path).toStdString();
}

// The sample's drawn inputs, for a message: "kw 0.43, field 97.2".
std::string Drawn(const design::UncertaintySetup& setup, const design::Sample& s) {
    std::string text;
    const std::vector<std::string> names = design::DrawnNames(setup);
    for (std::size_t k = 0; k < names.size(); ++k) text += (k ? ", --" : "--") + names[k] + " " + s.texts[k];
    return text;
}

}  // namespace

int UncertaintyCommand(const Options& options, const FittedDust* dust) {
    design::UncertaintySetup setup;
    setup.base = BaseTexts(options);
    setup.vary = options.vary;
    if (options.varyFit) {
        const std::optional<calc::LineUncertainty>& line = dust->fit.line;
        if (!line) {
            std::fprintf(stderr,
                         "esp-batch: --vary fit: %s fits a line through %zu points, which leaves no "
                         "uncertainty to draw from: it needs three or more\n",
                         dust->file.c_str(), dust->analysis.used.size());
            return kUsageError;
        }
        setup.fit =
            design::FitDrawOf(line->intercept, line->slope, line->varIntercept, line->varSlope, line->covariance);
    }
    if (options.inlet) setup.inlet = design::ReadPositive(*options.inlet);
    if (options.limit) setup.limit = design::ReadPositive(*options.limit);
    setup.seed = options.seed;
    setup.jobs = options.jobs;
    const std::uint64_t k = static_cast<std::uint64_t>(options.shard), n = static_cast<std::uint64_t>(options.shards);
    setup.first = options.samples / n * (k - 1) + options.samples % n * (k - 1) / n;
    setup.last = options.samples / n * k + options.samples % n * k / n;
    const std::uint64_t count = setup.last - setup.first;

    const std::vector<std::string> warnings = design::InputWarnings(setup.base, StudyColumns());
    PrintWarnings(warnings);
    Out out(stdout);
    TellFit(dust, options.format, out);  // JSON takes the member itself, below

    std::uint64_t unfinished = 0, meeting = 0, redraws = 0;
    std::optional<design::Sample> firstUnfinished;
    std::vector<double> totals, outlets;
    const bool csv = options.format == Format::Csv;
    if (csv && options.shard == 1) {
        std::vector<std::string> header{"sample"};
        for (const std::string& name : design::DrawnNames(setup)) header.push_back(name);
        header.insert(header.end(), {"total", "outlet", "status"});
        PutCsvLine(out, header);
    }
    {
        design::Progress progress(stderr);
        design::RunSamples(
            setup,
            [&](design::Sample&& s) {
                redraws += s.redraws;
                if (!s.Completed()) {
                    ++unfinished;
                    if (!firstUnfinished) firstUnfinished = s;
                }
                if (s.meets && *s.meets) ++meeting;
                if (csv) {
                    std::vector<std::string> line{std::to_string(s.index + 1)};
                    line.insert(line.end(), s.texts.begin(), s.texts.end());
                    line.push_back(Trimmed(s.trial.total));
                    line.push_back(s.outlet ? design::ShortText(*s.outlet) : "");
                    line.push_back(design::StatusName(s.trial.status));
                    PutCsvLine(out, line);
                    return;
                }
                if (!s.Completed()) return;
                if (const auto total = design::ShownTotal(s.trial)) totals.push_back(*total);
                if (s.outlet) outlets.push_back(*s.outlet);
            },
            [&](std::uint64_t done) {
                progress.Show("esp-batch: " + std::to_string(done) + " of " + std::to_string(count) + " samples done");
            });
    }
    if (unfinished) {
        std::fprintf(
            stderr, "esp-batch: %llu of %llu samples did not complete%s; the first, sample %llu (%s): %s %s\n",
            static_cast<unsigned long long>(unfinished), static_cast<unsigned long long>(count),
            setup.limit ? ", counted as not meeting the limit" : "",
            static_cast<unsigned long long>(firstUnfinished->index + 1), Drawn(setup, *firstUnfinished).c_str(),
            firstUnfinished->trial.status == design::Status::Fault ? "ends with a fault:" : "ends on a message page:",
            design::TrialError(firstUnfinished->trial).c_str());
    }
    int status = unfinished ? kStudyIncomplete : kCompleted;
    if (csv) return Finish(out, status);

    calc::Workers& pool = calc::SweepWorkers();
    const design::TrialResult nominal = design::RunTrial(setup.base, pool);
    const EmissionReport nominalEmission =
        EmissionOf(options, nominal.status == design::Status::Completed ? std::optional<double>(nominal.etaTotal) : std::nullopt);
    const std::vector<design::Swing> swings = design::Sensitivity(setup, pool);
    const std::optional<design::Spread> total = design::SpreadOf(totals);
    const std::optional<design::Spread> outlet = design::SpreadOf(outlets);
    const design::Interval interval = design::Wilson(meeting, count);
    const double probability = count ? static_cast<double>(meeting) / static_cast<double>(count) : 0;
    if (options.plot) {
        exports::UncertaintyPicture picture;
        picture.quantity = setup.inlet ? QStringLiteral("Outlet, mg/m³") : QStringLiteral("Total efficiency");
        picture.values = setup.inlet ? outlets : totals;
        picture.nominal = setup.inlet ? nominalEmission.outlet : design::ShownTotal(nominal);
        if (setup.inlet) picture.limit = setup.limit;
        picture.nominalTotal = design::ShownTotal(nominal);
        for (const design::Swing& s : swings) {
            const auto low = design::ShownTotal(s.low), high = design::ShownTotal(s.high);
            if (low && high) picture.bars.push_back({QString::fromStdString(s.name), *low, *high});
        }
        if (const std::string reason = SavePicture(picture, *options.plot); !reason.empty()) {
            std::fprintf(stderr, "esp-batch: could not write the plot to %s: %s\n", options.plot->c_str(),
                         reason.c_str());
            status = kWriteFailed;
        }
    }

    if (options.format == Format::Table) {
        std::string text = "Monte Carlo of " + std::to_string(count) + " samples, seed " + std::to_string(setup.seed) +
                           ": " + std::to_string(count - unfinished) + " completed";
        if (unfinished) text += ", " + std::to_string(unfinished) + " not (a fault or a message page)";
        text += "; " + std::to_string(redraws) + " normal draws at or below 0 drawn again\n";
        text += "Varied:";
        for (std::size_t i = 0; i < setup.vary.size(); ++i)
            text += (i ? ", " : " ") + setup.vary[i].name + " " + DistributionText(setup.vary[i].distribution);
        if (setup.fit) text += std::string(setup.vary.empty() ? " " : ", ") + "median and sigma from the fit";
        text += "\nNominal total efficiency: " + Trimmed(nominal.total) + "\n";
        text += SpreadLine("Total efficiency", total);
        if (setup.inlet) {
            if (nominalEmission.outlet) text += "Nominal outlet: " + Six(*nominalEmission.outlet) + " mg/m³\n";
            text += SpreadLine("Outlet, mg/m³", outlet);
        }
        if (setup.limit)
            text += "Meets the limit " + Six(*setup.limit) + " mg/m³: probability " + Six(probability) +
                    ", 95 % interval " + Six(interval.low) + " to " + Six(interval.high) + " (Wilson)\n";
        text += "Sensitivity of the total, each input alone at its 5th and 95th percentile, largest swing first:\n";
        for (const design::Swing& s : swings) {
            const auto shown = [](const design::TrialResult& r) {
                return r.status == design::Status::Completed ? Trimmed(r.total)
                                                             : std::string(design::StatusName(r.status));
            };
            text += "  " + s.name + " " + s.lowText + " to " + s.highText + ": total " + shown(s.low) + " to " +
                    shown(s.high) + ", swing " + Six(s.swing) + "\n";
        }
        out.Put(text);
        return Finish(out, status);
    }

    std::string json = "{\n";
    if (dust) json += "  " + FitJsonMember(*dust) + ",\n";
    json += "  \"uncertainty\": {\"samples\": " + std::to_string(count) + ", \"seed\": " + std::to_string(setup.seed) +
            ", \"redraws\": " + std::to_string(redraws) + ", \"completed\": " + std::to_string(count - unfinished) +
            ", \"not_completed\": " + std::to_string(unfinished) + ", \"varied\": [";
    for (std::size_t i = 0; i < setup.vary.size(); ++i)
        json += (i ? ", " : "") + std::string("{\"name\": ") + JsonString(setup.vary[i].name) +
                ", \"distribution\": " + JsonString(DistributionText(setup.vary[i].distribution)) + "}";
    if (setup.fit)
        json += std::string(setup.vary.empty() ? "" : ", ") +
                "{\"name\": \"fit\", \"distribution\": \"joint normal of the fitted line\"}";
    json += "], \"nominal_total\": " + Number(design::ShownTotal(nominal)) + ", \"total\": " + SpreadMember(total) +
            ", \"nominal_outlet\": " + Number(nominalEmission.outlet) +
            ", \"outlet\": " + (setup.inlet ? SpreadMember(outlet) : "null") + ", \"limit\": " + Number(setup.limit);
    if (setup.limit)
        json += ", \"meets_probability\": " + design::ShortText(probability) + ", \"meets_interval\": [" +
                design::ShortText(interval.low) + ", " + design::ShortText(interval.high) + "]";
    else
        json += ", \"meets_probability\": null, \"meets_interval\": null";
    json += ", \"sensitivity\": [";
    for (std::size_t i = 0; i < swings.size(); ++i) {
        const design::Swing& s = swings[i];
        json += (i ? ", " : "") + std::string("{\"name\": ") + JsonString(s.name) + ", \"low_value\": " + s.lowText +
                ", \"high_value\": " + s.highText + ", \"total_low\": " + Number(design::ShownTotal(s.low)) +
                ", \"total_high\": " + Number(design::ShownTotal(s.high)) +
                ", \"swing\": " + design::ShortText(s.swing) + "}";
    }
    json += "]},\n  " + WarningsMember(warnings) + ",\n  " + InputsMember(setup.base) + "\n}\n";
    out.Put(json);
    return Finish(out, status);
}

}  // namespace batch
