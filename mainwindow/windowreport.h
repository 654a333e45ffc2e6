#pragma once
// The window's report as values: what the window and its dialogs hold (the
// boxes' texts, the model in force, the solve dialog's loading, limit and
// answer, the size analysis's table and fit, the last Monte Carlo) made
// into the report's facts, its command the esp-batch question that gives
// its numbers. The words are the caller's.

#include <QDateTime>
#include <QString>

#include <optional>

#include "calc/engine.h"
#include "calc/inputs.h"
#include "calc/lognormalfit.h"
#include "calc/physics.h"
#include "calc/sizeanalysis.h"
#include "designwindow/solvedialog.h"
#include "designwindow/uncertaintydialog.h"
#include "export/reportcontent.h"

namespace mainwindow {

struct WindowReportInputs {
    calc::InputTexts texts;  // the boxes'
    calc::Model model;       // the model in force
    designwindow::SolveDialog::Held solve;
    std::optional<calc::SizeAnalysis> lab;  // the size analysis dialog's table, when it reads
    std::optional<calc::LogNormalFit> fit;  // and its fit, when it fits
    std::optional<designwindow::UncertaintyDialog::Held> monteCarlo;
};

// The report's facts, in Russian where they are sentences; `engine` runs
// the profile of the texts.
exports::ReportFacts WindowReportFacts(const WindowReportInputs& in, const calc::Engine& engine, const QString& version,
                                       const QDateTime& when);

}  // namespace mainwindow
