/*
 * Refuses options that contradict or lack each other, with a message that names the options at
 * fault. CombinationError runs its own rules first, then those of UncertaintyError, then the
 * physics options. The first rule broken ends the check, so the order of the tests decides which
 * message a user with several mistakes sees. Nothing in the options is changed.
 */
#include "batch/optionchecks.h"

#include "batch/physicsoptions.h"
#include "design/emission.h"
#include "design/uncertainty.h"
#include "words/english.h"

namespace batch {

namespace {

// The combinations of the emission, --vary and --shard options.
Refusal UncertaintyError(const Options& o) {
    // Varying means listed inputs, the fit's own uncertainty, or both; the rules below treat them
    // alike unless they name varyFit.
    const bool varying = !o.vary.empty() || o.varyFit;
    // Outside a study, whose lines may give the inlet, a limit needs one.
    if (!o.study && !o.inlet)
        if (const auto problem =
                design::CheckLoading(std::nullopt, o.limit ? design::ReadPositive(*o.limit) : std::nullopt))
            return words::English(*problem);
    if (varying && o.solve)
        return "--vary does not go with --solve yet: solve at the nominal inputs, or vary them without --solve";
    if (varying && o.study) return "--vary does not go with --study: vary the inputs of one design";
    if (varying && (o.graph || o.xmax || o.ymax))
        return "--vary draws no graph of the table: leave out --graph, --xmax and --ymax";
    if (varying && o.plot && o.format == Format::Csv)
        return "--vary --format csv prints the samples alone: the picture comes with the summary (table or json)";
    if (varying && o.format == Format::CsvDecimalComma) return "--vary prints its CSV with points: use --format csv";
    if (o.varyFit && !o.sizeAnalysis)
        return "--vary fit draws the median and sigma from the fit of --size-analysis: give one";
    // Comes after the test for --size-analysis, so varyFit has a fit to draw from by now. The
    // inlet is passed only as given or not.
    if (const auto problem = design::CheckVaried(o.vary, o.varyFit, o.inlet.has_value()))
        return words::English(*problem);
    if (!varying && (o.samplesGiven || o.seedGiven)) return "--samples and --seed belong to --vary";
    // More than one shard needs lines to divide: a study in any format, or samples as CSV. Four
    // shards with --vary and a table are refused, since that prints a summary; one shard passes
    // everywhere.
    if (o.shards > 1 && !o.study && !(varying && o.format == Format::Csv))
        return "--shard splits the lines of --study, or the samples of --vary with --format csv";
    return {};
}

}  // namespace

// Needs options whose values have all been read, since a rule may depend on one typed later.
Refusal CombinationError(const Options& o) {
    if (o.sizeAnalysis && (o.Text(calc::Input::Edmed) || o.Text(calc::Input::Esigma)))
        return "--size-analysis gives the median and sigma: leave out --median and --sigma";
    if (o.solve && o.target && o.limit) return "--target and --limit both set the target of --solve: give one";
    // Without a target, the inlet and the limit are needed together; either alone does not set
    // one.
    if (o.solve && !o.target && !(o.inlet && o.limit))
        return "--solve needs --target, the total efficiency to reach, or --inlet and --limit";
    if (!o.solve && o.target) return "--target belongs to --solve";
    // When both --study and --solve are given, the message names --study.
    if ((o.solve || o.study) && (o.graph || o.xmax || o.ymax || o.plot))
        return std::string(o.study ? "--study" : "--solve") +
               " draws no graph: leave out --graph, --xmax, --ymax and --plot";
    // A study is exempt: this rule is for the CSV that --solve prints by itself.
    if (o.solve && !o.study && o.format == Format::CsvDecimalComma)
        return "--solve prints its CSV with points: use --format csv";
    if (o.report && o.study) return "--report reports one design: leave it out of --study";
    if (o.report && (!o.vary.empty() || o.varyFit) && o.format == Format::Csv)
        return "--report comes with the summary of --vary (table or json), not with its samples as CSV";
    if (o.convergeToleranceGiven && !o.converge) return "--converge-tolerance belongs to --converge";
    if (Refusal refused = UncertaintyError(o)) return refused;
    // The physics check reports no error as an empty string, which must become an empty Refusal: a
    // Refusal holding an empty text would still count as an error.
    if (std::string error = PhysicsCombinationError(o); !error.empty()) return error;
    return std::nullopt;
}

}  // namespace batch
