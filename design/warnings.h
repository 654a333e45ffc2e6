#pragma once
// What makes an answer one not to trust: texts the window reads only in
// part, inputs outside their physical range, a table that leaves out more of
// the dust than the answer can bear, a run that ended on a message page. Each
// is a value; words/ says it in words. No Qt here.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calcstate.h"
#include "calc/run.h"
#include "design/study.h"
#include "design/warning.h"

namespace design {

// For every text of `texts` that the window reads only in part, a
// TextReadInPart or SpinNotWhole; for a physical input of zero or less a
// NotPositive, and for Kw above 1 a KwAboveOne. `names` gives each box its
// option name.
std::vector<Warning> InputWarnings(const calc::InputTexts& texts, std::span<const Column> names);

// The share of the dust that a table ending at the diameter d leaves out:
// the log-normal of the texts' median and sigma beyond d, times the
// density's own integral over all diameters (its constant 1/sqrt(6.2832)
// makes that 1 - 1.2e-6). NaN when the median or sigma cannot describe a
// distribution.
double ShareBeyond(const calc::Model& model, const calc::InputTexts& texts, double d);

// What a run's table tells of the dust it counts.
struct Counted {
    double coverage;      // the passage R of the last row
    double lastDiameter;  // the diameter of the last row
};

// When the share of the dust beyond the table exceeds 1 % of the
// penetration left to compare it with (1 - total, or 1 - target for a
// solve): the sentence that says so, naming dmax. The share is the
// distribution's beyond the last row (ShareBeyond), not 1 - coverage, which
// also carries every row's integration error: that stops falling near 1e-6
// however far dmax goes, and would call for a larger dmax that cannot help.
// 1 - coverage stands in only when the texts describe no distribution.
std::optional<Warning> TailWarning(const calc::Model& model, const calc::InputTexts& texts, const Counted& counted,
                                   double total, bool againstTarget = false);

// The gas's and the charging's: a field above the sparkover of air at the
// gas's density, 3.0 MV/m (293.15/T_K)(P/101.325); a median size charged to
// less than a tenth of its field saturation charge; a velocity-sd above 0.5.
// None unless a text of the gas or the charging was given.
std::vector<Warning> ModelWarnings(const calc::Model& model, const calc::InputTexts& texts);

// A Page warning for a run that showed a page.
std::optional<Warning> PageWarning(calc::RunEnd end);

// For a found answer, the table that leaves out more of the dust than the
// target's penetration can bear.
std::optional<Warning> SolveTail(const calc::Model& model, const calc::InputTexts& base, const SolveRequest& request,
                                 const SolveAnswer& answer);

// The warnings of a solve on the texts `base`: the inputs', then, for an
// answer, the tail, the step and a calibrated Kw above 1.
std::vector<Warning> SolveWarnings(const calc::Model& model, const calc::InputTexts& base, const SolveRequest& request,
                                   const SolveAnswer& answer);

// The warnings of a run on `texts` as the window ran it: the inputs' (named
// by `names`), then, for a completed run, the tail and, given the step's
// estimated error (a converged total carries its bound instead), the step;
// a page. esp-batch and the window say the same of the same run.
std::vector<Warning> RunWarnings(const calc::Model& model, const calc::InputTexts& texts, std::span<const Column> names,
                                 const calc::RunOutcome& run, const calc::CalcState& state,
                                 std::optional<double> stepError);

// The warnings of a study's line, one field: their words joined by " | ".
inline constexpr std::string_view kWarningJoint = " | ";

}  // namespace design
