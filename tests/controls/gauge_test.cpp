/*
 * Checks a progress bar's clamping, its repaint count and its painting. The first test follows one
 * gauge through a series of values; the second grabs the widget as an image and counts dark and
 * light pixels, so it needs no knowledge of the font's exact shapes.
 */
#include "controls/gauge.h"

#include <QImage>

#include <gtest/gtest.h>

#include <limits>

namespace {

using controls::Gauge;

TEST(Gauge, ProgressIsClampedAndRepaintsOnlyWhenThePercentageChanges) {
    struct Step {
        std::int32_t set;
        std::int32_t progress;
        std::int64_t repaints;
        const char* text;
    };
    // The rows build on each other, and repaints is a running total. 667 clamps to 100 and makes
    // the second repaint; 1000 clamps to 100 again and adds none. The first -5 clamps to the 0
    // already shown, so the total stays 0.
    const Step steps[] = {
        {-5, 0, 0, "0%"},      {50, 50, 1, "50%"},     {50, 50, 1, "50%"},
        {667, 100, 2, "100%"}, {1000, 100, 2, "100%"}, {std::numeric_limits<std::int32_t>::min(), 0, 3, "0%"},
        {1, 1, 4, "1%"},
    };
    Gauge gauge;
    gauge.resize(871, 20);
    gauge.show();
    for (const Step& s : steps) {
        gauge.SetProgress(s.set);
        EXPECT_EQ(gauge.Progress(), s.progress) << s.set;
        EXPECT_EQ(gauge.RepaintCount(), s.repaints) << s.set;
        EXPECT_EQ(gauge.Text().toStdString(), s.text);
    }
}

struct Colours {
    int dark = 0;
    int light = 0;
};

Colours Count(const QImage& image, QRect area) {
    Colours n;
    // QRect's bottom and right are inclusive, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool dark = qGray(image.pixel(x, y)) < 128;
            n.dark += dark;
            n.light += !dark;
        }
    return n;
}

// The text shows in black on the white part and in white on the bar.
TEST(Gauge, BarFillsFromTheLeftAndTheTextContrastsWithBoth) {
    Gauge gauge;
    gauge.resize(200, 20);
    const QRect middle(70, 2, 60, 16);
    for (std::int32_t progress : {0, 100}) {
        gauge.SetProgress(progress);
        const QImage shot = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const Colours n = Count(shot, middle);
        // At 0 the ground is white and the text dark; at 100 the bar lies beneath and the two
        // swap.
        const int textPixels = progress == 0 ? n.dark : n.light;
        const int groundPixels = progress == 0 ? n.light : n.dark;
        EXPECT_GT(textPixels, 0) << progress;
        EXPECT_GT(groundPixels, textPixels) << progress;
    }
    gauge.SetProgress(25);
    const QImage shot = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A quarter of 200 pixels is 50, so x = 5 lies on the bar and x = 195 beyond it, both well
    // away from the centred text.
    EXPECT_EQ(shot.pixel(5, 10), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(195, 10), qRgb(255, 255, 255));
}

}  // namespace
