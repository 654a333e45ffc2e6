#pragma once
// --report FILE.pdf: the report of a run, a solve or a Monte Carlo, in
// English, written beside the normal output. The facts are gathered by each
// command; the words are here; the pages are export/report's.

#include <span>
#include <string>
#include <string_view>

#include "batch/options.h"
#include "export/reportcontent.h"
#include "export/savefile.h"

namespace batch {

struct FittedDust;

// The command line that gives every number of the report: the program's
// name and the arguments but --report and its file, each quoted for a
// POSIX shell where it needs it.
std::string ReproducingCommand(std::span<const std::string_view> args);

// The English words of a report.
exports::ReportWords EnglishReportWords();

// The facts every report holds: the texts run, the command, the version,
// the dust, the inlet and the limit. The caller adds the answer.
exports::ReportFacts BaseFacts(const Options& options, const calc::InputTexts& texts, const FittedDust* dust);

// Writes the report in English to path, on an application without a
// display made for it (there must be none already): nothing, or why the
// file was not written (nothing is left at the path then).
exports::Saved SaveEnglishReport(const exports::ReportFacts& facts, const std::string& path);

// Writes the report to options.report; kCompleted, or kWriteFailed after
// telling why on standard error (nothing is left at the path then).
int WriteReport(const Options& options, const exports::ReportFacts& facts);

}  // namespace batch
