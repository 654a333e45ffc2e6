#pragma once
// Why a design question has no answer, as values: a kind, the input
// concerned and its numbers. The words are the renderer's (words/ in
// English for esp-batch; the window's own in Russian). No Qt here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/inputcheck.h"
#include "design/modeltext.h"
#include "design/trial.h"

namespace design {

struct Solvable;

// Settings of a sweep as the boxes take them: dmax, the step and the
// integral tolerance in millionths.
struct ConvergeSettings {
    std::string maxDiameter;  // Edmax
    std::string step;         // Edelta
    std::string tolerance;    // SEpint, millionths
    bool operator==(const ConvergeSettings&) const = default;
};

// Why converged settings could not be found, at the settings reached.
struct ConvergeProblem {
    enum class Kind : std::uint8_t {
        StepTooFine,  // the rows a run may have cannot hold the dmax the dust needs at the step
        Unreadable,   // the median or sigma cannot give the tail beyond dmax
        TrialEnded,   // a trial ended on its page or with a fault (`trial`)
        BoundStuck,   // the bound stays above what is allowed and nothing left can shrink it
        Stopped,      // the stop token asked to stop before the next trial
    };
    Kind kind = Kind::StepTooFine;
    ConvergeSettings at;  // where it stopped
    TrialResult trial;    // TrialEnded: the trial; BoundStuck: the trial at `at`
    // BoundStuck: the bound, what is allowed, and the three terms.
    double bound = 0, allowed = 0, tail = 0, stepError = 0, integration = 0;
    bool settled = true;  // the step's change had settled
};

// Why a solve has no answer.
struct SolveProblem {
    enum class Kind : std::uint8_t {
        TargetNotShare,    // `text`: the target is no share between 0 and 1
        StartBeyondRange,  // `text`: the start value lies beyond the double range
        StartNotPositive,  // `text` reads as `value`, not above 0
        TrialEnded,        // the trial at `text` ended on its page or with a fault (`trial`)
        TableShort,        // the table counts `coverage` up to dmax `dmaxText`: no total reaches `target`
        BeyondRange,       // from the start `text`, no value within a million times reaches (or misses) `target`
        Stopped,           // the stop token asked to stop
        ConvergeAtStart,   // `converge` at the start value `text`
        ConvergeAtAnswer,  // `converge` at the answer `text`
        BoundGrowing,      // the bound at the answer `text` kept growing with the margin
    };
    Kind kind = Kind::Stopped;
    const Solvable* input = nullptr;  // the input solved for
    std::string text;                 // the value concerned, as typed or tried
    std::string target;               // the target as given
    double value = 0;                 // StartNotPositive: the start's reading
    double coverage = 0;              // TableShort
    std::string dmaxText;             // TableShort
    // BeyondRange: whether the start value reaches the target (the answer
    // lies beyond the range) or not (nothing in it reaches), which way the
    // range went, and the last value tried with its total's text.
    bool startReaches = false, down = false;
    std::string last, lastTotal;
    TrialResult trial;                        // TrialEnded
    std::optional<ConvergeProblem> converge;  // ConvergeAtStart, ConvergeAtAnswer
};

// Why a study's line does not run, or why its header cannot be read.
struct StudyProblem {
    enum class Kind : std::uint8_t {
        Empty,                  // no header line
        UnknownColumn,          // `text` names no column
        NamedTwice,             // the column `text` is named twice
        FittedColumn,           // the column `text` (median or sigma) with a fitted size analysis
        UnclosedQuote,          // a quoted field runs to the end of the input
        FieldCount,             // `count` fields against the header's `expected`; `commaSeparated`
        WrittenInvalid,         // read back from a study's output with the status invalid; `text` its error
        DecimalComma,           // `text` has a decimal comma in a comma-separated file for a decimal-comma output
        BadLoading,             // the column `text` (inlet or limit) holds `value`, no number it takes
        Input,                  // `input`: a text the window reads otherwise, or a value without meaning
        Limit,                  // `limit`: no cleaning is needed for it
        Refused,                // the caller's own reader refused the line or header: `text` says why, in its words
        ModelColumn,            // `model`: a text of the model's columns refused, alone or with the others
        MeasuredWithoutPoints,  // the column dust names the measured dust, but no size analysis gives its points
    };
    Kind kind = Kind::Empty;
    std::string text;
    std::string value;
    std::vector<std::string_view> columns;  // UnknownColumn: the names the header may use
    std::size_t count = 0, expected = 0;
    bool commaSeparated = false;
    std::optional<InputFault> input;
    std::optional<LimitFault> limit;
    std::optional<ModelTextProblem> model;
};

}  // namespace design
