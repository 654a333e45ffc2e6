/*
 * Runs a Monte Carlo on the command line, either printing a CSV line for each sample or gathering
 * the samples into a tally and printing its summary. UncertaintySetupOf turns the options into the
 * setup both ways share. For a summary, ComputeMonteCarlo gets its samples from a SampleSource,
 * which may run them (RunInto) or read them back, so everything after the tally is the same for
 * both. UncertaintySummary then writes the plot and the report before the table or JSON on
 * standard output. Progress, warnings and errors share standard error, so a progress object is
 * ended before a failure is told.
 */
#include "batch/uncertaintycommand.h"

#include "batch/physicsoptions.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "batch/convergereport.h"
#include "batch/fitteddust.h"
#include "batch/offscreen.h"
#include "batch/output.h"
#include "batch/program.h"
#include "batch/trialtexts.h"
#include "batch/uncertaintyoutput.h"
#include "calc/result.h"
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
#include "tabletext/csv.h"
#include "calc/textbits.h"
#include "words/english.h"
#include "words/problems.h"

namespace batch {

namespace {

// The picture needs Qt's fonts: an application without a display, made
// only here.
exports::Saved SavePicture(const exports::UncertaintyPicture& picture, const std::string& file) {
    // The application object must live until the plot is saved, so it is held in a local although
    // nothing below names it.
    const auto app = OffscreenApplication();
    const QString path = QString::fromStdString(file);
    return exports::SaveUncertaintyPlot(picture, exports::PlotFormatOf(path), path);
}

// The sample's drawn inputs, for a message: "--kw 0.43, --field 97.2".
std::string Drawn(const design::UncertaintySetup& setup, const design::Sample& s) {
    // DrawnNames and the sample's texts run in the same order, so names[k] belongs to texts[k];
    // SampleHeader and ReadSamples rely on this too.
    std::string text;
    const std::vector<std::string> names = design::DrawnNames(setup);
    for (std::size_t k = 0; k < names.size(); ++k) text += (k ? ", --" : "--") + names[k] + " " + s.texts[k];
    return text;
}

// "3 of 100 samples did not complete ...; the first, sample 17 (--kw 0.43):
// ends with a fault: ..." on standard error.
void TellUnfinished(const design::UncertaintySetup& setup, std::uint64_t unfinished, const design::Sample& first) {
    // first must be an unfinished sample: a status other than Fault is told as a message page. Its
    // index counts from 0 over the whole run and is printed plus 1, while the number of samples is
    // that of this shard's range.
    std::fprintf(stderr, "esp-batch: %llu of %llu samples did not complete%s; the first, sample %llu (%s): %s %s\n",
                 static_cast<unsigned long long>(unfinished), static_cast<unsigned long long>(setup.last - setup.first),
                 setup.limit ? ", counted as not meeting the limit" : "",
                 static_cast<unsigned long long>(first.index + 1), Drawn(setup, first).c_str(),
                 first.trial.status == design::Status::Fault ? "ends with a fault:" : "ends on a message page:",
                 words::TrialError(first.trial).c_str());
}

// Converges on texts with a progress line; tells why on standard error
// when it cannot.
std::optional<design::ConvergeResult> ConvergeAt(const calc::InputTexts& texts, const calc::Engine& engine,
                                                 const Options& options, const std::string& where) {
    // The inner block destroys the progress object before a failure is written to the same stream.
    design::ConvergeResult c;
    {
        design::Progress progress(stderr);
        c = design::Converge(texts, options.convergeTolerance, engine,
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

}  // namespace

// Finds which drawn inputs would warn by drawing the samples of the range again, without running
// them. Each value is put into the base texts alone, so a warning belongs to that input and not to
// a combination of drawn values. The result has at most one line for each drawn name, however many
// samples warn.
std::vector<std::string> DrawnWarnings(const design::UncertaintySetup& setup) {
    const std::vector<std::string> names = design::DrawnNames(setup);
    std::vector<std::uint64_t> counts(names.size());
    std::vector<std::string> first(names.size());
    std::vector<std::optional<design::Column>> columns(names.size());
    // A name without an input box or study column leaves columns[k] empty and is passed over
    // below.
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
            // Counts samples, not warnings: one with two warnings adds 1. The text kept is the
            // first warning of the first such sample, so warnings in samples 4 and 9 of 100 give
            // "2 of 100" and sample 4's text.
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

namespace {

// Runs the samples of setup into the tally with a progress line.
void RunInto(const design::UncertaintySetup& setup, design::SampleTally& tally) {
    // Whatever an earlier call left in the tally is dropped, so it holds this setup's samples
    // alone.
    tally = {};
    const std::uint64_t count = setup.last - setup.first;
    design::Progress progress(stderr);
    design::RunSamples(
        setup, [&](design::Sample&& s) { tally.Add(s); },
        [&](std::uint64_t done) {
            progress.Show("esp-batch: " + std::to_string(done) + " of " + std::to_string(count) + " samples done");
        });
}

// "the nominal design", "sample 17": where a converge of the Monte Carlo was.
std::string Where(std::optional<std::uint64_t> sample) {
    // Tests whether there is an index, not its value: index 0 is "sample 1", and only an empty one
    // means the nominal design.
    return sample ? "sample " + std::to_string(*sample + 1) : "the nominal design";
}

// The samples at converged settings, with a progress line; what goes wrong
// is told on standard error, and the exit status to end with returned.
calc::Result<design::ConvergedMonteCarlo, ExitStatus> RunConverged(const Options& options,
                                                                   const design::UncertaintySetup& setup,
                                                                   calc::Workers& pool, const SampleSource& source) {
    // Made when there is something to show and dropped before the source runs, because a source
    // such as RunInto has its own progress line on the same stream. The callbacks make it again if
    // converging goes on afterwards.
    std::optional<design::Progress> progress;
    const std::uint64_t count = setup.last - setup.first;
    design::MonteCarloProgress told;
    told.converging = [&](std::optional<std::uint64_t> sample, int run, const design::ConvergeSettings& at) {
        if (!progress) progress.emplace(stderr);
        progress->Show("esp-batch: converging at " + Where(sample) + ", run " + std::to_string(run) + ": " +
                       words::SettingsTried(at));
    };
    told.samples = [&](std::uint64_t done) {
        if (!progress) progress.emplace(stderr);
        progress->Show("esp-batch: " + std::to_string(done) + " of " + std::to_string(count) + " samples done");
    };
    // The callback can only answer yes or no, so the source's exit status is carried out through
    // this variable and returned in the NoSamples case. A source that ends with a usage error thus
    // ends the command with that same status.
    int sourceStatus = kCompleted;
    const auto outcome = design::RunConverged(setup, options.convergeTolerance, pool, told, {},
                                              [&](const design::UncertaintySetup& at, design::SampleTally& tally) {
                                                  progress.reset();
                                                  sourceStatus = source(at, tally);
                                                  return sourceStatus == kCompleted;
                                              });
    progress.reset();
    if (outcome) return *outcome;
    const design::ConvergedMonteCarloProblem& p = outcome.problem();
    // Failing to converge, at the nominal design or a sample, and needing too many rows at the
    // extremes both end as kNotConverged; NoSamples prints nothing here and passes on the source's
    // status.
    switch (p.kind) {
    case design::ConvergedMonteCarloProblem::Kind::NotConverged:
        std::fprintf(stderr, "esp-batch: at %s: %s\n", Where(p.sample).c_str(), NotConvergedText(p.converge).c_str());
        return kNotConverged;
    case design::ConvergedMonteCarloProblem::Kind::ExtremesTooFine:
        std::fprintf(stderr,
                     "esp-batch: the samples with the lowest and highest totals need finer settings than "
                     "the samples ran at, and together with them more than 2^19 rows a run (%s)\n",
                     SettingsText(p.finest).c_str());
        return kNotConverged;
    case design::ConvergedMonteCarloProblem::Kind::NoSamples: return static_cast<ExitStatus>(sourceStatus);
    case design::ConvergedMonteCarloProblem::Kind::Stopped: break;
    }
    return kNotConverged;  // nothing here asks to stop
}

}  // namespace

// Gives the setup for this shard's samples, or nothing after telling why on standard error. With
// --vary fit, dust must not be null, as it is dereferenced without a test.
std::optional<design::UncertaintySetup> UncertaintySetupOf(const Options& options, const FittedDust* dust) {
    design::UncertaintySetup setup;
    setup.base = BaseTexts(options);
    setup.vary = options.vary;
    setup.model = options.model;
    if (options.varyFit) {
        // A line through two points fits them exactly and leaves no scatter to estimate an
        // uncertainty from, so line is empty there.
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
    // Without --inlet or --limit these stay empty, which later means no outlet and no verdict.
    if (options.inlet) setup.inlet = design::ReadPositive(*options.inlet);
    if (options.limit) setup.limit = design::ReadPositive(*options.limit);
    setup.seed = options.seed;
    setup.jobs = options.jobs;
    const std::uint64_t k = static_cast<std::uint64_t>(options.shard), n = static_cast<std::uint64_t>(options.shards);
    // Splits the samples as StudySetupOf splits lines, rounding down without a product that could
    // overflow: 8 samples in 3 shards give 0 to 2, 2 to 5 and 5 to 8, ends left out. The indices
    // stay those of the whole run, so a sample has the same number and draw in any shard.
    setup.first = options.samples / n * (k - 1) + options.samples % n * (k - 1) / n;
    setup.last = options.samples / n * k + options.samples % n * k / n;
    return setup;
}

// ReadSamples depends on this layout: it knows a header by the first name, "sample", takes all but
// four columns as drawn, and finds the last three by position. A column added here has to be added
// there and to the lines of UncertaintyCommand.
std::vector<std::string> SampleHeader(const design::UncertaintySetup& setup) {
    std::vector<std::string> header{"sample"};
    for (const std::string& name : design::DrawnNames(setup)) header.push_back(name);
    header.insert(header.end(), {"total", "outlet", "status"});
    return header;
}

int UncertaintyCommand(const Options& options, const FittedDust* dust, calc::Workers& pool) {
    // Any format but plain CSV goes to the summary.
    if (options.format != Format::Csv)
        return UncertaintySummary(options, dust, pool,
                                  [](const design::UncertaintySetup& setup, design::SampleTally& tally) {
                                      RunInto(setup, tally);
                                      return int(kCompleted);
                                  });

    // The samples as CSV, a line each as it completes: with --converge at
    // the settings converged at the nominal design, the same in every shard.
    std::optional<design::UncertaintySetup> setup = UncertaintySetupOf(options, dust);
    if (!setup) return kUsageError;
    // A copy of the texts as given: the warnings are judged on it and converging starts from it,
    // before setup->base takes the converged settings.
    const calc::InputTexts base = setup->base;
    PrintWarnings(words::English(design::InputWarnings(base, StudyColumns())));
    PrintWarnings(DrawnWarnings(*setup));
    Out out(stdout);
    TellFit(dust, options.format, out);
    if (options.converge) {
        const std::optional<design::ConvergeResult> c =
            ConvergeAt(base, calc::Engine{setup->model, pool}, options, "the nominal design");
        if (!c) return kNotConverged;
        setup->base = design::WithSettings(base, c->settings);
        std::fprintf(stderr,
                     "esp-batch: the samples run at the settings converged at the nominal design: %s, bound %s "
                     "(--summarize checks them at the samples with the lowest and highest totals)\n",
                     SettingsText(c->settings).c_str(), design::BoundText(c->bound).c_str());
    }
    // One header for all shards, so that their outputs joined in order make a single CSV that
    // ReadSamples accepts.
    if (options.shard == 1) out.Put(tabletext::CsvLine(SampleHeader(*setup)));
    const std::uint64_t count = setup->last - setup->first;
    std::uint64_t unfinished = 0;
    std::optional<design::Sample> firstUnfinished;
    {
        design::Progress progress(stderr);
        // Lines go out in the order in which RunSamples hands over the samples, and ReadSamples
        // takes only consecutive numbers, so this callback must neither skip nor reorder any.
        design::RunSamples(
            *setup,
            [&](design::Sample&& s) {
                if (!s.Completed()) {
                    ++unfinished;
                    // Copied, not moved, because the line below still needs the texts of s.
                    if (!firstUnfinished) firstUnfinished = s;
                }
                // A fault leaves no total; the total of a message page is
                // written as that of a completed run.
                std::vector<std::string> line{std::to_string(s.index + 1)};
                line.insert(line.end(), s.texts.begin(), s.texts.end());
                line.push_back(s.trial.total.empty() ? "" : calc::ShortestText(s.trial.etaTotal));
                // ReadSamples works the outlet out again and compares texts, so both sides must
                // write it with ShortestText.
                line.push_back(s.outlet ? calc::ShortestText(*s.outlet) : "");
                line.push_back(design::StatusName(s.trial.status));
                out.Put(tabletext::CsvLine(line));
            },
            [&](std::uint64_t done) {
                progress.Show("esp-batch: " + std::to_string(done) + " of " + std::to_string(count) + " samples done");
            });
    }
    // Told only after the block above has ended the progress line; firstUnfinished is set whenever
    // unfinished is not 0.
    if (unfinished) TellUnfinished(*setup, unfinished, *firstUnfinished);
    return Finish(out, unfinished ? kStudyIncomplete : kCompleted);
}

namespace {

// The Monte Carlo of the samples the source gives, with --converge checked at
// the extremes; what goes wrong is told on standard error as it happens, and
// the exit status to end with is returned in place of a result.
calc::Result<MonteCarloResult, ExitStatus> ComputeMonteCarlo(const Options& options, const FittedDust* dust,
                                                             calc::Workers& pool, const SampleSource& source) {
    std::optional<design::UncertaintySetup> found = UncertaintySetupOf(options, dust);
    if (!found) return kUsageError;
    MonteCarloResult r;
    r.setup = std::move(*found);
    // A reference into the result, so the converged setup assigned below also reaches the report
    // and the JSON through r.setup.
    design::UncertaintySetup& setup = r.setup;
    const calc::InputTexts base = setup.base;
    r.count = setup.last - setup.first;

    // Warnings are judged on the settings as given and printed before the samples run; r.warnings
    // keeps them for the report and the JSON.
    r.warnings = words::English(design::InputWarnings(base, StudyColumns()));
    for (std::string& w : DrawnWarnings(setup)) r.warnings.push_back(std::move(w));
    PrintWarnings(r.warnings);
    if (options.converge) {
        auto converged = RunConverged(options, setup, pool, source);
        if (!converged) return converged.problem();
        // The setup is replaced before Summarize, so that the nominal design is run at the same
        // settings as the tallied samples.
        setup = std::move(converged->setup);
        r.tally = std::move(converged->tally);
        r.converged = converged->converged;
    } else if (const int status = source(setup, r.tally); status != kCompleted) {
        return static_cast<ExitStatus>(status);
    }

    // The tally is asked only for the index of the first unfinished sample, so that sample is run
    // once more at the current setup to learn its drawn values and its error.
    if (r.tally.unfinished)
        TellUnfinished(setup, r.tally.unfinished, design::RunOneSample(setup, *r.tally.firstUnfinished, pool));
    r.summary = design::Summarize(setup, r.tally, pool);
    // The nominal design warns as a plain run of it would.
    const design::TrialResult& nominal = r.summary.nominal;
    // Needs both a total and a coverage. The warning is printed alone, through a span over the
    // last entry, because the earlier ones are already on standard error.
    if (r.summary.nominalTotal && nominal.coverage)
        if (auto tail = design::TailWarning(setup.model, setup.base, {*nominal.coverage, nominal.lastDiameter},
                                            *r.summary.nominalTotal)) {
            r.warnings.push_back("at the nominal design: " + words::English(*tail));
            PrintWarnings(std::span(&r.warnings.back(), 1));
        }
    r.nominalEmission = EmissionOf(options, r.summary.nominalTotal);
    const std::vector<design::Swing>& swings = r.summary.swings;
    // A fit that was drawn but has no entry among the swings was left out by Summarize; the reader
    // is told, since its row would otherwise just be absent.
    if (setup.fit &&
        std::none_of(swings.begin(), swings.end(), [](const design::Swing& s) { return s.name == "fit"; })) {
        r.warnings.push_back(
            "the fit is left out of the sensitivity: at its 5th or 95th percentile along the direction its line "
            "varies most, the slope is 0 or less, which gives no median and sigma");
        PrintWarnings(std::span(&r.warnings.back(), 1));
    }
    return r;
}

// The report of a Monte Carlo: its base facts, the summary's rows, the
// warnings, the picture and the nominal design's profile.
int WriteMonteCarloReport(const Options& options, const FittedDust* dust, const MonteCarloResult& r,
                          const exports::UncertaintyPicture& picture, calc::Workers& pool) {
    // r.setup.base already holds the converged settings if there are any, so the facts and the
    // profile match the samples. The profile is worked out here, and only when the nominal design
    // has a total.
    exports::ReportFacts facts = BaseFacts(options, r.setup.base, dust);
    facts.answer = MonteCarloRows(r);
    for (const std::string& w : r.warnings) facts.warnings << QString::fromStdString(w);
    facts.uncertainty = picture;
    if (r.summary.nominalTotal) facts.profile = design::ProfileOf(r.setup.base, calc::Engine{r.setup.model, pool});
    return WriteReport(options, facts);
}

}  // namespace

int UncertaintySummary(const Options& options, const FittedDust* dust, calc::Workers& pool,
                       const SampleSource& source) {
    const calc::Result<MonteCarloResult, ExitStatus> computed = ComputeMonteCarlo(options, dust, pool, source);
    if (!computed) return computed.problem();
    const MonteCarloResult& r = *computed;
    // Starts from the samples' outcome; a failed plot or report replaces it with kWriteFailed but
    // does not stop the rest, so the summary still reaches standard output.
    int status = r.tally.unfinished ? kStudyIncomplete : kCompleted;

    const exports::UncertaintyPicture picture = exports::PictureOf(r.setup, r.summary, EnglishPictureWords());
    // A Saved that holds something is a failure and carries the reason; an empty one means the
    // plot was written.
    if (options.plot)
        if (const exports::Saved saved = SavePicture(picture, *options.plot)) {
            std::fprintf(stderr, "esp-batch: could not write the plot to %s: %s\n", options.plot->c_str(),
                         saved->reason.toStdString().c_str());
            status = kWriteFailed;
        }
    // Any status but kCompleted from the report, whatever its cause, becomes kWriteFailed.
    if (options.report && WriteMonteCarloReport(options, dust, r, picture, pool) != kCompleted) status = kWriteFailed;

    // TellFit writes its lead text into a string and returns the fit's JSON members. The flush has
    // to come before text is read, or the string could lack what lead still buffers.
    std::string text;
    Out lead(&text);
    const json::Members fitJson = TellFit(dust, options.format, lead);
    lead.Flush();
    Out out(stdout);
    out.Put(text);
    if (options.format == Format::Table) {
        out.Put(MonteCarloText(r));
        return Finish(out, status);
    }
    // Formats other than Table end up here. The fit's members come first, and End closes the
    // document before Finish settles the output and the exit status.
    json::Document doc(out);
    doc.Add(fitJson);
    doc.Add("uncertainty", MonteCarloValue(r));
    doc.Add("warnings", WarningsValue(r.warnings));
    doc.Add("inputs", InputsValue(r.setup.base, r.setup.model));
    doc.End();
    return Finish(out, status);
}

}  // namespace batch
