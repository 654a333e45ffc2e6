#include "batch/uncertaintycommand.h"

#include "batch/physicsoptions.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>

#include "batch/convergereport.h"
#include "batch/fitteddust.h"
#include "batch/offscreen.h"
#include "batch/output.h"
#include "batch/program.h"
#include "batch/trialtexts.h"
#include "calc/lognormalfit.h"
#include "calc/numtext.h"
#include "calc/workers.h"
#include "design/converge.h"
#include "design/emission.h"
#include "design/progress.h"
#include "design/uncertainty.h"
#include "design/warnings.h"
#include "export/graphfile.h"
#include "export/uncertaintypicture.h"
#include "export/uncertaintyplot.h"
#include "batch/reportfile.h"
#include "words/russian.h"
#include "tabletext/csv.h"
#include "calc/textbits.h"
#include "words/english.h"
#include "words/problems.h"

namespace batch {

namespace {

// Every number the Monte Carlo prints is the shortest text that reads back
// as its value, or a statistic of the samples to 6 significant digits.
std::string StatisticText(double v) { return design::StatisticText(v); }
json::Value Statistic(double v) { return json::Value::NumberText(design::StatisticText(v)); }

std::string SpreadLine(const char* what, const std::optional<design::Spread>& s) {
    if (!s) return std::string(what) + ": no sample completed\n";
    return std::string(what) + ": mean " + StatisticText(s->mean) + ", sd " + StatisticText(s->sd) + ", 5 % " +
           StatisticText(s->p5) + ", 50 % " + StatisticText(s->p50) + ", 95 % " + StatisticText(s->p95) + "\n";
}

json::Value SpreadValue(const std::optional<design::Spread>& s) {
    using json::Value;
    if (!s) return Value();
    return Value::Object({{"mean", Statistic(s->mean)},
                          {"sd", Statistic(s->sd)},
                          {"p5", Statistic(s->p5)},
                          {"p50", Statistic(s->p50)},
                          {"p95", Statistic(s->p95)}});
}

// The picture needs Qt's fonts: an application without a display, made
// only here.
exports::Saved SavePicture(const exports::UncertaintyPicture& picture, const std::string& file) {
    const auto app = OffscreenApplication();
    const QString path = QString::fromStdString(file);
    return exports::SaveUncertaintyPlot(picture, exports::PlotFormatOf(path), path);
}

// The sample's drawn inputs, for a message: "--kw 0.43, --field 97.2".
std::string Drawn(const design::UncertaintySetup& setup, const design::Sample& s) {
    std::string text;
    const std::vector<std::string> names = design::DrawnNames(setup);
    for (std::size_t k = 0; k < names.size(); ++k) text += (k ? ", --" : "--") + names[k] + " " + s.texts[k];
    return text;
}

std::optional<double> FullTotal(const design::TrialResult& r) {
    if (r.status != design::Status::Completed) return std::nullopt;
    return r.etaTotal;
}

std::string SettingsText(const design::ConvergeSettings& s) {
    return "--max-diameter " + s.maxDiameter + " --step " + s.step + " --tolerance " + s.tolerance;
}

// Converges on texts with a progress line; tells why on standard error
// when it cannot.
std::optional<design::ConvergeResult> ConvergeAt(const calc::InputTexts& texts, const Options& options,
                                                 const std::string& where) {
    design::ConvergeResult c;
    {
        design::Progress progress(stderr);
        c = design::Converge(texts, options.convergeTolerance, calc::SweepWorkers(),
                             [&](int run, const design::ConvergeSettings& at) {
                                 progress.Show("esp-batch: converging at " + where + ", run " + std::to_string(run) +
                                               ": " + words::SettingsTried(at));
                             });
    }
    if (!c.ok) {
        std::fprintf(stderr, "esp-batch: at %s: %s\n", where.c_str(), NotConvergedText(c).c_str());
        return std::nullopt;
    }
    return c;
}

// In each of dmax, the step and the integral tolerance, the finer of the two.
design::ConvergeSettings Finest(const design::ConvergeSettings& a, const design::ConvergeSettings& b) {
    const auto value = [](const std::string& text) { return calc::ParseReal(text); };
    return {value(b.maxDiameter) > value(a.maxDiameter) ? b.maxDiameter : a.maxDiameter,
            value(b.step) < value(a.step) ? b.step : a.step,
            value(b.tolerance) < value(a.tolerance) ? b.tolerance : a.tolerance};
}

// The settings of the samples and what they were checked at.
struct ConvergedSamples {
    design::ConvergeSettings settings;
    double nominalBound = 0;
    std::optional<double> extremesBound;           // none when no sample completed
    std::optional<std::uint64_t> lowest, highest;  // the samples checked
    int reruns = 0;                                // times the samples ran again at finer settings
    double Bound() const { return std::max(nominalBound, extremesBound.value_or(0)); }
};

// "Converged: --max-diameter 512 --step 0.125 --tolerance 10, bound 1.1e-06
// at the nominal design, 2.3e-06 at the extremes (samples 17 and 803, the
// lowest and highest totals)" and a line end.
std::string ConvergedLine(const ConvergedSamples& c) {
    std::string line = "Converged: " + SettingsText(c.settings) + ", bound " + design::BoundText(c.nominalBound) +
                       " at the nominal design, ";
    if (c.extremesBound)
        line += design::BoundText(*c.extremesBound) + " at the extremes (samples " + std::to_string(*c.lowest + 1) +
                " and " + std::to_string(*c.highest + 1) + ", the lowest and highest totals";
    else
        line += "none at the extremes (no sample completed";
    if (c.reruns) line += "; the samples ran again at these settings, finer than the nominal design's";
    return line + ")\n";
}

json::Value ConvergedSamplesValue(const ConvergedSamples& c) {
    using json::Value;
    const auto sample = [](const std::optional<std::uint64_t>& i) {
        return i ? Value::Integer(static_cast<std::int64_t>(*i + 1)) : Value();
    };
    return Value::Object({{"max_diameter", Value::String(c.settings.maxDiameter)},
                          {"step", Value::String(c.settings.step)},
                          {"tolerance", Value::String(c.settings.tolerance)},
                          {"bound", Value::Number(c.Bound())},
                          {"nominal_bound", Value::Number(c.nominalBound)},
                          {"extremes_bound", Value::Number(c.extremesBound)},
                          {"lowest_sample", sample(c.lowest)},
                          {"highest_sample", sample(c.highest)},
                          {"reruns", Value::Integer(static_cast<std::int64_t>(c.reruns))}});
}

// The warnings of the drawn values, one a drawn input: how many samples drew
// a value of it that the window reads otherwise than written or that lies
// outside its physical range, with the first such sample's warning.
std::vector<std::string> DrawnWarnings(const design::UncertaintySetup& setup) {
    const std::vector<std::string> names = design::DrawnNames(setup);
    std::vector<std::uint64_t> counts(names.size());
    std::vector<std::string> first(names.size());
    std::vector<std::optional<design::Column>> columns(names.size());
    for (std::size_t k = 0; k < names.size(); ++k)
        if (const std::optional<calc::Input> box = design::VaryBox(names[k]))
            for (const design::Column& c : StudyColumns())
                if (c.box == *box) columns[k] = c;
    for (std::uint64_t i = setup.first; i < setup.last; ++i) {
        const design::Sample s = design::DrawSample(setup, i);
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (!columns[k]) continue;
            calc::InputTexts texts = setup.base;
            calc::Text(texts, columns[k]->box) = s.texts[k];
            const std::vector<std::string> w = words::English(design::InputWarnings(texts, std::span(&*columns[k], 1)));
            if (w.empty()) continue;
            if (!counts[k]++) first[k] = w.front();
        }
    }
    std::vector<std::string> warnings;
    for (std::size_t k = 0; k < names.size(); ++k)
        if (counts[k])
            warnings.push_back(names[k] + " drawn with a warning in " + std::to_string(counts[k]) + " of " +
                               std::to_string(setup.last - setup.first) + " samples, the first: " + first[k]);
    return warnings;
}

// Runs the samples of setup into the tally with a progress line.
void RunInto(const design::UncertaintySetup& setup, design::SampleTally& tally) {
    tally = {};
    const std::uint64_t count = setup.last - setup.first;
    design::Progress progress(stderr);
    design::RunSamples(
        setup, [&](design::Sample&& s) { tally.Add(s); },
        [&](std::uint64_t done) {
            progress.Show("esp-batch: " + std::to_string(done) + " of " + std::to_string(count) + " samples done");
        });
}

// The settings converged at the nominal design are checked at the samples
// with the lowest and the highest full totals: each converges on its own
// texts, and the samples run at the finest of the settings in each of dmax,
// the step and the tolerance (so at least as fine as every check asks).
// When that is finer than what they ran at, they run again, and the
// extremes, which may now be other samples, are checked again. A bound
// measured at coarser settings holds at finer ones: the tail falls as dmax
// grows, and the step's and the integration's errors fall as they shrink.
// Each bound told is the one its design converged to.
int CheckAtTheExtremes(const Options& options, const calc::InputTexts& base, design::UncertaintySetup& setup,
                       design::SampleTally& tally, ConvergedSamples& converged) {
    std::map<std::uint64_t, design::ConvergeResult> checked;
    for (int round = 0;; ++round) {
        converged.lowest = tally.lowest;
        converged.highest = tally.highest;
        converged.extremesBound.reset();
        if (!tally.lowest) return kCompleted;
        design::ConvergeSettings finest = converged.settings;
        for (const std::uint64_t i : {*tally.lowest, *tally.highest}) {
            if (!checked.count(i)) {
                design::UncertaintySetup user = setup;
                user.base = base;
                std::optional<double> inlet;
                std::optional<calc::PhysicsChoice> physics;
                const calc::InputTexts texts = design::SampleTexts(user, design::DrawSample(user, i), inlet, physics);
                // A sample that drew an input of the physics converges on its own.
                std::optional<calc::PhysicsScope> scope;
                if (physics) scope.emplace(&*physics);
                const std::optional<design::ConvergeResult> c =
                    ConvergeAt(texts, options, "sample " + std::to_string(i + 1));
                if (!c) return kNotConverged;
                checked.emplace(i, *c);
            }
            const design::ConvergeResult& c = checked.at(i);
            converged.extremesBound = std::max(converged.extremesBound.value_or(0), c.bound);
            finest = Finest(finest, c.settings);
        }
        if (finest == converged.settings) return kCompleted;
        if (calc::ParseReal(finest.maxDiameter) / calc::ParseReal(finest.step) > (1 << 19) || round == 4) {
            std::fprintf(stderr,
                         "esp-batch: the samples with the lowest and highest totals need finer settings than "
                         "the samples ran at, and together with them more than 2^19 rows a run (%s)\n",
                         SettingsText(finest).c_str());
            return kNotConverged;
        }
        converged.settings = finest;
        ++converged.reruns;
        setup.base = design::WithSettings(base, finest);
        RunInto(setup, tally);
    }
}

}  // namespace

