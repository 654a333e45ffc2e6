#pragma once
// The result table's cells. A sweep may write a million rows of six short
// texts, so the cells are packed: each row's cells lie together in a pool of
// large chunks (a length prefix and the UTF-8 bytes of each cell), and a row
// costs one 8-byte reference besides. Row 0 holds the header texts. No Qt here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tabletext/cells.h"

namespace tabletext {

// The storage alone, without Qt; the printers read it as it stands.
class CellStore final : public Table {
public:
    explicit CellStore(std::int32_t colCount);

    std::int32_t ColCount() const override { return cols_; }
    std::int32_t RowCount() const override { return static_cast<std::int32_t>(rows_.size()); }
    // Shrinking drops the rows beyond; growing adds empty rows.
    void SetRowCount(std::int32_t count) override;

    // "" for a cell never written and outside the table. The view lasts until
    // the next change of the store.
    std::string_view CellView(std::int32_t col, std::int32_t row) const override;
    // Writes outside the table are ignored.
    void SetCell(std::int32_t col, std::int32_t row, std::string_view text) override;
    // cells.size() must be ColCount().
    void SetRow(std::int32_t row, std::span<const std::string_view> cells) override;

    // Everything the store holds on the heap, spare capacity included.
    std::size_t StorageBytes() const;

private:
    struct RowRef {
        std::uint32_t chunk;
        std::uint32_t offset;
    };
    struct Chunk {
        std::unique_ptr<char[]> data;
        std::uint32_t capacity;
        std::uint32_t used;
    };
    static constexpr std::uint32_t kEmptyRow = 0xFFFFFFFFu;

    const char* RowBytes(RowRef ref) const { return chunks_[ref.chunk].data.get() + ref.offset; }
    std::size_t EncodedRowSize(const char* bytes) const;
    std::size_t RowSize(RowRef ref) const { return EncodedRowSize(RowBytes(ref)); }
    // The row is the newest of the last chunk.
    bool AtEnd(RowRef ref, std::size_t size) const;
    void ReleaseRow(RowRef& ref);
    void WriteRow(std::int32_t row, std::string_view encoded);
    RowRef Allocate(std::size_t size);
    void CompactIfWasteful();
    void Compact();

    std::int32_t cols_;
    std::vector<RowRef> rows_;
    std::vector<Chunk> chunks_;
    std::size_t live_ = 0;     // bytes of rows in use
    std::size_t garbage_ = 0;  // bytes of superseded rows not yet reclaimed
    std::string scratch_;
};

}  // namespace tabletext
