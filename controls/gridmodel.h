#pragma once
// The result table's cells. A sweep may write a million rows of six short
// texts, so the cells are packed: each row's cells lie together in a pool of
// large chunks (a length prefix and the UTF-8 bytes of each cell), and a row
// costs one 8-byte reference besides. Row 0 holds the header texts.

#include <QAbstractTableModel>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tabletext/cells.h"

namespace controls {

// The storage alone, without Qt; the printers read it as it stands.
class CellStore final : public tabletext::Cells {
public:
    explicit CellStore(std::int32_t colCount);

    std::int32_t ColCount() const override { return cols_; }
    std::int32_t RowCount() const override { return static_cast<std::int32_t>(rows_.size()); }
    // Shrinking drops the rows beyond; growing adds empty rows.
    void SetRowCount(std::int32_t count);

    // "" for a cell never written and outside the table. The view lasts until
    // the next change of the store.
    std::string_view CellView(std::int32_t col, std::int32_t row) const override;
    // Writes outside the table are ignored.
    void SetCell(std::int32_t col, std::int32_t row, std::string_view text);
    // cells.size() must be ColCount().
    void SetRow(std::int32_t row, std::span<const std::string_view> cells);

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

// The store as a Qt model for the grid's view: row r of the view is row r + 1
// of the table, and row 0 is the horizontal header.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(std::int32_t colCount, std::int32_t rowCount, QObject* parent = nullptr);

    std::int32_t ColCount() const { return store_.ColCount(); }
    std::int32_t RowCount() const { return store_.RowCount(); }
    // At least the header row remains.
    void SetRowCount(std::int32_t count);
    std::string Cell(std::int32_t col, std::int32_t row) const { return std::string(store_.CellView(col, row)); }
    std::string_view CellView(std::int32_t col, std::int32_t row) const { return store_.CellView(col, row); }
    void SetCell(std::int32_t col, std::int32_t row, std::string_view text);
    void SetRow(std::int32_t row, std::span<const std::string_view> cells);
    std::size_t StorageBytes() const { return store_.StorageBytes(); }
    const CellStore& Store() const { return store_; }

    // Between these the model tells the views nothing but one reset. They nest.
    void BeginBulk();
    void EndBulk();
    bool InBulk() const { return bulkDepth_ > 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void CellChanged(std::int32_t firstCol, std::int32_t lastCol, std::int32_t row);

    CellStore store_;
    int bulkDepth_ = 0;
};

}  // namespace controls
