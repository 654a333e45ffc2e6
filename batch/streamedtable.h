#pragma once
// The table of a plain run as esp-batch prints it, without holding it. The
// first rows are kept as the window's grid keeps them; once the table grows
// past kKeptRows, the rows go to a printer as soon as a later row shows they
// are final, and only the titles, the first data row and the row in
// progress stay, so that memory does not grow with the rows printed.
//
// After the run the graph's walk reads the table back. Every point it maps
// is a finite number over the axis maximum: it faults only when a maximum
// is 0, and then at the first data row. So the first row is kept, and the
// rows it can no longer read stand in as empty ones: the walk ends, or
// faults, as it would on the whole table. No Qt here.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tabletext/cellstore.h"

namespace batch {

// Where the rows go once the table streams.
class RowPrinter {
public:
    // The titles, before any row.
    virtual void Titles(std::span<const std::string_view> cells) = 0;
    virtual void Row(std::span<const std::string_view> cells) = 0;

protected:
    ~RowPrinter() = default;
};

class StreamedTable final : public tabletext::Table {
public:
    static constexpr std::int32_t kKeptRows = 4096;

    StreamedTable(std::int32_t colCount, RowPrinter& printer);

    std::int32_t ColCount() const override { return kept_.ColCount(); }
    std::int32_t RowCount() const override { return streaming_ ? count_ : kept_.RowCount(); }
    void SetRowCount(std::int32_t count) override;
    std::string_view CellView(std::int32_t col, std::int32_t row) const override;
    void SetCell(std::int32_t col, std::int32_t row, std::string_view text) override;
    void SetRow(std::int32_t row, std::span<const std::string_view> cells) override;

    // Whether the rows went to the printer: then Finish sends the rest, and
    // the table keeps only what the walk needs.
    bool Streaming() const { return streaming_; }
    // Sends the rows not yet sent, the last one whether written or not.
    void Finish();

private:
    // The kept row that stands for row `row` of the table: 0 and 1 as they
    // are, the row in progress as 2; none for a row already sent.
    std::int32_t KeptRow(std::int32_t row) const;
    void Send(std::int32_t keptRow);
    void StartStreaming(std::int32_t count);

    tabletext::CellStore kept_;
    RowPrinter& printer_;
    bool streaming_ = false;
    std::int32_t count_ = 0;  // the table's rows when streaming
    std::int32_t sent_ = 0;   // the last row sent
    std::vector<std::string_view> cells_;
};

}  // namespace batch
