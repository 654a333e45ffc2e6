#pragma once
// A table of cell texts, read in place: the printers walk the window's own
// table through this, without copying it. No Qt here.

#include <cstdint>
#include <span>
#include <string_view>

namespace tabletext {

// Cells are addressed by column, then row; row 0 holds the column titles.
class Cells {
public:
    virtual std::int32_t ColCount() const = 0;
    virtual std::int32_t RowCount() const = 0;
    // "" for a cell never written and outside the table. The view lasts until
    // the next change of the table.
    virtual std::string_view CellView(std::int32_t col, std::int32_t row) const = 0;

protected:
    ~Cells() = default;
};

// Cells that can be written: the run writes its rows through this, into the
// window's grid or a store of its own.
class Table : public Cells {
public:
    // At least the header row remains in the window's grid.
    virtual void SetRowCount(std::int32_t count) = 0;
    // Writes outside the table are ignored.
    virtual void SetCell(std::int32_t col, std::int32_t row, std::string_view text) = 0;
    // cells.size() must be ColCount().
    virtual void SetRow(std::int32_t row, std::span<const std::string_view> cells) = 0;

protected:
    ~Table() = default;
};

}  // namespace tabletext
