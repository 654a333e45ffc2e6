#include "batch/streamedtable.h"

namespace batch {

StreamedTable::StreamedTable(std::int32_t colCount, RowPrinter& printer)
    : kept_(colCount), printer_(printer), cells_(static_cast<std::size_t>(colCount)) {
    kept_.SetRowCount(1);
}

std::int32_t StreamedTable::KeptRow(std::int32_t row) const {
    if (row == 0 || row == 1) return row;
    if (row == count_ - 1) return 2;
    return -1;
}

void StreamedTable::Send(std::int32_t keptRow) {
    for (std::int32_t c = 0; c < kept_.ColCount(); ++c)
        cells_[static_cast<std::size_t>(c)] = kept_.CellView(c, keptRow);
    printer_.Row(cells_);
}

void StreamedTable::StartStreaming(std::int32_t count) {
    streaming_ = true;
    for (std::int32_t c = 0; c < kept_.ColCount(); ++c) cells_[static_cast<std::size_t>(c)] = kept_.CellView(c, 0);
    printer_.Titles(cells_);
    // Every row kept is final now: a row after it is being added.
    const std::int32_t rows = kept_.RowCount();
    for (std::int32_t r = 1; r < rows; ++r) Send(r);
    sent_ = rows - 1;
    // Keep the titles and the first row; row 2 stands for the row in progress.
    kept_.SetRowCount(2);
    kept_.SetRowCount(3);
    count_ = rows;
    SetRowCount(count);
}

void StreamedTable::SetRowCount(std::int32_t count) {
    if (!streaming_) {
        if (count <= kKeptRows) {
            kept_.SetRowCount(count);
            return;
        }
        StartStreaming(count);
        return;
    }
    // The run only adds rows; fewer would take back rows printed.
    if (count <= count_) return;
    // The row in progress is final once a row follows it.
    if (count_ - 1 > sent_) {
        Send(count_ - 1 == 1 ? 1 : 2);
        sent_ = count_ - 1;
    }
    // Rows added at once beyond the next are empty.
    for (std::int32_t c = 0; c < kept_.ColCount(); ++c) kept_.SetCell(c, 2, "");
    while (sent_ < count - 2) {
        Send(2);
        ++sent_;
    }
    count_ = count;
}

std::string_view StreamedTable::CellView(std::int32_t col, std::int32_t row) const {
    if (!streaming_) return kept_.CellView(col, row);
    const std::int32_t k = KeptRow(row);
    return k < 0 ? std::string_view() : kept_.CellView(col, k);
}

void StreamedTable::SetCell(std::int32_t col, std::int32_t row, std::string_view text) {
    if (!streaming_) return kept_.SetCell(col, row, text);
    if (const std::int32_t k = KeptRow(row); k >= 0 && row > sent_) kept_.SetCell(col, k, text);
}

void StreamedTable::SetRow(std::int32_t row, std::span<const std::string_view> cells) {
    if (!streaming_) return kept_.SetRow(row, cells);
    if (const std::int32_t k = KeptRow(row); k >= 0 && row > sent_) kept_.SetRow(k, cells);
}

void StreamedTable::Finish() {
    if (!streaming_) return;
    if (count_ - 1 > sent_) Send(count_ - 1 == 1 ? 1 : 2);
    sent_ = count_ - 1;
}

}  // namespace batch
