/*
 * Builds the English PDF report and the command line printed in it. BaseFacts starts a set of
 * facts, its caller adds the answer, and WriteReport passes them to SaveEnglishReport, which joins
 * them with the English words, lays out the pages and saves them. A failed save comes back as a
 * value holding its reason, which WriteReport turns into a message and an exit status.
 * ReproducingCommand stands apart from that path: BaseFacts only reads options.reportCommand, so
 * that text has to be filled in before the facts are gathered.
 */
#include "batch/reportfile.h"

#include <cstdio>
#include <vector>

#include "batch/fitteddust.h"
#include "batch/offscreen.h"
#include "batch/program.h"
#include "calc/inputs.h"
#include "design/batchcommand.h"
#include "version.h"

namespace batch {

namespace {

// The length is passed along because a string_view need not end in a null byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// Walks the arguments once, dropping --report in both its spellings as long as options are still
// being read. For example, esp-batch --report r.pdf -- --report keeps esp-batch, -- and the last
// --report, which after -- is a plain argument.
std::string ReproducingCommand(std::span<const std::string_view> args) {
    std::vector<design::BatchArgument> kept;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // The -- itself falls through and is kept, since without it the arguments after it would
        // be read as options again.
        if (options && a == "--") options = false;
        if (options && a == "--report") {
            // Steps over the file name too. If --report comes last, the index merely passes the
            // end and the loop stops.
            ++i;
            continue;
        }
        // The joined spelling carries its file in the same argument, so the next one is not
        // skipped.
        if (options && a.starts_with("--report=")) continue;
        kept.push_back({std::string(a)});
    }
    return design::BatchCommandLine(kept);
}

exports::ReportWords EnglishReportWords() {
    exports::ReportWords w;
    w.title = QStringLiteral("Electrostatic precipitator: collection efficiency");
    w.date = QStringLiteral("Date");
    w.version = QStringLiteral("Program");
    w.command = QStringLiteral("Every number in this report is given by the command");
    w.inputs = QStringLiteral("Inputs");
    w.inputsHeader = {QStringLiteral("Input"), QStringLiteral("Option"), QStringLiteral("Text"),
                      QStringLiteral("Unit")};
    // Captures nothing, so it stays valid in the returned words after this function ends.
    w.meaning = [](calc::Input box) { return Q(calc::InputInfoOf(box).meaning); };
    w.unit = [](calc::Input box) { return Q(calc::InputInfoOf(box).unit); };
    w.dust = QStringLiteral("The dust");
    // Here and below, %1 is a place to be filled later and has to survive any rewording.
    w.fieldLength = QStringLiteral("active zone length of field %1");
    w.fieldStrength = QStringLiteral("field strength of field %1");
    w.sneakage = QStringLiteral("share of the gas that passes each field uncollected");
    w.rapping = QStringLiteral("share of the last field's catch re-entrained");
    w.dustKind = QStringLiteral("the dust's size distribution");
    w.slip = QStringLiteral("slip correction");
    w.share = QStringLiteral("share");
    w.modelDust = QStringLiteral("%1, as --dust gives it above; the boxes' median and sigma are not used.");
    w.fieldTotals = QStringLiteral("Total after each field");
    w.typedDust = QStringLiteral("Log-normal, its median and sigma typed as given above.");
    w.labDust = QStringLiteral(
        "Log-normal fitted to the lab's size analysis %1 (log-probability method); its median and sigma are "
        "the texts of --median and --sigma above.");
    w.fitMedian = QStringLiteral("Fitted median, µm");
    w.fitSigma = QStringLiteral("Fitted sigma");
    w.r2 = QStringLiteral("r² of the line");
    w.deviation = QStringLiteral("Largest deviation in share");
    w.pointsUsed = QStringLiteral("Points used");
    // The normal quantile of 0 or 100 % is infinite, so such a line has no point on
    // log-probability axes.
    w.leftOut = QStringLiteral("Lines left out (share 0 or 100 %)");
    w.medianInterval = QStringLiteral("95 % interval of the median, µm");
    w.sigmaInterval = QStringLiteral("95 % interval of sigma");
    w.noBound = QStringLiteral("no bound");
    w.inlet = QStringLiteral("dust loading at the inlet");
    w.limit = QStringLiteral("allowed outlet concentration");
    w.gPerM3 = QStringLiteral("g/m³");
    w.mgPerM3 = QStringLiteral("mg/m³");
    w.notGiven = QStringLiteral("not given");
    w.answer = QStringLiteral("The answer");
    w.warnings = QStringLiteral("Warnings");
    w.noWarnings = QStringLiteral("none");
    w.bands = QStringLiteral("Where the emission comes from: the dust by size band");
    w.bandsHeader = {QStringLiteral("Diameter, µm"), QStringLiteral("Share of the dust"),
                     QStringLiteral("Mean efficiency"), QStringLiteral("Share let through")};
    w.outletColumn = QStringLiteral("Outlet, mg/m³");
    w.sum = QStringLiteral("All the dust");
    w.beyond = QStringLiteral("beyond dmax, not counted");
    w.noDust = QStringLiteral("—");
    // With steps of dR 0.1 and 0.3 at eta 0.5 and 0.9, a band lets through 0.05 + 0.03 = 0.08 of
    // all the dust, and its mean efficiency is 1 − 0.08 / 0.4 = 0.8.
    w.bandsNote = QStringLiteral(
        "Each step of the table (the dR of its row) falls in the band that holds the middle of its interval. The "
        "mean efficiency is that of the band's dust; the share let through, (1 − eta) dR summed, is a share of all "
        "the dust, so that the column adds up to the penetration. The dust beyond dmax is taken as all let through, "
        "as the outlet takes it.");
    w.curvesTitle = QStringLiteral("Fractional efficiency and cumulative share of the dust");
    w.diameterAxis = QStringLiteral("Particle diameter d, µm");
    w.shareAxis = QStringLiteral("Efficiency eta, share R (fractions)");
    w.etaName = QStringLiteral("fractional efficiency eta");
    w.shareName = QStringLiteral("cumulative share R (smaller than d)");
    w.probabilityTitle = QStringLiteral("The lab's size analysis on log-probability axes");
    w.probabilityAxis = QStringLiteral("Share smaller than d, %");
    w.pointsName = QStringLiteral("points used in the fit");
    w.lineName = QStringLiteral("fitted log-normal");
    w.uncertaintyTitle = QStringLiteral("Monte Carlo: distribution and sensitivity");
    w.page = QStringLiteral("page");
    return w;
}

exports::ReportFacts BaseFacts(const Options& options, const calc::InputTexts& texts, const FittedDust* dust) {
    exports::ReportFacts f;
    f.version = QStringLiteral("esp-batch ") + Q(esp::kVersion);
    f.command = Q(options.reportCommand);
    // The report's date is the moment the facts are gathered, not the moment the file is written.
    f.when = QDateTime::currentDateTime();
    f.texts = texts;
    f.model = options.model;
    // Without a fitted dust the pointer is null and lab stays unset.
    if (dust) f.lab = exports::ReportFacts::Lab{Q(dust->file), dust->analysis, dust->fit};
    f.inlet = options.inlet;
    f.limit = options.limit;
    return f;
}

exports::Saved SaveEnglishReport(const exports::ReportFacts& facts, const std::string& path) {
    // Kept in a named local so that the application outlives the making and saving of the report
    // in the return statement.
    const auto app = OffscreenApplication();
    return exports::SaveReport(exports::MakeReport(facts, EnglishReportWords()), Q(path));
}

// options.report must hold a path, as it is dereferenced without a check; RunCommand tests it
// first.
int WriteReport(const Options& options, const exports::ReportFacts& facts) {
    const exports::Saved saved = SaveEnglishReport(facts, *options.report);
    // A saved that tests true means failure: it holds the reason, and an empty one means the file
    // was written.
    if (saved) {
        std::fprintf(stderr, "esp-batch: could not write the report to %s: %s\n", options.report->c_str(),
                     saved->reason.toLocal8Bit().constData());
        return kWriteFailed;
    }
    return kCompleted;
}

}  // namespace batch
