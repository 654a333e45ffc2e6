// Reads the screenshot that run.sh took after a default run started with
// Enter, and checks what a person would see there.
//
// Usage: check_screenshot SHOT.png CAPTION.txt [gtest flags]
//
// Positions are the window's client coordinates; the client origin is found
// from the graph's frame, so the capture may include a window frame or sit a
// few pixels off. Texts are found by matching a rendering of the same text in
// the window's own font against the screenshot, in a search box around where
// the control puts it.

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "controls/fonts.h"

namespace {

QString gShotPath;
QString gCaptionPath;

constexpr int kDark = 100;   // below: ink of text, lines and the gauge's bar
constexpr int kLight = 200;  // above: background

// The graph's image control.
constexpr QPoint kImagePos(490, 330);
constexpr int kImageW = 591;
constexpr int kImageH = 501;

// The default run's only row and its total, as the table shows them.
const char* const kFirstRow[6] = {"   2.00", " 0.28778", " 0.50001", " 0.50001", " 0.00202", " 0.05888"};
const char* const kHeader[6] = {"Диаметр d,мкм", "Пл.вер. f,1/мкм", "Проход R",
                                "Доля dR",       "Ск.др. W, м/с",   "Эффект. eta"};

class Shot {
public:
    static const Shot& Get() {
        static const Shot shot;
        return shot;
    }
    bool Loaded() const { return !gray_.isNull(); }
    int Width() const { return gray_.width(); }
    int Height() const { return gray_.height(); }
    int At(int x, int y) const {
        if (x < 0 || y < 0 || x >= gray_.width() || y >= gray_.height()) return 255;
        return gray_.constScanLine(y)[x];
    }
    bool Dark(int x, int y) const { return At(x, y) < kDark; }
    const QImage& Gray() const { return gray_; }

private:
    Shot() {
        QImage image(gShotPath);
        if (!image.isNull()) gray_ = image.convertToFormat(QImage::Format_Grayscale8);
    }
    QImage gray_;
};

// The top-left corner of a one-pixel dark rectangle outline of the graph's
// size, the graph's frame.
std::optional<QPoint> FindGraphFrame(const Shot& s) {
    for (int y = 0; y + kImageH <= s.Height(); ++y) {
        for (int x = 0; x + kImageW <= s.Width(); ++x) {
            const int r = x + kImageW - 1, b = y + kImageH - 1;
            if (!s.Dark(x, y) || !s.Dark(r, y) || !s.Dark(x, b) || !s.Dark(r, b)) continue;
            bool ok = true;
            for (int i = x; ok && i <= r; ++i) ok = s.Dark(i, y) && s.Dark(i, b);
            for (int j = y; ok && j <= b; ++j) ok = s.Dark(x, j) && s.Dark(r, j);
            // The frame's outside is not dark: it is the frame, not a filled block.
            if (ok && !s.Dark(x - 1, y + kImageH / 2) && !s.Dark(x + 1, y + kImageH / 2)) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The client area's origin in the screenshot.
std::optional<QPoint> ClientOrigin() {
    static const std::optional<QPoint> origin = []() -> std::optional<QPoint> {
        if (auto frame = FindGraphFrame(Shot::Get())) return *frame - kImagePos;
        return std::nullopt;
    }();
    return origin;
}

struct Match {
    double score = -1;  // normalised cross-correlation, 1 for the same picture
    QPoint at;          // top-left of the best place, in the screenshot
    int inkPixels = 0;  // dark (or, for light text, light) pixels there
};

// The text as the program would draw it, cropped to its ink.
QImage RenderText(const QString& text, const QFont& font, bool lightOnDark) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_Grayscale8);
    image.fill(lightOnDark ? Qt::black : Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(lightOnDark ? Qt::white : Qt::black);
        painter.drawText(4, 4 + metrics.ascent(), text);
    }
    return image;
}

// What a font without the glyphs would draw: one empty box per character.
QImage RenderMissingGlyphs(const QString& text, const QFont& font, bool lightOnDark) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_Grayscale8);
    image.fill(lightOnDark ? Qt::black : Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(lightOnDark ? Qt::white : Qt::black);
        int x = 4;
        const int top = 4 + metrics.ascent() - metrics.capHeight();
        for (QChar c : text) {
            const int advance = metrics.horizontalAdvance(c);
            if (!c.isSpace()) painter.drawRect(x + 1, top, std::max(2, advance - 3), metrics.capHeight());
            x += advance;
        }
    }
    return image;
}

QImage CropToInk(const QImage& image, bool lightOnDark) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int v = image.constScanLine(y)[x];
            if (lightOnDark ? v > 5 : v < 250) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    if (right < 0) return {};
    return image.copy(QRect(QPoint(left - 1, top - 1), QPoint(right + 1, bottom + 1)));
}

