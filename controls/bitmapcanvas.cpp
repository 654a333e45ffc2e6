#include "controls/bitmapcanvas.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace controls {

namespace {

using Wide = __int128;

Wide CeilDiv(Wide a, Wide b) {  // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Bresenham along the major axis a, minor axis b: step i (0..n) is the pixel
// a0 + sa*i, b0 + sb*floor((2*i*m + n) / (2*n)). Only the steps whose pixel
// lies on the bitmap are walked, so a line to a point billions of pixels away
// costs no more than its visible part. Coordinates reach 2^32 apart, hence
// the 128-bit bounds.
template <bool kSwapped>
void Rasterise(QImage& image, QRgb pen, std::int64_t a0, std::int64_t b0, std::int64_t a1, std::int64_t b1) {
    const std::int64_t aSize = kSwapped ? image.height() : image.width();
    const std::int64_t bSize = kSwapped ? image.width() : image.height();
    const std::int64_t n = std::llabs(a1 - a0);
    const std::int64_t m = std::llabs(b1 - b0);
    const std::int64_t sa = a1 < a0 ? -1 : 1;
    const std::int64_t sb = b1 < b0 ? -1 : 1;

    std::int64_t lo = 0;
    std::int64_t hi = n;
    if (sa > 0) {
        lo = std::max(lo, -a0);
        hi = std::min(hi, aSize - 1 - a0);
    } else {
        lo = std::max(lo, a0 - (aSize - 1));
        hi = std::min(hi, a0);
    }
    if (lo > hi) return;
    // The minor offset k = floor((2*i*m + n) / (2*n)) must stay in kLo..kHi.
    const std::int64_t kLo = sb > 0 ? -b0 : b0 - (bSize - 1);
    const std::int64_t kHi = sb > 0 ? bSize - 1 - b0 : b0;
    if (kLo > kHi) return;
    if (m == 0) {
        if (kLo > 0 || kHi < 0) return;
    } else {
        const Wide twoM = Wide(2) * m;
        const Wide first = CeilDiv((Wide(2) * kLo - 1) * n, twoM);
        const Wide last = CeilDiv((Wide(2) * kHi + 1) * n, twoM) - 1;
        if (first > lo) lo = first > hi ? hi + 1 : static_cast<std::int64_t>(first);
        if (last < hi) hi = last < lo ? lo - 1 : static_cast<std::int64_t>(last);
        if (lo > hi) return;
    }

    const std::int64_t twoN = 2 * std::max<std::int64_t>(n, 1);
    const Wide start = Wide(2) * lo * m + n;
    std::int64_t a = a0 + sa * lo;
    std::int64_t b = b0 + sb * static_cast<std::int64_t>(start / twoN);
    std::int64_t r = static_cast<std::int64_t>(start % twoN);

    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (std::int64_t count = hi - lo + 1; count > 0; --count) {
        const std::int64_t x = kSwapped ? b : a;
        const std::int64_t y = kSwapped ? a : b;
        assert(x >= 0 && x < image.width() && y >= 0 && y < image.height());
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = pen;
        a += sa;
        r += 2 * m;
        if (r >= twoN) {
            r -= twoN;
            b += sb;
        }
    }
}

}  // namespace

BitmapCanvas::BitmapCanvas(int width, int height, std::function<void()> onChange)
    : image_(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32), onChange_(std::move(onChange)) {
    image_.fill(Qt::white);
}

void BitmapCanvas::LineTo(std::int32_t x, std::int32_t y) {
    const std::int32_t x0 = penX_;
    const std::int32_t y0 = penY_;
    penX_ = x;
    penY_ = y;
    if (image_.isNull()) return;
    if (std::llabs(std::int64_t{x} - x0) >= std::llabs(std::int64_t{y} - y0))
        Rasterise<false>(image_, pen_, x0, y0, x, y);
    else
        Rasterise<true>(image_, pen_, y0, x0, y, x);
    Changed();
}

void BitmapCanvas::ClearToWhite() {
    image_.fill(Qt::white);
    Changed();
}

void BitmapCanvas::Changed() {
    if (changed_) return;
    changed_ = true;
    if (onChange_) onChange_();
}

bool BitmapCanvas::TakeChanged() {
    const bool was = changed_;
    changed_ = false;
    return was;
}

}  // namespace controls
