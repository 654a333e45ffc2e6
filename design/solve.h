#pragma once
// Solving for a target total efficiency: the value of one input, with a given
// number of significant digits, that reaches the target, while its neighbour
// on the weaker side does not.
//
// The decision is taken on the full-precision total, never on the text of
// Eeta: for a target, the total reaches it; for an emission limit, the
// outlet the total leaves is at most the limit. A margin (a converged
// total's error bound) is held on top, on the side that makes the answer
// safe. The search assumes that, for positive values, the
// total rises with the length, the field and Kw and falls with the gas
// velocity and the spacing. It brackets the answer by doubling or halving from the
// given value, within a million times and a millionth of it, then bisects on
// the grid of values with that many significant digits.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "calc/engine.h"
#include "calc/run.h"
#include "design/problems.h"

namespace design {

struct Solvable {
    std::string_view name;  // the option's long name
    calc::Input box;
    bool rises;  // the total rises with the value
};

inline constexpr Solvable kSolvables[] = {
    {"length", calc::Input::EL, true},
    {"gas-velocity", calc::Input::EVG, false},
    {"field", calc::Input::EE, true},
    {"spacing", calc::Input::EH, false},
    // Calibration: the Kw that reproduces a measured efficiency.
    {"kw", calc::Input::EditKW, true},
};

const Solvable* FindSolvable(std::string_view name);

inline constexpr int kDefaultDigits = 4;
inline constexpr int kMostDigits = 15;
inline constexpr double kSearchRange = 1e6;

// An emission limit in place of a target: the inlet loading in g/m³ and the
// allowed outlet in mg/m³.
struct LimitGoal {
    double inlet = 0, limit = 0;
};

struct SolveRequest {
    const Solvable* input = nullptr;
    std::string targetText;  // as given, e.g. "0.995"; with a limit, the share it asks to collect
    int digits = kDefaultDigits;
    std::optional<LimitGoal> limit;  // decides on the outlet instead of the target
    double margin = 0;               // the total's error bound held on top
    bool stepEstimate = false;       // estimate the step's error at the answer (one more sweep)
};

// Whether a full-precision total reaches the request (for the whole margin).
bool Reaches(const calc::Model& model, const SolveRequest& request, double etaTotal);

// The total the request asks for, as a full-precision value: the target, or
// the total that leaves exactly the limit at the outlet, and the margin on top.
std::optional<long double> RequiredTotal(const calc::Model& model, const SolveRequest& request);

// The text of a total beside the target it is told from: Eeta's five
// decimals, or as many more as it takes for the text to fall on the same
// side of the required total as the value (a total that reaches it reads as
// reaching it, one that misses it as missing it).
std::string TotalTold(double etaTotal, long double required);

struct SolveAnswer {
    bool found = false;
    std::string value;                               // the text to type
    std::string total;                               // the total at value, told from the target (TotalTold)
    std::string neighbour;                           // the next value on the weaker side
    std::string neighbourTotal;                      // the total at the neighbour, told from the target
    double totalValue = 0, neighbourTotalValue = 0;  // the full-precision totals
    std::optional<double> coverage;
    double lastDiameter = 0;              // the diameter of the last row at value
    std::optional<SolveProblem> problem;  // why there is no answer
    int trials = 0;
    // What the step costs the total at value, estimated from that run
    // (StepErrorOf); when the request asks for it.
    std::optional<double> stepError;
    // The share of the dust the model's density describes, against which
    // the answer's outlet is told (calc::DescribedShare).
    long double described = 1;
};

// Called before each trial with its count and the text tried.
using SolveProgress = std::function<void(int trial, std::string_view value)>;

// base holds the texts of every box; the solved box's text is the start.
// A stop asked for ends the search before its next trial, with no answer.
SolveAnswer Solve(const calc::InputTexts& base, const SolveRequest& request, const calc::Engine& engine,
                  const SolveProgress& progress = {}, std::stop_token stop = {});

// The text of m * 10^e, m having exactly `digits` digits: plain decimal
// while that stays short, else with an exponent.
std::string GridText(std::int64_t mantissa, int exponent, int digits);

// Reads a target as written on the command line: a plain number, nothing after it.
std::optional<long double> ReadTarget(std::string_view text);

}  // namespace design
