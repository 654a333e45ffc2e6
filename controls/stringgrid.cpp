#include "controls/stringgrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdlib>

namespace controls {

namespace {

constexpr int kColumnWidth = 140;
constexpr int kRowHeight = 24;

class FixedColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0) option->backgroundBrush = option->palette.button();
    }
};

// Both headers have a fixed thickness (the side one is hidden), so their size
// hints need not measure the titles, which QHeaderView does in a bold font
// that the grid never shows: that measure alone loaded two fonts at start-up.
class FixedHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override {
        return orientation() == Qt::Horizontal ? QSize(length(), kRowHeight) : QSize(0, length());
    }
};

void UseFixedHeaders(QTableView* view) {
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QHeaderView* stock = orientation == Qt::Horizontal ? view->horizontalHeader() : view->verticalHeader();
        auto* header = new FixedHeader(orientation, view);
        header->setSectionsClickable(stock->sectionsClickable());
        header->setHighlightSections(stock->highlightSections());
        if (orientation == Qt::Horizontal)
            view->setHorizontalHeader(header);
        else
            view->setVerticalHeader(header);
    }
}

}  // namespace

StringGrid::StringGrid(std::int32_t colCount, std::int32_t rowCount, QWidget* parent)
    : QTableView(parent), model_(new GridModel(colCount, rowCount, this)) {
    UseFixedHeaders(this);
    setModel(model_);
    setItemDelegate(new FixedColumnDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // Tab leaves the grid for the next control instead of moving the current cell.
    setTabKeyNavigation(false);

    QHeaderView* top = horizontalHeader();
    top->setDefaultSectionSize(kColumnWidth);
    top->setSectionResizeMode(QHeaderView::Interactive);
    top->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->setHighlightSections(false);
    top->setFixedHeight(kRowHeight);

    // Row heights are fixed so that a million rows cost the view nothing per row.
    QHeaderView* side = verticalHeader();
    side->setSectionResizeMode(QHeaderView::Fixed);
    side->setDefaultSectionSize(kRowHeight);
    side->setMinimumSectionSize(1);
    side->hide();

    // Columns scroll by the pixel, so that none hides wholly under the fixed one.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    fixed_ = new QTableView(this);
    UseFixedHeaders(fixed_);
    fixed_->setModel(model_);
    fixed_->setSelectionModel(selectionModel());
    fixed_->setItemDelegate(itemDelegate());
    fixed_->setFocusPolicy(Qt::NoFocus);
    fixed_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fixed_->setSelectionMode(QAbstractItemView::SingleSelection);
    fixed_->setWordWrap(false);
    fixed_->setTextElideMode(Qt::ElideNone);
    fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setFrameShape(QFrame::NoFrame);
    QHeaderView* fixedTop = fixed_->horizontalHeader();
    fixedTop->setDefaultSectionSize(kColumnWidth);
    fixedTop->setSectionResizeMode(QHeaderView::Interactive);
    fixedTop->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fixedTop->setHighlightSections(false);
    fixedTop->setFixedHeight(kRowHeight);
    QHeaderView* fixedSide = fixed_->verticalHeader();
    fixedSide->setSectionResizeMode(QHeaderView::Fixed);
    fixedSide->setDefaultSectionSize(kRowHeight);
    fixedSide->setMinimumSectionSize(1);
    fixedSide->hide();
    HideMovingColumns();
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        HideMovingColumns();
        fixed_->setColumnWidth(0, columnWidth(0));
    });

    // One set of sizes and one vertical position for both.
    connect(top, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (col == 0 && fixed_->columnWidth(0) != size) fixed_->setColumnWidth(0, size);
        PlaceFixedColumn();
    });
    connect(fixedTop, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (col == 0 && columnWidth(0) != size) setColumnWidth(0, size);
    });
    connect(side, &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (fixed_->rowHeight(row) != size) fixed_->setRowHeight(row, size);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, fixed_->verticalScrollBar(), &QScrollBar::setValue);
    connect(fixed_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);

    // The view's parts receive the mouse themselves (see MouseParts).
    for (QWidget* part : MouseParts()) {
        part->setMouseTracking(true);
        part->installEventFilter(this);
    }
    PlaceFixedColumn();
}

