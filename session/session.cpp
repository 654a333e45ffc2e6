/*
 * Runs a calculation and keeps its results and the graph's settings as plain values. Calculate
 * hands the input texts to the sweep, whose rows and gauge come back through TableSink into the
 * caller's table and the session. The graph then works from that table and from the box texts in
 * graph_: AutoX and AutoY write those texts and Draw reads them, so the maxima must be settled
 * before a draw. These graph steps go through Faulting, which turns a floating-point fault into a
 * return value.
 */
#include "session/session.h"

#include <string_view>

#include "calc/inputs.h"
#include "calc/numtext.h"

namespace session {

const std::array<const char*, calc::kColumns> kHeader = {"Диаметр d,мкм", "Пл.вер. f,1/мкм", "Проход R",
                                                         "Доля dR",       "Ск.др. W, м/с",   "Эффект. eta"};

// Entry i names table column i + 1, because column 0 is the diameter: item 0 is f in column 1,
// item 4 is eta in column 5. Draw relies on this offset.
const std::array<const char*, kGraphItemCount> kGraphItems = {"Плотн. вер. f", "Проход R", "Доля dR",
                                                              "Скор. др. W, м/с", "Эффект. eta"};

namespace {

// The table and the gauge as the sweep sees them, the watcher beside.
class TableSink final : public calc::SweepSink {
public:
    TableSink(tabletext::Table& table, std::int32_t& gauge, Watcher* watcher)
        : table_(table), gauge_(gauge), watcher_(watcher) {}
    void SetRowCount(std::int32_t rows) override { table_.SetRowCount(rows); }
    void SetGauge(std::int32_t percent) override {
        // The gauge shows a percentage beyond its ends as the nearer end.
        gauge_ = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        // The watcher gets the percentage unclamped: 104 is kept as 100 but passed on as 104.
        if (watcher_) watcher_->SetGauge(percent);
    }
    void WriteRow(std::int32_t row, const std::array<std::string, calc::kColumns>& cells) override {
        // Written in the order dR, R, W, eta, d, f; no text can fail, so one
        // write of the whole row leaves the same cells.
        const std::string_view views[calc::kColumns] = {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]};
        table_.SetRow(row, views);
    }
    void StepDone(std::int32_t row, const calc::CalcState& s) override {
        if (watcher_) watcher_->StepDone(row, s);
    }
    bool StopRequested() override { return watcher_ && watcher_->StopRequested(); }

private:
    tabletext::Table& table_;
    std::int32_t& gauge_;
    Watcher* watcher_;
};

// A spin box's text for a value it is given: brought within its limits.
std::string SpinText(std::int32_t v, std::int32_t lowest) {
    // With a lowest of 5, 0 gives "5"; 250000 gives "100000".
    return std::to_string(v < lowest ? lowest : v > kMaxHighest ? kMaxHighest : v);
}

// Returns the kind of fault the step threw, or nothing if it finished. What the step wrote before
// the fault stays written, and exceptions other than FpFault pass through.
template <typename F>
std::optional<calc::FpKind> Faulting(F&& step) {
    try {
        step();
    } catch (const calc::FpFault& fault) {
        calc::fpu::Clear();
        return fault.kind();
    }
    return std::nullopt;
}

}  // namespace

Session::Session(tabletext::Table& table, calc::Workers& pool)
    : table_(table), pool_(pool), texts_(calc::StoredTexts()) {}

std::int32_t Session::XMaxValue(const GraphChoice& g) { return calc::SpinValue(g.xMaxText, kXMaxLowest); }
std::int32_t Session::YMaxValue(const GraphChoice& g) { return calc::SpinValue(g.yMaxText, kYMaxLowest); }

