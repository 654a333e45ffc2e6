/*
 * Turns the facts of a run into labelled rows of text for the report. RunReportFacts starts from
 * the facts common to all reports, then appends the run's answer and the grade efficiency to the
 * same answer list, so the order of the calls is the order of the rows. Which rows appear depends
 * on how the run ended and on which optional facts are present. The step profile is finished last,
 * from the run and the state the facts point to.
 */
#include "batch/runreport.h"

#include <optional>
#include <string>

#include "batch/convergereport.h"
#include "batch/reportfile.h"
#include "calc/numtext.h"
#include "calc/textbits.h"
#include "design/emission.h"
#include "design/permitsizes.h"
#include "words/problems.h"

namespace batch {

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A plain run's answer as the report gives it.
void AddRunAnswer(exports::ReportFacts& report, const Snapshot& snapshot, const RunFacts& f, const Options& options) {
    const auto row = [&](const char* label, const std::string& value) {
        report.answer.emplace_back(QString::fromUtf8(label), FromUtf8(value));
    };
    // ConvergeLine and EmissionLine may end in line feeds, as they are also made for plain text
    // output; a row's value must not.
    const auto line = [](std::string text) {
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    };
    if (snapshot.error) row("The run ended with a fault", *snapshot.error);
    if (snapshot.page) {
        std::string page;
        // The separator goes before a line, not after it, so the lines "a" and "b" give "a\nb"
        // with no line feed left at the end.
        for (const std::string& l : *snapshot.page) page += (page.empty() ? "" : "\n") + l;
        row("The run ended on a message", page);
    }
    // After a fault there is no total to tell, neither as shown nor in full.
    if (f.run->end != calc::RunEnd::Fault) {
        row("Total efficiency, as Eeta shows it", std::string(calc::TrimBlanks(snapshot.total)));
        row("Total efficiency, in full", calc::ShortestText(f.state->etaTotal));
    }
    if (f.converged) {
        row("Error bound of the total", snapshot.totalBound.empty() ? "none" : snapshot.totalBound);
        row("Converged settings", line(ConvergeLine(*f.converged, options.convergeTolerance)));
    }
    if (f.run->coverage) row("Share of the dust counted (R at dmax)", calc::SixDigits(*f.run->coverage));
    if (f.emission.outlet) {
        std::string outlet = line(EmissionLine(f.emission));
        // The row's label already says Outlet, so the 8 characters of "Outlet: " are cut from the
        // value.
        if (outlet.starts_with("Outlet: ")) outlet.erase(0, 8);
        row("Outlet", outlet);
        row("Verdict", f.emission.verdict ? design::VerdictName(*f.emission.verdict) : "no limit given");
    }
}

// The grade efficiency at the sizes a permit reads, and with --inlet the
// outlet's PM10 and PM2.5: for a unit given its gas, charging or sizes.
void AddGradeEfficiency(exports::ReportFacts& report, const RunFacts& f, const Options& options) {
    if (!options.model.GasOrChargingGiven() && options.sizes.empty()) return;
    // An inlet that ReadPositive does not accept counts as none: the sizes are still told, but the
    // PM rows are left out.
    const std::optional<double> inlet = options.inlet ? design::ReadPositive(*options.inlet) : std::nullopt;
    const std::optional<design::PermitSizes> facts =
        design::PermitSizesOf(options.model, f.texts, design::kGradeSizes, inlet);
    if (!facts) return;
    std::string grade;
    for (const design::SizeFact& s : facts->sizes)
        grade += (grade.empty() ? "" : "\n") + calc::SignificantText(s.d, 6) +
                 " µm: " + calc::SignificantText(s.efficiency, 6);
    report.answer.emplace_back(QStringLiteral("Grade efficiency"), FromUtf8(grade));
    // The loop dereferences the outlet and inlet of each PmFact, so it must stay under this test,
    // on the same inlet that was given to PermitSizesOf.
    if (inlet)
        for (const design::PmFact& pm : facts->pm)
            report.answer.emplace_back(
                QString::fromUtf8(pm.aerodynamic == 10 ? "PM10 at the outlet" : "PM2.5 at the outlet"),
                FromUtf8(calc::SignificantText(*pm.outlet, 6) + " mg/m³ of " + calc::SignificantText(*pm.inlet, 6) +
                         " mg/m³, efficiency " + calc::SignificantText(pm.efficiency, 6)));
}

}  // namespace

exports::ReportFacts RunReportFacts(const Options& options, const FittedDust* dust, const Snapshot& snapshot,
                                    const RunFacts& facts, const design::ProfileTally& profile) {
    exports::ReportFacts report = BaseFacts(options, facts.texts, dust);
    AddRunAnswer(report, snapshot, facts, options);
    AddGradeEfficiency(report, facts, options);
    report.fieldTotals = facts.fieldTotals;
    for (const std::string& w : facts.warnings) report.warnings << QString::fromStdString(w);
    if (facts.completed) report.profile = profile.Finish(*facts.run, *facts.state);
    return report;
}

}  // namespace batch
