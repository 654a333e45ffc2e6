/*
 * Takes the program from its arguments to its exit status. RunProgram parses, answers help and
 * version at once, fits the size analysis if one is given, sets the measured dust's points and
 * then hands over to one command. The fit writes its median and sigma into the options, so it
 * comes before whatever reads their texts. The fit lives in RunProgram and the commands borrow it
 * by pointer.
 */
#include "batch/program.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "batch/emissionreport.h"
#include "batch/fitteddust.h"
#include "batch/physicsoptions.h"
#include "batch/questions.h"
#include "batch/reportfile.h"
#include "batch/runcommand.h"
#include "batch/summarize.h"
#include "batch/uncertaintycommand.h"
#include "calc/modelrun.h"
#include "calc/result.h"
#include "calc/workers.h"

namespace batch {

namespace {

// Goes to standard error, so that standard output holds nothing but results.
void PrintUsageError(const std::string& error) {
    std::fprintf(stderr, "esp-batch: %s\nTry 'esp-batch --help' for the options.\n", error.c_str());
}

// Fits the lab's size analysis of --size-analysis. The fitted texts stand in
// the options as if typed on the command line, so that whatever runs on the
// options' texts runs on them.
calc::Result<FittedDust, ExitStatus> FitInto(Options& options) {
    // The caller has checked that a size analysis was given.
    FitOutcome fitted = FitSizeAnalysisFile(*options.sizeAnalysis);
    if (!fitted.dust) {
        std::fprintf(stderr, "esp-batch: %s\n", fitted.error.c_str());
        return kUsageError;
    }
    options.texts[static_cast<std::size_t>(calc::Input::Edmed)] = fitted.dust->fit.medianText;
    options.texts[static_cast<std::size_t>(calc::Input::Esigma)] = fitted.dust->fit.sigmaText;
    return std::move(*fitted.dust);
}

// The lab's points serve the measured dust, of the command line or of a
// study's column.
ExitStatus SetPhysics(Options& options, const FittedDust* dust) {
    if (dust) {
        std::vector<calc::MeasuredPoint> points;
        for (const calc::SizePoint& p : dust->analysis.used) points.push_back({p.diameter, p.share});
        const std::string error = SetMeasuredPoints(options.model, dust->file, points);
        // Points that cannot be used stop the run only when the command line's dust is measured.
        // With another kind the error is dropped and the run goes on.
        if (!error.empty() && options.model.dust.kind == calc::DustKind::Measured) {
            std::fprintf(stderr, "esp-batch: %s\n", error.c_str());
            return kUsageError;
        }
    }
    return kCompleted;
}

}  // namespace

ExitStatus RunStatus(const Snapshot& s) {
    // The fault is asked first: a snapshot with both an error and a page gives 3, not 1.
    if (s.error) return kFault;
    if (s.page) return kMessagePage;
    return kCompleted;
}

int RunProgram(int argc, char** argv) {
    std::vector<std::string_view> args;
    // Starts at 1 to skip the program's name. The views point into argv, which outlives them.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const ParseResult parsed = ParseArguments(args);
    if (!parsed.ok()) {
        PrintUsageError(*parsed.error);
        return kUsageError;
    }
    Options options = parsed.options;
    // Made from the arguments as typed, before the fit puts its own texts into the options.
    if (options.report) options.reportCommand = ReproducingCommand(args);
    if (options.help || options.version) {
        const std::string text = options.help ? UsageText() : VersionText();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return kCompleted;
    }
    std::optional<FittedDust> dust;
    if (options.sizeAnalysis) {
        calc::Result<FittedDust, ExitStatus> fitted = FitInto(options);
        if (!fitted) return fitted.problem();
        dust = std::move(*fitted);
    }
    if (const ExitStatus status = SetPhysics(options, dust ? &*dust : nullptr); status != kCompleted) return status;
    calc::Workers pool(calc::SweepThreads(options.jobs));
    // --limit sets the target that --solve is not given.
    if (options.solve && !options.target && options.inlet && options.limit) options.target = LimitTargetText(options);
    const FittedDust* fit = dust ? &*dust : nullptr;
    // The order decides when several are given. A study can carry a solve of its own, so study is
    // tested before solve.
    if (!options.summarize.empty()) return SummarizeCommand(options, fit, pool);
    if (!options.vary.empty() || options.varyFit) return UncertaintyCommand(options, fit, pool);
    if (options.study) return StudyCommand(options, fit);
    if (options.solve) return SolveCommand(options, fit, pool);
    // Moving the options leaves fit valid, since it points to the local dust and not into them.
    return RunCommand(std::move(options), fit, pool);
}

}  // namespace batch
