#pragma once
// What the design layer found, in Russian for the window and its dialogs:
// each input named by its box's caption or symbol ("Kw", "Максимальный
// диаметр dmax"), each remedy one the window offers. No option name and no
// English sentence. UTF-8 text; no Qt here.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/run.h"
#include "design/distribution.h"
#include "design/emission.h"
#include "design/problems.h"
#include "design/solve.h"
#include "design/uncertainty.h"
#include "design/warning.h"

namespace words {

// A text quoted as Russian messages quote it: «text».
std::string RussianQuoted(std::string_view text);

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

// The box's unit ("м", "кВ/м", "×10⁻⁵ Па·с" for the viscosity); "" for none.
std::string Unit(calc::Input box);
// "L = 24.7 м".
std::string ValueWithUnit(calc::Input box, const std::string& value);

// "Выброс: 48.7 ± 0.2 мг/м³ (предел 50 мг/м³): соответствует пределу" and a
// line end; "" without an outlet.
std::string RussianOutletLine(const design::Emission& e);

// A found answer as the solve dialog shows it: the value and its total (±
// its bound when converged), the neighbour on the weaker side, the target a
// limit sets and the outlet, the note on the share of the dust counted.
std::string RussianSolveAnswer(const calc::Model& model, const calc::InputTexts& base,
                               const design::SolveRequest& request, const design::SolveAnswer& answer,
                               std::optional<std::string> inlet, std::optional<std::string> limit,
                               double totalBound = 0);

// What a distribution's numbers should have been, for the uncertainty dialog.
std::string Russian(const design::DistributionProblem& problem);

// Why a Monte Carlo cannot be set up, for the uncertainty dialog:
// "Для предела нужна входная запыленность."
std::string Russian(const design::UncertaintyProblem& problem);

// Why a converged Monte Carlo has no samples: where it could not converge
// (the nominal inputs or a sample) and why; "" when it was stopped.
std::string Russian(const design::ConvergedMonteCarloProblem& problem);

// The settings of a converged Monte Carlo and its bounds, in one line:
// "dmax 512, шаг 0.125, точность 10; граница ...".
std::string RussianConvergedSamples(const design::ConvergedSamples& converged);

// The fault's or the page's message of a trial that did not complete.
std::string RussianTrialEnd(const design::TrialResult& r);

}  // namespace words
