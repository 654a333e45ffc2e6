#pragma once
// One trial: what the window would show after a run with the given texts in
// its boxes, in a window just opened, without the window. The rows are not
// kept; the total, the row count, the passage of the last row and how the
// run ended are.

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "calc/dustsweep.h"
#include "calc/engine.h"
#include "calc/fpfault.h"
#include "calc/run.h"

namespace design {

enum class Status : std::uint8_t { Completed, EndedOnPage, Fault };

struct TrialResult {
    calc::RunEnd end = calc::RunEnd::Completed;
    Status status = Status::Completed;
    std::optional<calc::FpKind> fault;  // the run's, or the graph's after it
    std::string total;                  // the text of Eeta, "" as a new window has it
    std::int32_t rows = 1;              // data rows of the table
    std::optional<double> coverage;     // the passage R of the last row written
    double lastDiameter = 0;            // the diameter d of that row
    double etaTotal = 0;
};

// Runs the engine's model on its pool (a pool of one thread: on this thread
// alone). A stop asked for ends the sweep between rows: the trial ends
// Stopped (end), and its total means nothing.
TrialResult RunTrial(const calc::InputTexts& texts, const calc::Engine& engine, std::stop_token stop = {});

// The same trial replayed on a kept dust that holds the texts' and the
// model's dust: the same result, bit for bit. With a model other than the
// window's, fieldTotals (when given) receives the total after each field,
// and a stop asked for ends its precipitator's pass as it ends a sweep.
TrialResult RunTrial(const calc::InputTexts& texts, const calc::Model& model, const calc::KeptDust& dust,
                     std::vector<double>* fieldTotals = nullptr, std::stop_token stop = {});

// The dusts of the last few trials, each swept once: a trial whose dust is
// kept replays it, any other sweeps its dust and keeps it in place of the
// one used longest ago.
class KeptDusts {
public:
    explicit KeptDusts(std::size_t most = 4) : most_(most) {}
    TrialResult RunTrial(const calc::InputTexts& texts, const calc::Engine& engine,
                         std::vector<double>* fieldTotals = nullptr, std::stop_token stop = {});
    // The kept dust of the texts and the engine's model, swept now when it
    // is not kept.
    const calc::KeptDust& Dust(const calc::InputTexts& texts, const calc::Engine& engine, std::stop_token stop = {});
    bool Holds(const calc::InputTexts& texts, const calc::Model& model) const;

private:
    std::size_t most_;
    std::list<calc::KeptDust> dusts_;  // the one used last first
};

// "completed", "page" or "fault".
const char* StatusName(Status status);

}  // namespace design
