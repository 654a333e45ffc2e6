#pragma once
// A picture control with a canvas on a bitmap. The bitmap is made at the
// first use of the canvas, at the control's size then, and shown stretched
// to the control's current size.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "graph/draw.h"

class QMouseEvent;

namespace controls {

class BitmapCanvas final : public graph::Canvas {
public:
    // width, height in pixels; filled white. onChange is called on the first
    // change after each TakeChanged.
    BitmapCanvas(int width, int height, std::function<void()> onChange = {});

    void SetPenColor(QColor color) { pen_ = color.rgb(); }
    QColor PenColor() const { return QColor::fromRgb(pen_); }
    void MoveTo(std::int32_t x, std::int32_t y) override {
        penX_ = x;
        penY_ = y;
    }
    // One-pixel line from the pen position to (x, y), both ends included,
    // drawn where it lies on the bitmap; the pen ends at (x, y).
    void LineTo(std::int32_t x, std::int32_t y) override;
    QPoint PenPos() const { return QPoint(penX_, penY_); }
    // Fills the whole bitmap with the brush colour, white.
    void ClearToWhite();
    // The pen black, the bitmap white: a new graph.
    void Clear() override {
        SetPenColor(Qt::black);
        ClearToWhite();
    }

    const QImage& Bitmap() const { return image_; }
    // Whether the bitmap changed since the last call.
    bool TakeChanged();

private:
    void Changed();

    QImage image_;
    QRgb pen_ = qRgb(0, 0, 0);
    std::int32_t penX_ = 0;
    std::int32_t penY_ = 0;
    bool changed_ = false;
    std::function<void()> onChange_;
};

class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);
    ~Image() override;

    // Made on first use with the control's current size.
    BitmapCanvas& Canvas();
    bool HasCanvas() const { return canvas_ != nullptr; }
    // A null image until the canvas exists.
    const QImage& Bitmap() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<BitmapCanvas> canvas_;
};

}  // namespace controls
