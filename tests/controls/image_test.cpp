/*
 * Checks the bitmap behind an image control: its creation at first use, the exact pixels of its
 * lines, clearing, stretched display and mouse handling. Line tests compare the bitmap with
 * OnLine, an independent arithmetic rule, pixel by pixel. Coordinates run over the whole 32-bit
 * range, because a line may end far off the bitmap and still has to show its visible part
 * correctly.
 */
#include "controls/image.h"
#include "controls/mousehook.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using controls::BitmapCanvas;
using controls::Image;
using controls::MouseHook;

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Pixels come row by row from the top, so front() is the leftmost pixel of the highest row. It
// also fails the test on a pixel that is neither black nor white, which catches smoothed edges.
std::vector<QPoint> BlackPixels(const QImage& image) {
    std::vector<QPoint> black;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == kBlack)
                black.push_back(QPoint(x, y));
            else
                EXPECT_EQ(image.pixel(x, y), kWhite) << x << ", " << y;
    return black;
}

// Whether pixel (x, y) belongs to the line from (x0, y0) to (x1, y1): along
// the longer axis every coordinate from one end to the other, across it the
// offset rounded half up.
bool OnLine(std::int64_t x, std::int64_t y, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    // Equal lengths count as not steep, so a perfect diagonal runs along x.
    const bool steep = std::llabs(y1 - y0) > std::llabs(x1 - x0);
    // Swapping x and y leaves one case to handle: from here x is the longer axis.
    if (steep) {
        std::swap(x, y);
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    const std::int64_t n = std::llabs(x1 - x0);
    const std::int64_t m = std::llabs(y1 - y0);
    // Steps from the start along the longer axis, whichever way the line runs; outside 0..n the
    // pixel lies beyond an end.
    const std::int64_t i = x1 >= x0 ? x - x0 : x0 - x;
    if (i < 0 || i > n) return false;
    // This is i * m / n rounded half up in whole numbers. For (0, 0) to (100, 50), i = 1 gives
    // (100 + 100) / 200 = 1, so (1, 1) belongs to the line. With ends at both 32-bit limits 2 * i
    // * m nears 2^65, hence the 128-bit type. n is 0 only for a single point.
    const __int128 k = n == 0 ? 0 : (__int128(2) * i * m + n) / (__int128(2) * n);
    // The offset is rounded as a distance and signed afterwards, so a half goes away from the
    // start both upwards and downwards.
    return y == y0 + (y1 >= y0 ? 1 : -1) * static_cast<std::int64_t>(k);
}

TEST(Image, CanvasIsMadeAtFirstUseWithTheControlsSizeAndWhite) {
    Image image;
    image.resize(101, 51);
    // Has to be asked before Canvas(), which creates the bitmap.
    EXPECT_FALSE(image.HasCanvas());
    EXPECT_TRUE(image.Bitmap().isNull());
    BitmapCanvas& canvas = image.Canvas();
    EXPECT_EQ(canvas.Bitmap().size(), QSize(101, 51));
    EXPECT_EQ(canvas.Bitmap().format(), QImage::Format_RGB32);
    EXPECT_TRUE(BlackPixels(canvas.Bitmap()).empty());
    // A later resize of the control must not replace the bitmap, or what was drawn would be lost.
    image.resize(50, 50);
    EXPECT_EQ(image.Canvas().Bitmap().size(), QSize(101, 51)) << "made once";
}

TEST(Image, FrameDrawnCornerToCornerBlackensExactlyTheBorder) {
    Image image;
    image.resize(101, 51);
    BitmapCanvas& canvas = image.Canvas();
    canvas.SetPenColor(Qt::black);
    canvas.MoveTo(0, 50);
    for (QPoint corner : {QPoint(100, 50), QPoint(100, 0), QPoint(0, 0), QPoint(0, 50)})
        canvas.LineTo(corner.x(), corner.y());
    EXPECT_EQ(canvas.PenPos(), QPoint(0, 50));
    const std::vector<QPoint> black = BlackPixels(canvas.Bitmap());
    // Two full rows of 101 hold the corners, which leaves 51 - 2 = 49 pixels for each side: 300 in
    // all.
    EXPECT_EQ(black.size(), 2u * 101 + 2u * 49);
    for (QPoint p : black)
        EXPECT_TRUE(p.x() == 0 || p.x() == 100 || p.y() == 0 || p.y() == 50) << p.x() << ", " << p.y();
}

TEST(Image, LinesDrawExactlyTheirPixelsOnTheBitmapWhereverTheirEndsLie) {
    struct Line {
        std::int32_t x0, y0, x1, y1;
    };
    // Among these are a single point, ends beyond one or both sides, spans over the full 32-bit
    // range, whose length does not fit in 32 bits, and lines that miss the bitmap altogether.
    const Line lines[] = {
        {0, 50, 25, 25},
        {25, 25, 50, 0},
        {0, 0, 100, 50},
        {3, 40, 3, 40},
        {0, 50, 125, 10},
        {50, 25, 2000000000, 25},
        {50, 25, 2000000000, 1000000000},
        {50, 25, -2000000000, 7},
        {-300, -200, 400, 250},
        {kMin, kMin, kMax, kMax},
        {kMax, kMin, kMin, kMax},
        {kMin, 30, kMax, 20},
        {20, kMin, 70, kMax},
        {-5, -1000000, 7, 3000000},
        {200, 0, 200, 50},
        {0, -1, 100, -1},
        {-1000, 60, 2000, -20},
    };
    for (const Line& l : lines) {
        // A new canvas for each line keeps earlier pixels out of the comparison.
        BitmapCanvas canvas(101, 51);
        canvas.SetPenColor(Qt::black);
        canvas.MoveTo(l.x0, l.y0);
        canvas.LineTo(l.x1, l.y1);
        EXPECT_EQ(canvas.PenPos(), QPoint(l.x1, l.y1));
        const QImage& bitmap = canvas.Bitmap();
        int mismatches = 0;
        for (int y = 0; y < 51; ++y)
            for (int x = 0; x < 101; ++x)
                mismatches += (bitmap.pixel(x, y) == kBlack) != OnLine(x, y, l.x0, l.y0, l.x1, l.y1);
        EXPECT_EQ(mismatches, 0) << "(" << l.x0 << ", " << l.y0 << ") to (" << l.x1 << ", " << l.y1 << ")";
    }
}

TEST(Image, LineToAFarPointDrawsItsVisiblePartAndLeavesThePenThere) {
    BitmapCanvas canvas(101, 51);
    // No pen colour is set, so this also relies on black being the default.
    canvas.MoveTo(0, 25);
    canvas.LineTo(2000000000, 25);
    EXPECT_EQ(canvas.PenPos(), QPoint(2000000000, 25));
    const std::vector<QPoint> black = BlackPixels(canvas.Bitmap());
    ASSERT_EQ(black.size(), 101u);
    EXPECT_EQ(black.front(), QPoint(0, 25));
    EXPECT_EQ(black.back(), QPoint(100, 25));
    // Starts from the far pen position, so the whole line lies at x = 2000000000.
    canvas.LineTo(2000000000, 0);
    EXPECT_EQ(BlackPixels(canvas.Bitmap()).size(), 101u) << "a line wholly off the bitmap draws nothing";
}

TEST(Image, ClearToWhiteErasesEverythingAndKeepsThePen) {
    BitmapCanvas canvas(101, 51);
    canvas.MoveTo(0, 0);
    canvas.LineTo(100, 50);
    ASSERT_FALSE(BlackPixels(canvas.Bitmap()).empty());
    canvas.ClearToWhite();
    EXPECT_TRUE(BlackPixels(canvas.Bitmap()).empty());
    EXPECT_EQ(canvas.PenPos(), QPoint(100, 50));
}

TEST(Image, TheBitmapIsShownStretchedToTheControl) {
    Image image;
    image.resize(10, 10);
    BitmapCanvas& canvas = image.Canvas();
    canvas.MoveTo(0, 0);
    canvas.LineTo(9, 0);
    // The bitmap stays 10 by 10, so each of its pixels covers 2 by 2 on the control: the line in
    // row 0 fills shown rows 0 and 1, and (10, 19) falls on white pixel (5, 9).
    image.resize(20, 20);
    const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(20, 20));
    EXPECT_EQ(shown.pixel(19, 0), kBlack);
    EXPECT_EQ(shown.pixel(19, 1), kBlack);
    EXPECT_EQ(shown.pixel(10, 19), kWhite);
}

// Qt hands a mouse press that a child ignores to its parent, so a count of 0 shows that the image
// kept the press.
class PressRecorder : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(Image, APressStartsNothingAndMovesWithoutAButtonReachTheHook) {
    PressRecorder parent;
    parent.resize(200, 200);
    auto* image = new Image(&parent);
    image->setGeometry(10, 10, 101, 51);
    std::vector<QPoint> moves;
    MouseHook hook;
    hook.Watch(image, nullptr, nullptr, [&](QWidget*, Qt::MouseButtons, int x, int y) { moves.push_back({x, y}); });
    parent.show();
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(parent.presses, 0);
    // Without tracking Qt reports moves only while a button is held. This needs its own check,
    // because sendEvent below delivers the move either way.
    EXPECT_TRUE(image->hasMouseTracking());
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 8), image->mapToGlobal(QPointF(7, 8)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), QPoint(7, 8));
}

}  // namespace
