#pragma once
// What a Monte Carlo of --vary computed, and its forms: the summary as text
// or JSON, the rows of its report and the words of its picture. Qt Gui
// only for the report's and the picture's strings.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "batch/emissionreport.h"
#include "batch/json.h"
#include "design/converge.h"
#include "design/uncertainty.h"
#include "export/reportcontent.h"
#include "export/uncertaintypicture.h"

namespace batch {

// A Monte Carlo's summary with all it was made of.
struct MonteCarloResult {
    design::UncertaintySetup setup;  // at the settings the samples ran at
    std::uint64_t count = 0;         // samples
    design::SampleTally tally;
    std::optional<design::ConvergedSamples> converged;  // with --converge
    design::UncertaintySummary summary;
    EmissionReport nominalEmission;
    std::vector<std::string> warnings;  // as told on standard error
};

// "--max-diameter 512 --step 0.125 --tolerance 10".
std::string SettingsText(const design::ConvergeSettings& s);

// The summary in the table format: what ran, the spreads, the probability
// of meeting the limit and the sensitivity, largest swing first.
std::string MonteCarloText(const MonteCarloResult& r);

// The JSON member "uncertainty".
json::Value MonteCarloValue(const MonteCarloResult& r);

// The rows of the report's answer.
std::vector<std::pair<QString, QString>> MonteCarloRows(const MonteCarloResult& r);

// The words of the picture of --plot and of the report, each input named by
// its box's symbol in the window.
exports::UncertaintyWords EnglishPictureWords();

}  // namespace batch