std::array<QWidget*, 4> StringGrid::MouseParts() const {
    return {viewport(), horizontalHeader()->viewport(), fixed_->viewport(), fixed_->horizontalHeader()->viewport()};
}

void StringGrid::HideMovingColumns() {
    for (int col = 1; col < model_->columnCount(); ++col) fixed_->setColumnHidden(col, true);
}

void StringGrid::PlaceFixedColumn() {
    const int width = std::min(columnWidth(0), viewport()->width());
    fixed_->setGeometry(frameWidth(), frameWidth(), std::max(0, width),
                        horizontalHeader()->height() + viewport()->height());
}

void StringGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    PlaceFixedColumn();
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int left = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() == 0) {
        // The first column is always in view: only the rows scroll.
        horizontalScrollBar()->setValue(left);
        return;
    }
    // A cell must not end up beneath the fixed column.
    const int hidden = columnWidth(0) - visualRect(index).left();
    if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

// The border below a row within a few pixels of y, in the fixed column's own
// coordinates (the header row on top): the row's index, kHeaderRow for the
// header row, or kNoRow.
int StringGrid::RowBorderAt(int y) const {
    constexpr int kGrip = 3;
    const int header = fixed_->horizontalHeader()->height();
    if (std::abs(y - header) < kGrip) return kHeaderRow;
    const int row = fixed_->rowAt(y - header);
    for (int r : {row - 1, row, row < 0 ? model_->rowCount() - 1 : -1}) {
        if (r < 0 || r >= model_->rowCount()) continue;
        const int bottom = header + fixed_->rowViewportPosition(r) + fixed_->rowHeight(r);
        if (std::abs(y - bottom) < kGrip) return r;
    }
    return kNoRow;
}

int StringGrid::RowHeight(int row) const {
    return row == kHeaderRow ? horizontalHeader()->height() : fixed_->rowHeight(row);
}

void StringGrid::SetRowHeight(int row, int height) {
    if (row != kHeaderRow) {
        verticalHeader()->resizeSection(row, height);
        return;
    }
    horizontalHeader()->setFixedHeight(height);
    fixed_->horizontalHeader()->setFixedHeight(height);
    updateGeometries();
    QMetaObject::invokeMethod(fixed_, "updateGeometries");
    PlaceFixedColumn();
}

bool StringGrid::ResizeRows(QWidget* part, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int y = part->mapTo(fixed_, mouse->position().toPoint()).y();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        sizingRow_ = RowBorderAt(y);
        if (sizingRow_ == kNoRow) return false;
        sizingFrom_ = y - RowHeight(sizingRow_);
        return true;
    case QEvent::MouseMove:
        if (sizingRow_ != kNoRow) {
            SetRowHeight(sizingRow_, std::max(1, y - sizingFrom_));
            return true;
        }
        if (mouse->buttons() == Qt::NoButton) {
            if (RowBorderAt(y) != kNoRow)
                part->setCursor(Qt::SplitVCursor);
            else
                part->unsetCursor();
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (sizingRow_ == kNoRow) return false;
        sizingRow_ = kNoRow;
        return true;
    default: return false;
    }
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool inFixedColumn = watched == fixed_->viewport() || watched == fixed_->horizontalHeader()->viewport();
    if (inFixedColumn &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) &&
        ResizeRows(static_cast<QWidget*>(watched), event))
        return true;
    return QTableView::eventFilter(watched, event);
}

void StringGrid::changeEvent(QEvent* event) {
    // The header row is one of the grid's rows: it takes the grid's font,
    // which Qt does not hand on to a header by itself.
    if (event->type() == QEvent::FontChange) {
        horizontalHeader()->setFont(font());
        fixed_->setFont(font());
        fixed_->horizontalHeader()->setFont(font());
    }
    QTableView::changeEvent(event);
}

}  // namespace controls
