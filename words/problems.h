#pragma once
// Why a design question has no answer, and why a given text is refused, in
// English with option names: the sentences esp-batch prints. No Qt here.

#include <cstdint>
#include <string>
#include <string_view>

#include "calc/fpfault.h"
#include "design/inputcheck.h"
#include "design/problems.h"
#include "design/trial.h"

namespace words {

// The label a fault names an input by: "--field" on the command line,
// "the field" in a study's column.
using InputLabel = std::string (*)(std::string_view optionName);
std::string OptionLabel(std::string_view optionName);
std::string StudyLabel(std::string_view name);

// "--kw '0,5' is not a number as written: the window would read it as 0;
// write 0.5".
std::string English(const design::InputFault& fault, InputLabel label = OptionLabel);
std::string English(const design::LimitFault& fault, InputLabel label = OptionLabel);

// The message the window's error box shows for a fault.
std::string FaultText(calc::FpKind kind);

// The message of a trial that did not complete: the fault's, or the page's
// lines joined; "" for a completed one.
std::string TrialError(const design::TrialResult& r);

// The lines of a run's page, each without its blanks, joined by one blank.
std::string PageText(calc::RunEnd end);

// The settings as options: "--max-diameter 4 --step 0.25 (tolerance 50)".
std::string SettingsTried(const design::ConvergeSettings& at);

// "the table counts 50.0 % of the particles, up to dmax 2", the percentage
// as given: every message about the share counted says it so.
std::string TableCounts(std::string_view percentText, std::string_view dmaxText);

// The shares above as a percentage, with enough decimals to show the share
// left out: 99.946 for 0.99946.
std::string CoveredPercent(double coverage);

// Why no converged settings were found, why a solve has no answer.
std::string English(const design::ConvergeProblem& problem);
std::string English(const design::SolveProblem& problem);

// A study's line that does not run, with "line N: " before it (none for
// line 0, an empty study).
std::string English(std::uint64_t line, const design::StudyProblem& problem);

}  // namespace words
