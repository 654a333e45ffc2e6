#include "controls/stringgrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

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
        if (index.column() == 0)
            option->backgroundBrush = option->palette.button();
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

}  // namespace

StringGrid::StringGrid(std::int32_t colCount, std::int32_t rowCount, QWidget* parent)
    : QTableView(parent), model_(new GridModel(colCount, rowCount, this)) {
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QHeaderView* stock = orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
        auto* header = new FixedHeader(orientation, this);
        header->setSectionsClickable(stock->sectionsClickable());
        header->setHighlightSections(stock->highlightSections());
        if (orientation == Qt::Horizontal)
            setHorizontalHeader(header);
        else
            setVerticalHeader(header);
    }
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

    // The view's parts receive the mouse themselves; the hooks see the grid as one control.
    for (QWidget* part : {viewport(), top->viewport()}) {
        part->setMouseTracking(true);
        part->installEventFilter(this);
    }
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove) {
        const MouseHook& hook = type == QEvent::MouseMove ? moveHook_ : pressHook_;
        if (hook) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* part = static_cast<QWidget*>(watched);
            hook(mouse, part->mapTo(this, mouse->position().toPoint()));
        }
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::changeEvent(QEvent* event) {
    // The header row is one of the grid's rows: it takes the grid's font,
    // which Qt does not hand on to a header by itself.
    if (event->type() == QEvent::FontChange) horizontalHeader()->setFont(font());
    QTableView::changeEvent(event);
}

}  // namespace controls
