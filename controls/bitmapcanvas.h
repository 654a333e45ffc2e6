#pragma once
// A canvas on a bitmap: the graph's pen drawn pixel by pixel into a QImage.
// Qt Gui only, so that esp-batch draws its pictures without widgets.

#include <QColor>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <functional>

#include "graph/draw.h"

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

}  // namespace controls
