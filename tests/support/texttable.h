#pragma once
// A small table of strings for the printers' tests: row 0 the titles, a
// short row reads as empty cells.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tabletext/cells.h"

class TextTable final : public tabletext::Cells {
public:
    TextTable(std::initializer_list<std::vector<std::string>> rows) : rows(rows) {}

    std::int32_t ColCount() const override { return rows.empty() ? 0 : static_cast<std::int32_t>(rows[0].size()); }
    std::int32_t RowCount() const override { return static_cast<std::int32_t>(rows.size()); }
    std::string_view CellView(std::int32_t col, std::int32_t row) const override {
        if (row < 0 || row >= RowCount() || col < 0 ||
            static_cast<std::size_t>(col) >= rows[static_cast<std::size_t>(row)].size())
            return {};
        return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    }

    std::vector<std::vector<std::string>> rows;
};
