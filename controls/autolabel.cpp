/*
 * A label that sets its own geometry from its size hint, both when SetCaption changes the text and
 * when the font changes.
 */
#include "controls/autolabel.h"

#include <QEvent>

namespace controls {

AutoLabel::AutoLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void AutoLabel::SetRightAligned(bool right) {
    right_ = right;
    setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
}

void AutoLabel::SetCaption(std::string_view caption) {
    setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    FitToText();
}

// QRect's right() is left + width - 1: a box at 10, 20 wide, has right 29, and refitted to 25 its
// left becomes 5.
void AutoLabel::FitToText() {
    const QSize fitted = sizeHint();
    QRect place = geometry();
    if (right_)
        place.setLeft(place.right() + 1 - fitted.width());
    else
        place.setWidth(fitted.width());
    place.setHeight(fitted.height());
    setGeometry(place);
}

void AutoLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitToText();
}

}  // namespace controls
