/*
 * Keeps text lines in a list widget, converting between UTF-8 outside and QString inside. A
 * delegate gives each row the same height.
 */
#include "controls/listbox.h"

#include <QStyledItemDelegate>

namespace controls {

namespace {

constexpr int kItemHeight = 20;

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width still follows the text; only the height is overridden.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight);
    }
};

}  // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightDelegate(this));
    // Lets the view measure one item for all, which holds because of the fixed height.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ListBox::SetLine(std::int32_t index, std::string_view text) {
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (index == count())
        addItem(line);
    else if (index >= 0 && index < count())
        item(index)->setText(line);
}

std::string ListBox::Line(std::int32_t index) const {
    // item() gives null outside the list, which reads as an empty string.
    const QListWidgetItem* line = item(index);
    return line ? line->text().toStdString() : std::string();
}

}  // namespace controls
