#pragma once
// The result table's cells as a Qt model for the grid's view.

#include <QAbstractTableModel>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tabletext/cellstore.h"

namespace controls {

// The store as a Qt model for the grid's view: row r of the view is row r + 1
// of the table, and row 0 is the horizontal header.
class GridModel : public QAbstractTableModel, public tabletext::Table {
    Q_OBJECT
public:
    GridModel(std::int32_t colCount, std::int32_t rowCount, QObject* parent = nullptr);

    std::int32_t ColCount() const override { return store_.ColCount(); }
    std::int32_t RowCount() const override { return store_.RowCount(); }
    // At least the header row remains.
    void SetRowCount(std::int32_t count) override;
    std::string Cell(std::int32_t col, std::int32_t row) const { return std::string(store_.CellView(col, row)); }
    std::string_view CellView(std::int32_t col, std::int32_t row) const override { return store_.CellView(col, row); }
    void SetCell(std::int32_t col, std::int32_t row, std::string_view text) override;
    void SetRow(std::int32_t row, std::span<const std::string_view> cells) override;
    std::size_t StorageBytes() const { return store_.StorageBytes(); }
    const tabletext::CellStore& Store() const { return store_; }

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

    tabletext::CellStore store_;
    int bulkDepth_ = 0;
};

}  // namespace controls
