#pragma once
// The esp-batch arguments that ask a question again: a run of the boxes'
// texts on a model, with the loading and the limit, a solve, a converge and
// a Monte Carlo, each as it was typed. The window's report names them as its
// command; the command line writes them for a shell. No Qt here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/inputs.h"
#include "calc/physics.h"
#include "design/solve.h"
#include "design/uncertainty.h"

namespace design {

// A question as typed: every text as given, never read back from a number.
struct BatchQuestion {
    calc::InputTexts texts;            // the boxes' texts
    calc::Model model;                 // the model in force: its options when it is not the window's own
    std::optional<std::string> inlet;  // g/m³
    std::optional<std::string> limit;  // mg/m³
    // The input solved for (its option's name) and the target it must reach;
    // without a target the limit decides.
    struct Solve {
        std::string input;
        std::optional<std::string> target;
        int digits = kDefaultDigits;
    };
    std::optional<Solve> solve;
    // The Monte Carlo: the inputs drawn, in order, the samples and the seed;
    // fit: the median and sigma drawn from the fit of sizeAnalysis's points.
    struct MonteCarlo {
        std::vector<VaryInput> vary;
        std::uint64_t samples = 0;
        std::uint64_t seed = 1;
        bool fit = false;
    };
    std::optional<MonteCarlo> monteCarlo;
    bool converge = false;  // the settings converged first, at the default tolerance
    // The file of the lab's points: a name the reader is told to save them
    // as, written as it is.
    std::optional<std::string> sizeAnalysis;
};

// One argument; `quote`: written for a shell with quotes when it needs them,
// otherwise as it is.
struct BatchArgument {
    std::string text;
    bool quote = true;
    bool operator==(const BatchArgument&) const = default;
};

// The arguments, after the program's name, that ask the question again: the
// boxes' options (without the median and sigma when the dust is no
// log-normal or comes from the lab's points, without the length and the
// field strength when the model has fields in series), the model's options,
// the loading, the limit, the solve, the Monte Carlo, --converge and the
// lab's file.
std::vector<BatchArgument> BatchArguments(const BatchQuestion& question);

// The options that give the model, each where it is not the window's own
// (--fields, --sneakage, --rapping, --dust, --slip, then the gas's and the
// charging's), the texts as given: none for the window's own model.
std::vector<BatchArgument> ModelArguments(const calc::Model& model);

// The command line a shell runs: "esp-batch" and the arguments, each quoted
// as it asks.
std::string BatchCommandLine(std::span<const BatchArgument> arguments);

}  // namespace design
