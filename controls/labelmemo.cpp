#include "controls/labelmemo.h"

#include <QTextOption>

namespace controls {

LabelMemo::LabelMemo(const QStringList& lines, QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    setPalette(colours);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
    setPlainText(lines.join(u'\n'));
    // A screen reader meets it among the boxes, in the order of Tab: its
    // name tells that what it reads out is a caption.
    setAccessibleName(QStringLiteral("Подпись"));
}

QStringList LabelMemo::Lines() const { return toPlainText().split(u'\n'); }

}  // namespace controls
