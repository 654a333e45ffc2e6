#pragma once
// One calculation as the window holds it, without the window: the texts of
// the input boxes, the calculation state, the result table, how the last run
// ended (its rows, total, gauge, page), the graph's choices, axis maxima and
// captions, and the trace of the last draw. Its operations are the window's:
// the run, the automatic maxima, the choice of column, the draw and the
// pages. The window shows what it says, esp-batch prints it. No Qt here.
//
// A floating-point fault is returned as a value: the state, the table and
// the gauge stay as far as the operation got, and the flags are cleared.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/calcstate.h"
#include "calc/engine.h"
#include "calc/fpfault.h"
#include "calc/run.h"
#include "calc/sweep.h"
#include "graph/draw.h"
#include "graph/trace.h"
#include "tabletext/cells.h"

namespace session {

// The titles of the table's columns, row 0.
extern const std::array<const char*, calc::kColumns> kHeader;

// The columns the graph can draw against the diameter, as the window lists them.
inline constexpr std::int32_t kGraphItemCount = 5;
extern const std::array<const char*, kGraphItemCount> kGraphItems;

// The graph's bitmap as the window lays it out.
inline constexpr std::int32_t kGraphWidth = 591;
inline constexpr std::int32_t kGraphHeight = 501;

// The limits of the axis maxima's spin boxes.
inline constexpr std::int32_t kXMaxLowest = 1;
inline constexpr std::int32_t kYMaxLowest = 5;
inline constexpr std::int32_t kMaxHighest = 100000;

// What the graph's controls hold.
struct GraphChoice {
    std::int32_t item = 0;            // the column chosen, from 0 (f) to 4 (eta)
    std::string itemCaption = "xxx";  // the caption naming it under the Y maximum
    bool autoX = true;                // the X maximum follows dmax
    bool autoY = true;                // the Y maximum follows the run
    std::string xMaxText = "250";     // the X maximum's box, as typed
    std::string yMaxText = "500";     // the Y maximum's box (x 1000), as typed
    std::string lx = "lx";            // the captions at the axes' ends
    std::string ly = "ly";
    std::int32_t plotRow = 0;  // where the last draw's walk of the table got
    std::int32_t plotCol = 0;  // the table column it drew
};

// What a sweep shows besides the table: the window's gauge, its Esc and its
// observer; esp-batch's progress. The session keeps the gauge's value itself.
class Watcher {
public:
    virtual void SetGauge(std::int32_t /*percent*/) {}
    virtual void StepDone(std::int32_t /*row*/, const calc::CalcState& /*s*/) {}
    virtual bool StopRequested() { return false; }

protected:
    ~Watcher() = default;
};

class Session {
public:
    // The table the run writes and the draw reads back: the window's grid, or
    // a store of the caller's; the pool that sweeps its runs. Both must
    // outlive the session.
    Session(tabletext::Table& table, calc::Workers& pool);

    calc::InputTexts& Texts() { return texts_; }
    const calc::InputTexts& Texts() const { return texts_; }
    calc::CalcState& State() { return state_; }
    const calc::CalcState& State() const { return state_; }
    const tabletext::Table& Table() const { return table_; }
    // The model the run computes: the window's own until one is set.
    const calc::Model& Model() const { return model_; }
    void SetModel(calc::Model model) { model_ = std::move(model); }
    calc::Workers& Pool() const { return pool_; }
    // The model and the pool, for a question asked of the session's design.
    calc::Engine Engine() const { return {model_, pool_}; }
    GraphChoice& Graph() { return graph_; }
    const GraphChoice& Graph() const { return graph_; }

    // The run's outcome: how it ended, the total efficiency as its box shows
    // it ("" until a run shows one), the gauge (0 to 100), and the lines of
    // the page shown in place of the table, if one is.
    const calc::RunOutcome& LastRun() const { return lastRun_; }
    const std::string& TotalText() const { return total_; }
    std::int32_t Gauge() const { return gauge_; }
    const std::optional<std::vector<std::string>>& MessagePage() const { return page_; }
    // The vectors of the last draw.
    const graph::Trace& Trace() const { return trace_; }

    // The first activation: the maxima reset, the table shown with its
    // header row, the graph drawn (an empty frame) and the column chosen.
    std::optional<calc::FpKind> Activate(graph::Canvas* canvas, std::int32_t width = kGraphWidth,
                                         std::int32_t height = kGraphHeight);

    // The calculation on the texts: the table's first four columns cleared
    // and the table shown, then the run; a page in place of the table, or
    // the total. A fault or a stopped run leaves the total as it was. The
    // graph's part after a run is AfterRun's.
    const calc::RunOutcome& Calculate(Watcher* watcher = nullptr);

    // After a run that neither faulted nor stopped: the automatic X maximum,
    // the automatic Y maximum and the draw, up to the first fault.
    std::optional<calc::FpKind> AfterRun(graph::Canvas* canvas, std::int32_t width = kGraphWidth,
                                         std::int32_t height = kGraphHeight);

    // The graph's operations, each as its control's handler does it.
    std::optional<calc::FpKind> Draw(graph::Canvas* canvas, std::int32_t width = kGraphWidth,
                                     std::int32_t height = kGraphHeight);
    std::optional<calc::FpKind> AutoX();
    std::optional<calc::FpKind> AutoY();
    // The column chosen: its caption, then the automatic Y and X maxima.
    std::optional<calc::FpKind> SelectColumn(std::int32_t item);

    // A page of lines in place of the table.
    void ShowPage(const std::vector<std::string>& lines);

    // The box's value as a spin box reads its text, and the text it shows
    // for a value it is given.
    static std::int32_t XMaxValue(const GraphChoice& g);
    static std::int32_t YMaxValue(const GraphChoice& g);

private:
    tabletext::Table& table_;
    calc::Workers& pool_;
    calc::Model model_;
    calc::InputTexts texts_;
    calc::CalcState state_;
    GraphChoice graph_;
    calc::RunOutcome lastRun_;
    std::string total_;
    std::int32_t gauge_ = 0;
    std::optional<std::vector<std::string>> page_;
    graph::Trace trace_;
};

}  // namespace session
