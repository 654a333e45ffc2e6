/*
 * Shows a canvas bitmap that Canvas() makes on demand. The canvas is handed a callback that
 * schedules a repaint, and paintEvent draws its bitmap, scaled if the control's size has changed
 * since.
 */
#include "controls/image.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

Image::Image(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

Image::~Image() = default;

BitmapCanvas& Image::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(width(), height(), [this] { update(); });
    return *canvas_;
}

const QImage& Image::Bitmap() const {
    // A shared null image, so that a reference can be returned before the canvas exists.
    static const QImage none;
    return canvas_ ? canvas_->Bitmap() : none;
}

void Image::paintEvent(QPaintEvent*) {
    if (!canvas_) return;
    canvas_->TakeChanged();
    const QImage& bitmap = canvas_->Bitmap();
    if (bitmap.isNull()) return;
    QPainter painter(this);
    if (bitmap.size() == size())
        painter.drawImage(QPoint(0, 0), bitmap);
    else
        painter.drawImage(rect(), bitmap);
}

// A press on the picture starts nothing, and is not passed on either.
void Image::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace controls
