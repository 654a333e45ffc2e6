#pragma once
// A picture control with a canvas on a bitmap. The bitmap is made at the
// first use of the canvas, at the control's size then, and shown stretched
// to the control's current size.

#include <QImage>
#include <QWidget>

#include <memory>

#include "controls/bitmapcanvas.h"

class QMouseEvent;

namespace controls {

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
