#pragma once
// A grid of text cells addressed by column, then row. Row 0 is shown as the
// header and column 0 is drawn as fixed; no cell editing, no range selection.

#include <QPoint>
#include <QTableView>

#include <cstdint>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "controls/gridmodel.h"

class QMouseEvent;

namespace controls {

class StringGrid : public QTableView {
    Q_OBJECT
public:
    // pos is in the grid's own coordinates, whichever of its parts the mouse is over.

    StringGrid(std::int32_t colCount, std::int32_t rowCount, QWidget* parent = nullptr);

    std::int32_t ColCount() const { return model_->ColCount(); }
    std::int32_t RowCount() const { return model_->RowCount(); }
    void SetRowCount(std::int32_t count) { model_->SetRowCount(count); }
    std::string Cell(std::int32_t col, std::int32_t row) const { return model_->Cell(col, row); }
    // Valid until the next change of the grid.
    std::string_view CellView(std::int32_t col, std::int32_t row) const { return model_->CellView(col, row); }
    void SetCell(std::int32_t col, std::int32_t row, std::string_view text) { model_->SetCell(col, row, text); }
    void SetRow(std::int32_t row, std::span<const std::string_view> cells) { model_->SetRow(row, cells); }

    GridModel& Model() { return *model_; }
    const GridModel& Model() const { return *model_; }

    // While one lives, changes reach the view as a single reset at its end,
    // also when an exception ends the update.
    class BulkUpdate {
    public:
        explicit BulkUpdate(StringGrid& grid) : model_(*grid.model_) { model_.BeginBulk(); }
        ~BulkUpdate() { model_.EndBulk(); }
        BulkUpdate(const BulkUpdate&) = delete;
        BulkUpdate& operator=(const BulkUpdate&) = delete;

    private:
        GridModel& model_;
    };

    // The views' parts that receive the grid's mouse events.
    std::array<QWidget*, 4> MouseParts() const;

    // The first column, drawn over the view's own so that it stays while the
    // other columns scroll; it shares the model, the selection and the sizes.
    QTableView* FixedColumn() const { return fixed_; }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceFixedColumn();
    void HideMovingColumns();
    // Dragging a row's lower border in the first column resizes the row, the
    // header row included.
    bool ResizeRows(QWidget* part, QEvent* event);
    static constexpr int kNoRow = -2;
    static constexpr int kHeaderRow = -1;
    int RowBorderAt(int y) const;
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);

    GridModel* model_;
    QTableView* fixed_;
    int sizingRow_ = kNoRow;  // the row whose border is being dragged
    int sizingFrom_ = 0;      // where the pointer would stand for a height of 0
};

}  // namespace controls
