#pragma once
// Converged settings: the largest diameter, the step and the integral
// tolerance chosen so that the total no longer depends on them, within a
// tolerance TOL relative to the penetration 1 - total (the share that the
// tail and the step can move matters against what escapes, not against 1).
//
// At the settings returned:
// - tail: the share of the run's density beyond dmax, Q(ln(dmax/median) /
//   ln sigma) times the density's own integral over all diameters (its
//   constant 1/sqrt(6.2832) makes that 1 - 1.2e-6), is at most TOL * (1 - total);
// - stepChange: halving the step changes the total by at most TOL * (1 - total);
// - toleranceChange: a fifth of the integral tolerance (in millionths, down
//   to the box's 1) changes the total by at most TOL * (1 - total); at 1 it is
//   not checked.
// The penetration compared with is the smaller of the two runs compared.
//
// Why the tail is computed rather than read as 1 - coverage: the passage of
// the last row carries the integration error of every step's share. At the
// stored tolerance (50 millionths) 1 - coverage stops falling near 1e-6 to
// 6e-6, of either sign, whatever dmax, and at the box's finest tolerance (1)
// near 1.25e-6 (the constant's 1.2e-6 and what is left). A target of 0.9999
// asks for a tail of 1e-6, below that floor, so a test on 1 - coverage
// would never end. The computed tail is exactly what the sum leaves out (an
// upper bound of what it costs the total: eta is at most 1) and falls as
// dmax grows; the integration error is the tolerance's business, measured on
// the total itself. 1 - coverage is still reported as `uncounted`.
//
// Steps are binary fractions of a micrometre, 2^k, and dmax a power of two
// at least the step, so every diameter of the sweep is exact and the last
// lands on dmax. A run has at most 2^19 rows (the sweep refuses more than a
// million): reaching that bound gives ok == false with the settings reached.
// Every trial runs through RunTrial, so the texts reproduce the total.

#include <functional>
#include <string>
#include <string_view>

#include "calc/run.h"
#include "design/solve.h"
#include "design/trial.h"

namespace calc {
class Workers;
}

namespace design {

inline constexpr double kDefaultConvergeTolerance = 0.01;

struct ConvergeSettings {
    std::string maxDiameter;  // Edmax
    std::string step;         // Edelta
    std::string tolerance;    // SEpint, millionths
    bool operator==(const ConvergeSettings&) const = default;
};

struct ConvergeResult {
    bool ok = false;
    std::string error;           // why it could not converge
    ConvergeSettings settings;   // chosen, or the last reached when !ok
    double tail = 0;             // computed share beyond dmax
    double uncounted = 0;        // 1 - coverage of the run at the settings
    double stepChange = 0;       // |total(step / 2) - total(step)|
    double toleranceChange = 0;  // |total(tolerance / 5) - total(tolerance)|, 0 at tolerance 1
    int runs = 0;                // trials it took
    TrialResult result;          // the trial at the settings
};

// Called before each trial with its count and the settings tried.
using ConvergeProgress = std::function<void(int run, std::string_view what)>;

// Starts from dmax and step derived from the median and sigma of base and
// from base's tolerance; the other texts of base are kept.
ConvergeResult Converge(const calc::InputTexts& base, double tol, calc::Workers& pool,
                        const ConvergeProgress& progress = {});

// base with the settings typed in.
calc::InputTexts WithSettings(calc::InputTexts base, const ConvergeSettings& settings);

// A solve whose settings hold at the answer: converges at the start value,
// solves, converges again at the answer from the settings reached (only
// refining them, so it ends) and solves again while they changed. Then it
// solves once more at the next finer settings (twice dmax, half the step, a
// fifth of the integral tolerance): while that moves the answer's last digit, it refines
// to them and starts over, so the answer's digits no longer depend on the
// settings.
struct ConvergedSolve {
    SolveAnswer answer;
    ConvergeResult converged;  // at the answer; its error when no answer
    int runs = 0;              // every trial, the solves' and the converges'
};
ConvergedSolve ConvergeSolve(const calc::InputTexts& base, const SolveRequest& request, double tol, calc::Workers& pool,
                             const SolveProgress& progress = {});

// The exact decimal text of 2^k: "0.125", "4".
std::string BinaryText(int k);

}  // namespace design