// Slides the template over the search box and keeps the best place.
Match FindTemplate(const QImage& tmpl, QRect box, bool lightOnDark) {
    const Shot& s = Shot::Get();
    Match best;
    if (tmpl.isNull()) return best;
    const int w = tmpl.width(), h = tmpl.height(), n = w * h;
    double tMean = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tMean += tmpl.constScanLine(y)[x];
    tMean /= n;
    double tVar = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tVar += std::pow(tmpl.constScanLine(y)[x] - tMean, 2);

    for (int oy = box.top(); oy + h - 1 <= box.bottom(); ++oy) {
        for (int ox = box.left(); ox + w - 1 <= box.right(); ++ox) {
            double sMean = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) sMean += s.At(ox + x, oy + y);
            sMean /= n;
            double cross = 0, sVar = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double d = s.At(ox + x, oy + y) - sMean;
                    cross += d * (tmpl.constScanLine(y)[x] - tMean);
                    sVar += d * d;
                }
            const double score = sVar > 0 && tVar > 0 ? cross / std::sqrt(sVar * tVar) : 0;
            if (score > best.score) {
                best.score = score;
                best.at = QPoint(ox, oy);
            }
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = s.At(best.at.x() + x, best.at.y() + y);
            if (lightOnDark ? v > kLight : v < kDark) ++best.inkPixels;
        }
    return best;
}

struct TextOnScreen {
    Match text;
    Match missing;
};

// box is in client coordinates.
TextOnScreen Look(const QString& text, const QFont& font, QRect box, bool lightOnDark = false) {
    const QRect inShot = box.translated(*ClientOrigin());
    return {FindTemplate(CropToInk(RenderText(text.trimmed(), font, lightOnDark), lightOnDark), inShot, lightOnDark),
            FindTemplate(CropToInk(RenderMissingGlyphs(text.trimmed(), font, lightOnDark), lightOnDark), inShot,
                         lightOnDark)};
}

// Rendered in the window's font, where it belongs, and not as empty boxes.
void ExpectText(const char* utf8, const QFont& font, QRect box, bool lightOnDark = false) {
    const QString text = QString::fromUtf8(utf8);
    const TextOnScreen seen = Look(text, font, box, lightOnDark);
    SCOPED_TRACE(std::string("text \"") + utf8 + "\"");
    EXPECT_GE(seen.text.score, 0.7) << "best match at " << seen.text.at.x() << "," << seen.text.at.y();
    EXPECT_GT(seen.text.score, seen.missing.score + 0.2) << "looks like missing glyphs";
    EXPECT_GE(seen.text.inkPixels, 4 * text.trimmed().size()) << "too little ink";
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Shot::Get().Loaded()) << "cannot read " << gShotPath.toStdString();
        ASSERT_TRUE(ClientOrigin().has_value())
            << "no graph frame of " << kImageW << "x" << kImageH << " in the screenshot";
        origin = *ClientOrigin();
    }
    QPoint origin;
    const Shot& shot = Shot::Get();
};

