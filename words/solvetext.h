#pragma once
// A solve's answer in English: the sentences esp-batch --solve prints and
// the window's "Solve for a target..." dialog shows, written here once so
// that the two say the same. The outlet line and the note on the share of
// the dust counted serve a plain run as well. No Qt here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/run.h"
#include "design/emission.h"
#include "design/solve.h"

namespace words {

using design::Emission;
using design::SolveAnswer;
using design::SolveRequest;

// "Outlet: 48.7 mg/m³ (limit 50 mg/m³): meets" and a line end, with
// "± 0.2" after the outlet for a bound; "" without an outlet.
std::string OutletLine(const Emission& e);

// "The target 0.99 is 1 - 50 mg/m³ / (1000 x 5 g/m³): ..." and a line end;
// "" when either text is not a number above 0.
std::string LimitTargetLine(std::string_view inlet, std::string_view limit);

// The sentence with its first letter in capitals.
std::string Capitalized(std::string sentence);

// The note after the total when the table counts less than 0.99 of the
// particles: the share counted, dmax and the remedy; "" otherwise.
std::string CoverageNote(double coverage, std::string_view dmaxText);

// "no answer: " and why.
std::string NoAnswerText(const SolveAnswer& answer);

// The inlet and the limit a solve was given, as typed: the limit sets the
// target, the inlet alone only asks for the outlet.
struct SolveEmission {
    std::optional<std::string> inlet;
    std::optional<std::string> limit;
};

// A found answer as esp-batch --format table prints it: the value and its
// total; the neighbour on the weaker side and its total; the target the
// limit sets and the outlet, when given; `between` as it stands; the note
// on the share of the dust the table counts. "" for no answer.
// totalBound: the bound of a converged answer's total. `model` is the one
// the answer was solved on.
std::string SolveAnswerText(const calc::Model& model, const calc::InputTexts& base, const SolveRequest& request,
                            const SolveAnswer& answer, const SolveEmission& emission = {},
                            std::string_view between = {}, double totalBound = 0);

}  // namespace words
