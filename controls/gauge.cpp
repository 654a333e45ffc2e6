/*
 * Draws a framed bar with its percentage across it. SetProgress clamps the value, drops it if
 * unchanged, and otherwise counts and calls repaint(), which runs paintEvent before returning.
 */
#include "controls/gauge.h"

#include <QPainter>

namespace controls {

// Qt skips erasing the background, so paintEvent has to cover every pixel itself.
Gauge::Gauge(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void Gauge::SetProgress(std::int32_t progress) {
    progress = progress < 0 ? 0 : progress > 100 ? 100 : progress;
    if (progress == progress_) return;
    progress_ = progress;
    ++repaintCount_;
    repaint();
}

QString Gauge::Text() const { return QStringLiteral("%1%").arg(progress_); }

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect();
    painter.fillRect(frame, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));

    const QRect inside = frame.adjusted(1, 1, -1, -1);
    QRect bar = inside;
    // Integer division rounds down: 200 pixels inside at 37 percent give a bar of 74.
    bar.setWidth(inside.width() * progress_ / 100);
    painter.fillRect(bar, Qt::black);

    // The text is black over the white part and white over the bar.
    const QString text = Text();
    painter.setClipRect(inside);
    painter.setPen(Qt::black);
    painter.drawText(inside, Qt::AlignCenter, text);
    // At 0 the bar is empty and the black text stands alone.
    if (!bar.isEmpty()) {
        painter.setClipRect(bar);
        painter.setPen(Qt::white);
        painter.drawText(inside, Qt::AlignCenter, text);
    }
}

}  // namespace controls
