#include "controls/combobox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace controls {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Enter in the box must not add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's own inline completion keeps the typed case, so the text would name
    // no item; completion is done here instead.
    setCompleter(nullptr);
    connect(this, &QComboBox::activated, this, [this](int) { Select(); });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString&) { TextChanged(); });
}

std::int32_t ComboBox::ItemIndex() const { return findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive); }

void ComboBox::Select() {
    if (onSelect_) onSelect_();
}

void ComboBox::keyPressEvent(QKeyEvent* key) {
    const QString typed = key->text();
    const bool printable =
        !typed.isEmpty() && typed.front().isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    QComboBox::keyPressEvent(key);
    if (printable) Complete();
}

// Typed text at the end of the box becomes the first item it begins (in any
// case), with the rest selected so that typing on replaces it.
void ComboBox::Complete() {
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    if (text.isEmpty() || edit->hasSelectedText() || edit->cursorPosition() != text.size()) return;
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (item.startsWith(text, Qt::CaseInsensitive)) {
            edit->setText(item);
            edit->setSelection(static_cast<int>(item.size()), static_cast<int>(text.size() - item.size()));
            return;
        }
    }
}

// A pick from the list sets the current index before the text, so only typing
// reaches here with a text naming an item other than the current one.
void ComboBox::TextChanged() {
    const std::int32_t typed = ItemIndex();
    if (typed < 0 || typed == currentIndex()) return;
    {
        // The text already equals the item's, so this leaves the typing as it is.
        const QSignalBlocker quiet(this);
        setCurrentIndex(typed);
    }
    Select();
}

}  // namespace controls
