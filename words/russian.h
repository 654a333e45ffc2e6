#pragma once
// What the design layer found, in Russian for the window and its dialogs:
// each input named by its box's caption or symbol ("Kw", "Максимальный
// диаметр dmax"), each remedy one the window offers. No option name and no
// English sentence. UTF-8 text; no Qt here.

#include <span>
#include <string>
#include <vector>

#include "calc/run.h"
#include "design/problems.h"
#include "design/warning.h"

namespace words {

// The caption of a box as the window's labels give it, in one line:
// "Максимальный диаметр dmax".
std::string Caption(calc::Input box);
// The box's symbol: "dmax", "Kw"; the caption for the spin boxes.
std::string Symbol(calc::Input box);

std::string Russian(const design::Warning& warning);
std::vector<std::string> Russian(std::span<const design::Warning> warnings);

// Why a solve has no answer, why no converged settings were found.
std::string Russian(const design::SolveProblem& problem);
std::string Russian(const design::ConvergeProblem& problem);

// The fault's or the page's message of a trial that did not complete.
std::string RussianTrialEnd(const design::TrialResult& r);

}  // namespace words
