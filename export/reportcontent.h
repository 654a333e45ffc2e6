#pragma once
// What a report holds, made from the facts of a run (the texts, the dust,
// the band table, the answer) and the words of its language: esp-batch
// hands English words, the window Russian ones; the numbers are written
// here, once, for both.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/physics.h"
#include "calc/lognormalfit.h"
#include "calc/run.h"
#include "calc/sizeanalysis.h"
#include "design/bands.h"
#include "export/report.h"

namespace exports {

struct ReportWords {
    QString title;
    QString date, version, command;  // the lead's labels
    QString inputs;                  // heading of the inputs
    QStringList inputsHeader;        // input, option, text, unit
    std::function<QString(calc::Input)> meaning, unit;
    QString dust, typedDust, labDust;  // "The dust", "typed: ...", "the lab's size analysis %1"
    // The model's own inputs, beside the boxes': each field's length and
    // strength (%1 the field's number), the sneakage, the rapping, the dust
    // and the slip; a dust other than the log-normal (%1 its text as --dust
    // gives it); the label of the totals after each field.
    QString fieldLength, fieldStrength, sneakage, rapping, dustKind, slip, share;
    QString modelDust, fieldTotals;
    QString fitMedian, fitSigma, r2, deviation, pointsUsed, leftOut, medianInterval, sigmaInterval, noBound;
    QString inlet, limit, gPerM3, mgPerM3, notGiven;
    QString answer;  // heading
    QString warnings, noWarnings;
    QString bands;                // heading of the band table
    QStringList bandsHeader;      // band, share, mean efficiency, let through (, outlet)
    QString outletColumn;         // the fifth column with an inlet
    QString sum, beyond, noDust;  // the sum row, the tail's row, a band with no dust
    QString bandsNote;            // how the steps are split
    QString curvesTitle, diameterAxis, shareAxis, etaName, shareName;
    QString probabilityTitle, probabilityAxis, pointsName, lineName;
    QString uncertaintyTitle;
    QString page;
};

struct ReportFacts {
    QString version;
    QString command;
    QDateTime when;
    calc::InputTexts texts;
    // The model the numbers were computed on: its inputs stand in the report
    // where they replace boxes (the fields replace the length and the field
    // strength; a dust of its own the median and sigma).
    calc::Model model;
    // The total after each field of a run with fields, when computed.
    std::vector<double> fieldTotals;
    // The lab's size analysis, when the dust is fitted.
    struct Lab {
        QString file;
        calc::SizeAnalysis analysis;
        calc::LogNormalFit fit;
    };
    std::optional<Lab> lab;
    std::optional<std::string> inlet, limit;  // as typed
    // The answer as the caller words it: a label and its value a row.
    std::vector<std::pair<QString, QString>> answer;
    QStringList warnings;
    std::optional<design::DustProfile> profile;  // the band table and the curves
    std::optional<UncertaintyPicture> uncertainty;
};

ReportContent MakeReport(const ReportFacts& facts, const ReportWords& words);

// A share or an efficiency in a report: 6 significant digits.
QString ShareText(double value);

}  // namespace exports
