#pragma once
// Converged settings: the largest diameter, the step and the integral
// tolerance chosen so that the total carries one error bound, at most TOL
// times the penetration (the share that the tail and the step can move
// matters against what escapes, not against 1).
//
// The bound is the sum of three errors, each measured at the settings the
// total was computed with:
// - tail: the share of the run's density beyond dmax, Q(ln(dmax/median) /
//   ln sigma) times the density's own integral over all diameters: what the
//   sum leaves out (eta is at most 1);
// - step: the total moves by stepChange from the step twice as coarse and
//   by coarserChange between the steps four and two times as coarse. The
//   step is settled where halving it at least halves the change; then every
//   further halving adds at most half the one before, and what they all add
//   is at most stepChange. The step's error is taken as the whole move from
//   the step four times as coarse plus stepChange: a wide dust can give two
//   totals a step apart that are close by chance while the error is still
//   large (an error that changes sign), and the move over two halvings
//   covers that. A step not settled is refined;
// - integration: the error of the shares of the steps. Each is refined until
//   two passes differ relatively by less than eps, so each share is within
//   eps of itself. Their sum is measured exactly: the passage of the last row
//   against the density's integral up to dmax. The total weighs the shares
//   by eta, so its error is that sum less what the weights 1 - eta can move,
//   at most eps times the uncollected share counted; or at most eps times
//   the total, whichever is smaller.
// The penetration is 1 - total / M, M the density's integral (1 - 1.17e-6).
// Below what the arithmetic resolves (kFloor of the dust), the bound is
// held to that floor instead, and the result says so.
//
// Why the tail is computed rather than read as 1 - coverage: the passage of
// the last row carries the integration error of every step's share; the
// computed tail is exactly what the sum leaves out and falls as dmax grows.
// 1 - coverage is still reported as `uncounted`.
//
// Steps are binary fractions of a micrometre, 2^k, and dmax a power of two
// at least the step, so every diameter of the sweep is exact and the last
// lands on dmax. A run has at most 2^19 rows (the sweep refuses more than a
// million): reaching that bound gives ok == false with the settings reached.
// Every trial runs through RunTrial, so the texts reproduce the total.

#include <cstdint>
#include <functional>
#include <stop_token>
#include <optional>
#include <string>
#include <string_view>

#include "calc/engine.h"
#include "calc/run.h"
#include "design/problems.h"
#include "design/solve.h"
#include "design/trial.h"

namespace design {

inline constexpr double kDefaultConvergeTolerance = 0.01;
// The smallest bound, as a share of the dust, that the arithmetic resolves:
// at the finest integral tolerance the shares' sum still errs by about 1e-8.
inline constexpr double kConvergeFloor = 5e-8;

struct ConvergeResult {
    bool ok = false;
    std::optional<ConvergeProblem> problem;  // why it could not converge
    ConvergeSettings settings;               // chosen, or the last reached when !ok
    double tail = 0;                         // computed share beyond dmax
    double uncounted = 0;                    // 1 - coverage of the run at the settings
    double stepChange = 0;                   // |total(2 step) - total(step)|
    double coarserChange = 0;                // |total(4 step) - total(2 step)|
    double stepError = 0;                    // |total(4 step) - total(step)| + stepChange
    double integration = 0;                  // the shares' error as it reaches the total
    double bound = 0;                        // tail + stepError + integration: |total - exact| is at most this
    bool floor = false;  // held to kConvergeFloor: the penetration is below what the arithmetic resolves
    int runs = 0;        // trials it took
    TrialResult result;  // the trial at the settings
};

// Called before each trial with its count and the settings tried.
using ConvergeProgress = std::function<void(int run, const ConvergeSettings& at)>;

// Starts from dmax and step derived from the median and sigma of base and
// from base's tolerance; the other texts of base are kept.
// A stop asked for ends it before its next trial, with the problem Stopped.
ConvergeResult Converge(const calc::InputTexts& base, double tol, const calc::Engine& engine,
                        const ConvergeProgress& progress = {}, std::stop_token stop = {});

// base with the settings typed in.
calc::InputTexts WithSettings(calc::InputTexts base, const ConvergeSettings& settings);

// A solve whose settings hold at the answer and whose answer reaches the
// target for the whole of its bound: converges at the start value, solves,
// converges again at the answer from the settings reached (only refining
// them, so it ends) and solves again while they changed. While the bound at
// the answer exceeds the margin the solve was given, it solves again with
// that bound as the margin: the answer's total less its bound reaches the
// target (its outlet plus the bound meets the limit).
struct ConvergedSolve {
    SolveAnswer answer;
    ConvergeResult converged;  // at the answer; its error when no answer
    int runs = 0;              // every trial, the solves' and the converges'
};
// The solves' trials call `progress`, the converges' `converging`; the
// count runs on through both.
ConvergedSolve ConvergeSolve(const calc::InputTexts& base, const SolveRequest& request, double tol,
                             const calc::Engine& engine, const SolveProgress& progress = {},
                             const ConvergeProgress& converging = {}, std::stop_token stop = {});

// A solve as a design question asks it: converged when given a tolerance
// (ConvergeSolve, whose bound measures the step), else plain (with the
// step's error estimated at the answer when the request asks).
struct SolveOutcome {
    SolveAnswer answer;
    std::optional<ConvergeResult> converged;  // its runs count every trial
    calc::InputTexts base;                    // the texts the answer holds at: the converged settings typed in
};
SolveOutcome SolveDesign(const calc::InputTexts& base, const SolveRequest& request,
                         std::optional<double> convergeTolerance, const calc::Engine& engine,
                         const SolveProgress& progress = {}, const ConvergeProgress& converging = {},
                         std::stop_token stop = {});

// The exact decimal text of 2^k: "0.125", "4".
std::string BinaryText(int k);

}  // namespace design
