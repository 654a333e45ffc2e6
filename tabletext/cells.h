#pragma once
// A table of cell texts, read in place: the printers walk the window's own
// table through this, without copying it. No Qt here.

#include <cstdint>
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

}  // namespace tabletext