TEST(Screenshot, CaptionIsTheTitleWithItsVersionOnce) {
    QFile file(gCaptionPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << gCaptionPath.toStdString();
    const QString caption = QString::fromUtf8(file.readAll()).trimmed();
    EXPECT_EQ(caption.toStdString(), "Эффективность электрофильтра v1.5");
}

TEST_F(ScreenshotTest, WindowShowsTheWholeClientArea) {
    // The frame's place tells where the client area starts; the area then
    // fits in the screenshot.
    EXPECT_GE(origin.x(), -2);
    EXPECT_GE(origin.y(), -2);
    EXPECT_LE(origin.x() + 1092, shot.Width() + 2);
    EXPECT_LE(origin.y() + 863, shot.Height() + 2);
}

TEST_F(ScreenshotTest, CyrillicLabelsAreRenderedInTheWindowFont) {
    const QFont sans = controls::SansFont(13);
    const QFont big = controls::SansFont(17);
    ExpectText(" Медианный", sans, {-4, -4, 100, 60});
    ExpectText(" dmed, мкм", sans, {-4, -4, 100, 60});
    ExpectText(" отклонение", sans, {-4, 76, 100, 60});
    ExpectText("Какой график строить?", sans, {-6, 684, 190, 30});
    ExpectText("Макс. значения по осям", sans, {174, 654, 190, 30});
    ExpectText("Диаметр d, мкм", sans, {174, 704, 130, 30});
    ExpectText("Плотн. вер. f", sans, {304, 704, 130, 30});
    ExpectText("Автомасштаб по X", sans, {4, 764, 170, 30});
    ExpectText("Автомасштаб по Y", sans, {4, 784, 170, 30});
    ExpectText("электрофильтра", sans, {334, 474, 145, 63});
    ExpectText("Считать!", big, {346, 596, 99, 49});
    ExpectText("Строить!", big, {166, 766, 239, 49});
    ExpectText("Плотн. вер. f", sans, {6, 726, 149, 32});
}

TEST_F(ScreenshotTest, ToolPanelCaptionsAreRenderedInASerif) {
    ExpectText("Tool Panel", controls::SerifFont(13), {105, 4, 92, 45});
    ExpectText("Drag & Size", controls::SerifFont(13, true), {105, 4, 92, 45});
    ExpectText("Dragging", controls::SerifFont(13, true), {105, 45, 92, 70});
}

TEST_F(ScreenshotTest, TableShowsTheHeaderAndTheFirstRow) {
    // Columns are 140 pixels wide and rows 24 high, from the grid's corner
    // at 210, 10 (plus a frame of a pixel or two).
    const QFont big = controls::SansFont(17);
    for (int col = 0; col < 6; ++col) {
        SCOPED_TRACE("column " + std::to_string(col));
        const int left = 210 + 140 * col;
        ExpectText(kHeader[col], big, {left - 2, 8, 146, 30});
        ExpectText(kFirstRow[col], big, {left - 2, 8 + 24, 146, 30});
    }
    // The next row was not written.
    int ink = 0;
    for (int y = 10 + 52; y < 10 + 72; ++y)
        for (int x = 216; x < 210 + 840; ++x) ink += shot.Dark(origin.x() + x, origin.y() + y);
    EXPECT_LT(ink, 20);
}

TEST_F(ScreenshotTest, TotalEfficiencyIsShown) { ExpectText("   0.02944", controls::SansFont(13), {346, 526, 99, 32}); }

TEST_F(ScreenshotTest, GaugeIsFullAndReadsOneHundredPercent) {
    const QRect gauge(origin + QPoint(210, 290), QSize(871, 20));
    int dark = 0, total = 0;
    for (int y = gauge.top() + 3; y <= gauge.bottom() - 3; ++y)
        for (int x = gauge.left() + 3; x <= gauge.right() - 3; ++x) {
            ++total;
            dark += shot.Dark(x, y);
        }
    EXPECT_GT(dark, total * 95 / 100) << "the bar is not filled";
    // Filled to its right end, not past it.
    for (int y = gauge.top() + 3; y <= gauge.bottom() - 3; ++y) {
        EXPECT_TRUE(shot.Dark(gauge.right() - 3, y));
        EXPECT_FALSE(shot.Dark(gauge.right() + 3, y));
    }
    ExpectText("100%", controls::SansFont(13), {210 + 871 / 2 - 40, 286, 80, 28}, true);
}

TEST_F(ScreenshotTest, GraphAxisMaximaFollowTheRun) {
    // SEYm: 2000 x the largest density 0.28778, rounded; Ly: that / 1000 with four decimals.
    ExpectText("576", controls::SansFont(13), {306, 726, 99, 34});
    ExpectText("0.5760", controls::SansFont(13), {400, 324, 76, 26});
}

TEST_F(ScreenshotTest, GraphCurveRunsFromTheCornerToTheFirstRow) {
    const QPoint frame = origin + kImagePos;
    const int w1 = kImageW - 1, h1 = kImageH - 1;
    // X max is the rounded largest diameter, Y max the rounded 2000 x largest
    // density / 1000, as the automatic boxes set them.
    const double xmax = 2, ymax = std::nearbyint(2000 * 0.28778) / 1000;
    const double x = 2.00, y = 0.28778;
    const int px = static_cast<int>(std::nearbyint(w1 * x / xmax));
    const int py = static_cast<int>(std::nearbyint(h1 - h1 * y / ymax));
    EXPECT_EQ(px, 590);
    EXPECT_EQ(py, 250);

    auto darkNear = [&](int gx, int gy) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (shot.Dark(frame.x() + gx + dx, frame.y() + gy + dy)) return true;
        return false;
    };
    EXPECT_TRUE(darkNear(px, py));
    for (int i = 1; i < 20; ++i) {
        const double t = i / 20.0;
        const int gx = static_cast<int>(std::lround(t * px)), gy = static_cast<int>(std::lround(h1 + t * (py - h1)));
        SCOPED_TRACE("point " + std::to_string(gx) + "," + std::to_string(gy));
        EXPECT_TRUE(darkNear(gx, gy)) << "no curve there";
        EXPECT_FALSE(shot.Dark(frame.x() + gx, frame.y() + gy - 12)) << "ink above the curve";
        if (gy + 12 < h1) {
            EXPECT_FALSE(shot.Dark(frame.x() + gx, frame.y() + gy + 12)) << "ink below the curve";
        }
    }
    // One line, one pixel a column: nothing else inside the frame.
    int ink = 0;
    for (int gy = 1; gy < h1; ++gy)
        for (int gx = 1; gx < w1; ++gx) ink += shot.Dark(frame.x() + gx, frame.y() + gy);
    EXPECT_GE(ink, w1 - 10);
    EXPECT_LE(ink, w1 + w1 / 4);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SHOT.png CAPTION.txt [gtest flags]\n", argv[0]);
        return 2;
    }
    gShotPath = QString::fromLocal8Bit(argv[1]);
    gCaptionPath = QString::fromLocal8Bit(argv[2]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