std::optional<design::UncertaintySetup> UncertaintySetupOf(const Options& options, const FittedDust* dust) {
    design::UncertaintySetup setup;
    setup.base = BaseTexts(options);
    setup.vary = options.vary;
    setup.physics = options.physics;
    setup.putPhysics = PutPhysics;
    if (options.varyFit) {
        const std::optional<calc::LineUncertainty>& line = dust->fit.line;
        if (!line) {
            std::fprintf(stderr,
                         "esp-batch: --vary fit: %s fits a line through %zu points, which leaves no "
                         "uncertainty to draw from: it needs three or more\n",
                         dust->file.c_str(), dust->analysis.used.size());
            return std::nullopt;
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
    return setup;
}

std::vector<std::string> SampleHeader(const design::UncertaintySetup& setup) {
    std::vector<std::string> header{"sample"};
    for (const std::string& name : design::DrawnNames(setup)) header.push_back(name);
    header.insert(header.end(), {"total", "outlet", "status"});
    return header;
}

int UncertaintyCommand(const Options& options, const FittedDust* dust) {
    if (options.format != Format::Csv)
        return UncertaintySummary(options, dust, [](const design::UncertaintySetup& setup, design::SampleTally& tally) {
            RunInto(setup, tally);
            return int(kCompleted);
        });

    // The samples as CSV, a line each as it completes: with --converge at
    // the settings converged at the nominal design, the same in every shard.
    std::optional<design::UncertaintySetup> setup = UncertaintySetupOf(options, dust);
    if (!setup) return kUsageError;
    const calc::InputTexts base = setup->base;
    PrintWarnings(words::English(design::InputWarnings(base, StudyColumns())));
    PrintWarnings(DrawnWarnings(*setup));
    Out out(stdout);
    TellFit(dust, options.format, out);
    if (options.converge) {
        const std::optional<design::ConvergeResult> c = ConvergeAt(base, options, "the nominal design");
        if (!c) return kNotConverged;
        setup->base = design::WithSettings(base, c->settings);
        std::fprintf(stderr,
                     "esp-batch: the samples run at the settings converged at the nominal design: %s, bound %s "
                     "(--summarize checks them at the samples with the lowest and highest totals)\n",
                     SettingsText(c->settings).c_str(), design::BoundText(c->bound).c_str());
    }
    if (options.shard == 1) out.Put(tabletext::CsvLine(SampleHeader(*setup)));
    const std::uint64_t count = setup->last - setup->first;
    std::uint64_t unfinished = 0;
    std::optional<design::Sample> firstUnfinished;
    {
        design::Progress progress(stderr);
        design::RunSamples(
            *setup,
            [&](design::Sample&& s) {
                if (!s.Completed()) {
                    ++unfinished;
                    if (!firstUnfinished) firstUnfinished = s;
                }
                // A fault leaves no total; the total of a message page is
                // written as that of a completed run.
                std::vector<std::string> line{std::to_string(s.index + 1)};
                line.insert(line.end(), s.texts.begin(), s.texts.end());
                line.push_back(s.trial.total.empty() ? "" : calc::ShortestText(s.trial.etaTotal));
                line.push_back(s.outlet ? calc::ShortestText(*s.outlet) : "");
                line.push_back(design::StatusName(s.trial.status));
                out.Put(tabletext::CsvLine(line));
            },
            [&](std::uint64_t done) {
                progress.Show("esp-batch: " + std::to_string(done) + " of " + std::to_string(count) + " samples done");
            });
    }
    if (unfinished)
        std::fprintf(
            stderr, "esp-batch: %llu of %llu samples did not complete%s; the first, sample %llu (%s): %s %s\n",
            static_cast<unsigned long long>(unfinished), static_cast<unsigned long long>(count),
            setup->limit ? ", counted as not meeting the limit" : "",
            static_cast<unsigned long long>(firstUnfinished->index + 1), Drawn(*setup, *firstUnfinished).c_str(),
            firstUnfinished->trial.status == design::Status::Fault ? "ends with a fault:" : "ends on a message page:",
            words::TrialError(firstUnfinished->trial).c_str());
    return Finish(out, unfinished ? kStudyIncomplete : kCompleted);
}

// The words of the picture of --plot and of the report, each input named by
// its box's symbol in the window.
static exports::UncertaintyWords EnglishPictureWords() {
    exports::UncertaintyWords w;
    w.outlet = QStringLiteral("Outlet, mg/m³");
    w.total = QStringLiteral("Total efficiency");
    w.count = QStringLiteral("Samples");
    w.nominal = QStringLiteral("nominal");
    w.limit = QStringLiteral("limit");
    w.barsTitle = QStringLiteral(", each input alone at its 5th and 95th percentile");
    w.meets = [](const QString& probability, const QString& low, const QString& high) {
        return QStringLiteral("Meets the limit: probability %1 (95 % interval %2 to %3)").arg(probability, low, high);
    };
    w.input = [](std::string_view name) {
        if (name == "fit") return QStringLiteral("dmed, sigma");
        if (const std::optional<calc::Input> box = design::VaryBox(name))
            return QString::fromStdString(words::Symbol(*box));
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    };
    return w;
}

int UncertaintySummary(const Options& options, const FittedDust* dust, const SampleSource& source) {
    std::optional<design::UncertaintySetup> found = UncertaintySetupOf(options, dust);
    if (!found) return kUsageError;
    design::UncertaintySetup& setup = *found;
    const calc::InputTexts base = setup.base;
    const std::uint64_t count = setup.last - setup.first;

    std::vector<std::string> warnings = words::English(design::InputWarnings(base, StudyColumns()));
    for (std::string& w : DrawnWarnings(setup)) warnings.push_back(std::move(w));
    PrintWarnings(warnings);
    std::optional<ConvergedSamples> converged;
    if (options.converge) {
        const std::optional<design::ConvergeResult> c = ConvergeAt(base, options, "the nominal design");
        if (!c) return kNotConverged;
        converged = ConvergedSamples{};
        converged->settings = c->settings;
        converged->nominalBound = c->bound;
        setup.base = design::WithSettings(base, c->settings);
    }
    design::SampleTally tally;
    if (const int status = source(setup, tally); status != kCompleted) return status;
    if (converged)
        if (const int status = CheckAtTheExtremes(options, base, setup, tally, *converged); status != kCompleted)
            return status;

    calc::Workers& pool = calc::SweepWorkers();
    if (tally.unfinished) {
        const design::Sample first = design::RunOneSample(setup, *tally.firstUnfinished, pool);
        std::fprintf(stderr, "esp-batch: %llu of %llu samples did not complete%s; the first, sample %llu (%s): %s %s\n",
                     static_cast<unsigned long long>(tally.unfinished), static_cast<unsigned long long>(count),
                     setup.limit ? ", counted as not meeting the limit" : "",
                     static_cast<unsigned long long>(first.index + 1), Drawn(setup, first).c_str(),
                     first.trial.status == design::Status::Fault ? "ends with a fault:" : "ends on a message page:",
                     words::TrialError(first.trial).c_str());
    }
    int status = tally.unfinished ? kStudyIncomplete : kCompleted;

    // The summary is computed first, then told in the format asked for.
    const design::UncertaintySummary summary = design::Summarize(setup, tally, pool);
    const design::TrialResult& nominal = summary.nominal;
    const std::optional<double> nominalTotal = summary.nominalTotal;
    // The nominal design warns as a plain run of it would.
    if (nominalTotal && nominal.coverage)
        if (auto tail = design::TailWarning(setup.base, {*nominal.coverage, nominal.lastDiameter}, *nominalTotal)) {
            warnings.push_back("at the nominal design: " + words::English(*tail));
            PrintWarnings(std::span(&warnings.back(), 1));
        }
    const EmissionReport nominalEmission = EmissionOf(options, nominalTotal);
    const std::vector<design::Swing>& swings = summary.swings;
    if (setup.fit &&
        std::none_of(swings.begin(), swings.end(), [](const design::Swing& s) { return s.name == "fit"; })) {
        warnings.push_back(
            "the fit is left out of the sensitivity: at its 5th or 95th percentile along the direction its line "
            "varies most, the slope is 0 or less, which gives no median and sigma");
        PrintWarnings(std::span(&warnings.back(), 1));
    }
    const std::optional<design::Spread>& total = summary.total;
    const std::optional<design::Spread>& outlet = summary.outlet;
    const design::Interval interval = summary.interval;
    const double probability = summary.probability;
    const exports::UncertaintyPicture picture = exports::PictureOf(setup, summary, EnglishPictureWords());
    if (options.plot) {
        if (const exports::Saved saved = SavePicture(picture, *options.plot)) {
            std::fprintf(stderr, "esp-batch: could not write the plot to %s: %s\n", options.plot->c_str(),
                         saved->reason.toStdString().c_str());
            status = kWriteFailed;
        }
    }
    if (options.report) {
        exports::ReportFacts facts = BaseFacts(options, setup.base, dust);
        const auto row = [&](const char* label, const std::string& value) {
            facts.answer.emplace_back(QString::fromUtf8(label), QString::fromStdString(value));
        };
        row("Monte Carlo", std::to_string(count) + " samples, seed " + std::to_string(setup.seed) + ", " +
                               std::to_string(count - tally.unfinished) + " completed");
        std::string varied;
        for (const design::VaryInput& v : setup.vary)
            varied += (varied.empty() ? "" : ", ") + v.name + " " + design::DistributionText(v.distribution);
        if (setup.fit) varied += std::string(varied.empty() ? "" : ", ") + "median and sigma from the fit";
        row("Varied", varied);
        if (nominalTotal) {
            row("Nominal total efficiency, as Eeta shows it", std::string(calc::TrimBlanks(nominal.total)));
            row("Nominal total efficiency, in full", calc::ShortestText(*nominalTotal));
        }
        const auto spread = [](const std::optional<design::Spread>& sp) {
            return sp ? "mean " + StatisticText(sp->mean) + ", sd " + StatisticText(sp->sd) + ", 5 % " +
                            StatisticText(sp->p5) + ", 50 % " + StatisticText(sp->p50) + ", 95 % " +
                            StatisticText(sp->p95)
                      : std::string("no sample completed");
        };
        row("Total efficiency of the samples", spread(total));
        if (setup.inlet) {
            if (nominalEmission.outlet)
                row("Nominal outlet, mg/m³", setup.limit ? design::OutletText(*nominalEmission.outlet, *setup.limit)
                                                         : StatisticText(*nominalEmission.outlet));
            row("Outlet of the samples, mg/m³", spread(outlet));
        }
        if (setup.limit)
            row("Probability of meeting the limit", StatisticText(probability) + ", 95 % interval " +
                                                        StatisticText(interval.low) + " to " +
                                                        StatisticText(interval.high) + " (Wilson)");
        for (const std::string& w : warnings) facts.warnings << QString::fromStdString(w);
        facts.uncertainty = picture;
        if (nominalTotal) facts.profile = design::ProfileOf(setup.base, pool);
        if (WriteReport(options, facts) != kCompleted) status = kWriteFailed;
    }

    std::string text;
    Out lead(&text);
    const json::Members fitJson = TellFit(dust, options.format, lead);
    lead.Flush();
    Out out(stdout);
    out.Put(text);
    if (options.format == Format::Table) {
        std::string t = "Monte Carlo of " + std::to_string(count) + " samples, seed " + std::to_string(setup.seed) +
                        ": " + std::to_string(count - tally.unfinished) + " completed";
        if (tally.unfinished) t += ", " + std::to_string(tally.unfinished) + " not (a fault or a message page)";
        t += "; " + std::to_string(tally.redraws) + " normal draws at or below 0 drawn again\n";
        t += "Varied:";
        for (std::size_t i = 0; i < setup.vary.size(); ++i)
            t += (i ? ", " : " ") + setup.vary[i].name + " " + design::DistributionText(setup.vary[i].distribution);
        if (setup.fit) t += std::string(setup.vary.empty() ? " " : ", ") + "median and sigma from the fit";
        t += "\nNominal total efficiency: " +
             (nominalTotal ? StatisticText(*nominalTotal) : std::string(design::StatusName(nominal.status))) + "\n";
        t += SpreadLine("Total efficiency", total);
        if (converged) t += ConvergedLine(*converged);
        if (setup.inlet) {
            if (nominalEmission.outlet)
                t += "Nominal outlet: " +
                     (setup.limit ? design::OutletText(*nominalEmission.outlet, *setup.limit)
                                  : StatisticText(*nominalEmission.outlet)) +
                     " mg/m³\n";
            t += SpreadLine("Outlet, mg/m³", outlet);
        }
        if (setup.limit)
            t += "Meets the limit " + calc::ShortestText(*setup.limit) + " mg/m³: probability " +
                 StatisticText(probability) + ", 95 % interval " + StatisticText(interval.low) + " to " +
                 StatisticText(interval.high) + " (Wilson)\n";
        t += "Sensitivity of the total, each input alone at its 5th and 95th percentile, largest swing first:\n";
        for (const design::Swing& s : swings) {
            const auto shown = [](const design::TrialResult& r) {
                return r.status == design::Status::Completed ? StatisticText(r.etaTotal)
                                                             : std::string(design::StatusName(r.status));
            };
            const auto values = [&](const design::SwingEnd& e) {
                if (s.names.size() == 1) return e.texts[0];
                std::string v;
                for (std::size_t k = 0; k < s.names.size(); ++k) v += (k ? ", " : "") + s.names[k] + " " + e.texts[k];
                return v;
            };
            t += "  " + s.name + " " + values(s.low) + " to " + values(s.high) + ": total " + shown(s.low.trial) +
                 " to " + shown(s.high.trial) + ", swing " + StatisticText(s.swing) + "\n";
        }
        out.Put(t);
        return Finish(out, status);
    }

    using json::Value;
    Value varied = Value::Array();
    for (const design::VaryInput& v : setup.vary)
        varied.Push(Value::Object({{"name", Value::String(v.name)},
                                   {"distribution", Value::String(design::DistributionText(v.distribution))}}));
    if (setup.fit)
        varied.Push(Value::Object(
            {{"name", Value::String("fit")}, {"distribution", Value::String("joint normal of the fitted line")}}));
    Value u = Value::Object({{"samples", Value::Integer(static_cast<std::int64_t>(count))},
                             {"seed", Value::NumberText(std::to_string(setup.seed))},
                             {"redraws", Value::Integer(static_cast<std::int64_t>(tally.redraws))},
                             {"completed", Value::Integer(static_cast<std::int64_t>(count - tally.unfinished))},
                             {"not_completed", Value::Integer(static_cast<std::int64_t>(tally.unfinished))},
                             {"varied", varied},
                             {"nominal_total", Value::Number(nominalTotal)},
                             {"total", SpreadValue(total)},
                             {"converged", converged ? ConvergedSamplesValue(*converged) : Value()},
                             {"nominal_outlet", Value::Number(nominalEmission.outlet)},
                             {"outlet", setup.inlet ? SpreadValue(outlet) : Value()},
                             {"limit", Value::Number(setup.limit)}});
    if (setup.limit) {
        u.Add("meets_count", Value::Integer(static_cast<std::int64_t>(tally.meeting)));
        u.Add("meets_probability", Statistic(probability));
        u.Add("meets_interval", Value::Array({Statistic(interval.low), Statistic(interval.high)}));
    } else {
        u.Add("meets_count", Value());
        u.Add("meets_probability", Value());
        u.Add("meets_interval", Value());
    }
    Value sensitivity = Value::Array();
    for (const design::Swing& s : swings) {
        const auto value = [&](const design::SwingEnd& e) {
            if (s.names.size() == 1) return Value::NumberText(e.texts[0]);
            Value v = Value::Object();
            for (std::size_t k = 0; k < s.names.size(); ++k) v.Add(s.names[k], Value::NumberText(e.texts[k]));
            return v;
        };
        sensitivity.Push(Value::Object({{"name", Value::String(s.name)},
                                        {"low_value", value(s.low)},
                                        {"high_value", value(s.high)},
                                        {"total_low", Value::Number(FullTotal(s.low.trial))},
                                        {"total_high", Value::Number(FullTotal(s.high.trial))},
                                        {"swing", Statistic(s.swing)}}));
    }
    u.Add("sensitivity", sensitivity);
    json::Document doc(out);
    doc.Add(fitJson);
    doc.Add("uncertainty", u);
    doc.Add("warnings", WarningsValue(warnings));
    doc.Add("inputs", InputsValue(setup.base));
    doc.End();
    return Finish(out, status);
}

}  // namespace batch
