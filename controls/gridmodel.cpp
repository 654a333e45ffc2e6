/*
 * Presents a cell store to Qt views, with table row 0 as the horizontal header and the rest as
 * view rows. Writes go to the store first and are then announced through CellChanged. Between
 * BeginBulk and EndBulk single announcements are held back, and one model reset covers them all.
 */
#include "controls/gridmodel.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace controls {

GridModel::GridModel(std::int32_t colCount, std::int32_t rowCount, QObject* parent)
    : QAbstractTableModel(parent), store_(colCount) {
    // The header row has to exist, since rowCount() is the store's count less one and must not go
    // negative.
    store_.SetRowCount(std::max<std::int32_t>(rowCount, 1));
}

void GridModel::SetRowCount(std::int32_t count) {
    count = std::max<std::int32_t>(count, 1);
    const std::int32_t old = store_.RowCount();
    if (count == old) return;
    // The reset already under way covers the change, so no insert or remove notice may be sent
    // inside it.
    if (InBulk()) {
        store_.SetRowCount(count);
    } else if (count > old) {
        // View rows are one less than table rows: growing from 3 to 5 inserts view rows 2 to 3.
        beginInsertRows(QModelIndex(), old - 1, count - 2);
        store_.SetRowCount(count);
        endInsertRows();
    } else {
        // Shrinking from 5 to 3 removes view rows 2 to 3.
        beginRemoveRows(QModelIndex(), count - 1, old - 2);
        store_.SetRowCount(count);
        endRemoveRows();
    }
}

void GridModel::SetCell(std::int32_t col, std::int32_t row, std::string_view text) {
    store_.SetCell(col, row, text);
    CellChanged(col, col, row);
}

void GridModel::SetRow(std::int32_t row, std::span<const std::string_view> cells) {
    store_.SetRow(row, cells);
    CellChanged(0, ColCount() - 1, row);
}

void GridModel::CellChanged(std::int32_t firstCol, std::int32_t lastCol, std::int32_t row) {
    // Cells outside the table are not announced, as no valid index could be made for them.
    if (InBulk() || row < 0 || row >= RowCount() || firstCol < 0 || lastCol >= ColCount()) return;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, firstCol, lastCol);
    else
        emit dataChanged(index(row - 1, firstCol), index(row - 1, lastCol), {Qt::DisplayRole});
}

void GridModel::BeginBulk() {
    // Only the outermost call starts the reset, and only its matching EndBulk finishes it.
    if (bulkDepth_++ == 0) beginResetModel();
}

void GridModel::EndBulk() {
    assert(bulkDepth_ > 0);
    if (--bulkDepth_ == 0) endResetModel();
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : store_.RowCount() - 1; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : store_.ColCount(); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const std::string_view text = store_.CellView(index.column(), index.row() + 1);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const std::string_view text = store_.CellView(section, 0);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace controls
