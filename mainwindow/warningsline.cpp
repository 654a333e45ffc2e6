#include "mainwindow/warningsline.h"

#include <QMouseEvent>
#include <QToolTip>

WarningsLine::WarningsLine(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    // The line never widens the window: a long warning is shortened.
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A screen reader finds the line by its name and reads the whole list,
    // which the line itself may shorten, as its description.
    setAccessibleName(QStringLiteral("Предупреждения"));
    setAccessibleDescription(QStringLiteral("нет"));
}

void WarningsLine::SetWarnings(std::vector<std::string> texts) {
    texts_ = std::move(texts);
    setToolTip(List());
    setAccessibleDescription(texts_.empty() ? QStringLiteral("нет") : List());
    Show();
}

QString WarningsLine::List() const {
    QStringList lines;
    for (const std::string& t : texts_) lines << QStringLiteral("• ") + QString::fromStdString(t);
    return lines.join(u'\n');
}

void WarningsLine::Show() {
    if (texts_.empty()) {
        setText({});
        return;
    }
    const QString head = texts_.size() == 1 ? QStringLiteral("Предупреждение: ")
                                            : QStringLiteral("Предупреждения (%1): ").arg(texts_.size());
    const QString full = head + QString::fromStdString(texts_.front());
    setText(fontMetrics().elidedText(full, Qt::ElideRight, std::max(1, width() - 8)));
}

void WarningsLine::mousePressEvent(QMouseEvent* event) {
    if (!texts_.empty()) QToolTip::showText(event->globalPosition().toPoint(), List(), this);
    QLabel::mousePressEvent(event);
}

void WarningsLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Show();
}