std::optional<calc::FpKind> Session::Activate(graph::Canvas* canvas, std::int32_t width, std::int32_t height) {
    state_.ResetMaxima();
    page_.reset();
    for (std::int32_t col = 0; col < calc::kColumns; ++col) table_.SetCell(col, 0, kHeader[col]);
    // This draw uses the axis texts as they stand; maxima that SelectColumn sets afterwards show
    // only at the next draw. A fault here leaves the column's caption unchanged.
    if (auto fault = Draw(canvas, width, height)) return fault;
    return SelectColumn(graph_.item);
}

const calc::RunOutcome& Session::Calculate(Watcher* watcher) {
    const std::int32_t rows = table_.RowCount();
    // Row 0 keeps the titles. Columns 4 and 5, W and eta, keep their old texts until something
    // writes the row.
    for (std::int32_t row = 1; row < rows; ++row)
        for (std::int32_t col = 0; col < 4; ++col) table_.SetCell(col, row, "");
    page_.reset();

    TableSink sink(table_, gauge_, watcher);
    lastRun_ = calc::RunCalculation(texts_, state_, sink, Engine());
    // Leaves before the total is formatted, so total_ keeps its earlier text, while the page has
    // already been dropped.
    if (lastRun_.end == calc::RunEnd::Fault || lastRun_.end == calc::RunEnd::Stopped) return lastRun_;
    if (lastRun_.EndedOnPage()) ShowPage(calc::PageLines(lastRun_.end));
    total_ = calc::TotalText(state_.etaTotal);
    return lastRun_;
}

std::optional<calc::FpKind> Session::AfterRun(graph::Canvas* canvas, std::int32_t width, std::int32_t height) {
    if (auto fault = AutoX()) return fault;
    if (auto fault = AutoY()) return fault;
    return Draw(canvas, width, height);
}

std::optional<calc::FpKind> Session::Draw(graph::Canvas* canvas, std::int32_t width, std::int32_t height) {
    // Read without the limits: a 0 typed into the box reaches the divisions.
    const double xMax = XMaxValue(graph_);
    // The Y box holds thousandths: 500 means 0.5.
    const double yMax = static_cast<double>(static_cast<long double>(YMaxValue(graph_)) / 1000.0L);
    // Declared outside the step so that the place the walk reached outlives a fault and is still
    // recorded below.
    graph::Walk walk;
    const auto fault = Faulting([&] {
        graph_.lx = calc::FormatReal(xMax, 10, 0);
        graph_.ly = calc::FormatReal(yMax, 5, 4);
        graph::Draw(table_, graph_.item + 1, width, height, xMax, yMax, trace_, canvas, walk);
    });
    graph_.plotRow = walk.plotRow;
    graph_.plotCol = walk.plotCol;
    return fault;
}

std::optional<calc::FpKind> Session::AutoX() {
    if (!graph_.autoX) return std::nullopt;
    return Faulting([&] {
        // Drops flags left by earlier arithmetic before the conversion starts.
        calc::fpu::Clear();
        const double dmax = calc::TextToDouble(calc::Text(texts_, calc::Input::Edmax));
        graph_.xMaxText = SpinText(graph::AutoXMaximum(dmax), kXMaxLowest);
    });
}

std::optional<calc::FpKind> Session::AutoY() {
    if (!graph_.autoY) return std::nullopt;
    return Faulting([&] {
        // When no maximum comes back, the box keeps its text.
        if (const auto top = graph::AutoYMaximum(graph_.item, state_.fMax, state_.dRMax))
            graph_.yMaxText = SpinText(*top, kYMaxLowest);
    });
}

std::optional<calc::FpKind> Session::SelectColumn(std::int32_t item) {
    // Any item is stored, but only 0 to 4 get a caption. Nothing is redrawn here; the new column
    // shows at the next Draw.
    graph_.item = item;
    graph_.itemCaption = item >= 0 && item < kGraphItemCount ? kGraphItems[static_cast<std::size_t>(item)] : "";
    if (auto fault = AutoY()) return fault;
    return AutoX();
}

void Session::ShowPage(const std::vector<std::string>& lines) { page_ = lines; }

}  // namespace session
