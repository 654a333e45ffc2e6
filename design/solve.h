#pragma once
// Solving for a target total efficiency: the value of one input, with a given
// number of significant digits, that reaches the target, while its neighbour
// on the weaker side does not.
//
// The total efficiency is compared as the window shows it (the text of
// Eeta, five decimals). The search assumes that, for positive values, the
// total rises with the length, the field and Kw and falls with the gas
// velocity and the spacing. It brackets the answer by doubling or halving from the
// given value, within a million times and a millionth of it, then bisects on
// the grid of values with that many significant digits.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/run.h"

namespace calc {
class Workers;
}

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

struct SolveRequest {
    const Solvable* input = nullptr;
    std::string targetText;  // as given, e.g. "0.995"
    int digits = kDefaultDigits;
};

struct SolveAnswer {
    bool found = false;
    std::string value;           // the text to type
    std::string total;           // Eeta at value
    std::string neighbour;       // the next value on the weaker side
    std::string neighbourTotal;  // Eeta at the neighbour
    std::optional<double> coverage;
    double lastDiameter = 0;  // the diameter of the last row at value
    std::string error;        // why there is no answer
    int trials = 0;
};

// Called before each trial with its count and the text tried.
using SolveProgress = std::function<void(int trial, std::string_view value)>;

// base holds the texts of every box; the solved box's text is the start.
SolveAnswer Solve(const calc::InputTexts& base, const SolveRequest& request, calc::Workers& pool,
                  const SolveProgress& progress = {});

// The text of m * 10^e, m having exactly `digits` digits: plain decimal
// while that stays short, else with an exponent.
std::string GridText(std::int64_t mantissa, int exponent, int digits);

// Reads a target as written on the command line: a plain number, nothing after it.
std::optional<long double> ReadTarget(std::string_view text);

}  // namespace design
