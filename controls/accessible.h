#pragma once
// What a screen reader says for a control: its caption as one line and, when
// the caption does not give it, the unit of what it holds. The names are
// the captions the window shows, so that the desktop's accessibility bus
// tells one box from another; nothing here changes how a control looks.

#include <QString>

class QFormLayout;
class QLabel;
class QWidget;

namespace controls {

// A caption as one line: its lines joined by a blank (a word broken with a
// hyphen at a line's end joined whole), blanks collapsed, no blank before a
// comma, a trailing colon dropped. "Длина активной \nобласти электро-\nфильтра L, м." gives
// "Длина активной области электрофильтра L, м.".
QString OneLine(const QString& caption);

// Names a control by its caption (made one line) and describes it, e.g. by
// its unit; an empty description leaves none. A spin edit's box takes the
// name and the description, its arrows are named after it; so does an
// editable combo box's text.
void Name(QWidget* control, const QString& caption, const QString& description = {});

// The same by the label beside the control, which becomes its buddy: on
// Linux a combo box is read by its current text, and by the label that the
// buddy makes its caption.
void NameByLabel(QWidget* control, QLabel* caption, const QString& description = {});

// Names each field of a form after the label of its row; a field that is
// itself a label, which shows a value, keeps its text as its name.
void NameFields(const QFormLayout* form);

}  // namespace controls
