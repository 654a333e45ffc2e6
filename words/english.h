#pragma once
// The design layer's warnings in English, each input named by its option
// ("--field"), each warning one sentence without a line end. No Qt here.

#include <span>
#include <string>
#include <vector>

#include "design/distribution.h"
#include "design/uncertainty.h"
#include "design/warnings.h"

namespace words {

std::string English(const design::Warning& warning);
std::vector<std::string> English(std::span<const design::Warning> warnings);

// What a distribution's text should have been: "uniform:LOW:HIGH with LOW
// at most HIGH", to follow "--vary NAME takes ".
std::string English(const design::DistributionProblem& problem);

// Why a Monte Carlo cannot be set up, after esp-batch's options: "--vary
// inlet needs --inlet, the nominal loading". An inlet drawn too high is told
// without the distribution's text, which the option's reader adds.
std::string English(const design::UncertaintyProblem& problem);

// A study line's field: the sentences joined by " | ".
std::string JoinedEnglish(std::span<const design::Warning> warnings);

}  // namespace words
