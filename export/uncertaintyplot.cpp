/*
 * Draws the uncertainty picture in a fixed frame of 1000 by 500 pixels, the histogram in the left
 * half and the sensitivity bars in the right. Both public functions end in the same Paint, one
 * through the caller's scaled painter, the other on an SVG generator or an image. Each half first
 * settles its range of values, then maps values to pixels through one lambda that the bars, marks
 * and axis share, so the range must be final before anything is drawn through it.
 */
#include "export/uncertaintyplot.h"

#include <QFontMetricsF>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

#include "controls/fonts.h"
#include "export/savefile.h"

namespace exports {

namespace {

constexpr int kWidth = kUncertaintyWidth;
constexpr int kHeight = kUncertaintyHeight;
constexpr int kBins = 24;

QString Number(double v) { return QString::number(v, 'g', 6); }

// Ticks at 1, 2 or 5 times a power of ten, about `count` of them over [lo, hi].
std::vector<double> Ticks(double lo, double hi, int count) {
    std::vector<double> ticks;
    // Written as a negation so that a NaN bound also gives no ticks.
    if (!(hi > lo) || !std::isfinite(hi - lo)) return ticks;
    const double raw = (hi - lo) / count;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // Rounds the raw step up to 1, 2, 5 or 10 times p. Over 0 to 130 with count 5, raw is 26 and p
    // is 10, so the step is 50 and the ticks are 0, 50 and 100.
    const double step = raw <= p ? p : raw <= 2 * p ? 2 * p : raw <= 5 * p ? 5 * p : 10 * p;
    // Each tick is a multiple of the step, not a running sum, so rounding errors do not build up;
    // the small slack keeps a tick that falls on hi.
    for (double k = std::ceil(lo / step); k * step <= hi + step * 1e-9; ++k) ticks.push_back(k * step);
    return ticks;
}

// A tick's text: no more digits than its step needs.
QString TickText(double v, double step) {
    // A step of 0.5 gives one decimal, a step of 20 none. The 1e-9 keeps a logarithm that lands
    // just under a whole number, as for 0.001, from adding a digit.
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12);
    return QString::number(v, 'f', decimals);
}

// The axis across a plot, with its ticks and their texts.
void AxisBelow(QPainter& p, const QRectF& plot, double lo, double hi, const std::function<double(double)>& x) {
    const std::vector<double> ticks = Ticks(lo, hi, 5);
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
    for (double t : ticks) {
        p.drawLine(QPointF(x(t), plot.bottom()), QPointF(x(t), plot.bottom() + 6));
        p.drawText(QRectF(x(t) - 60, plot.bottom() + 8, 120, 20), Qt::AlignHCenter | Qt::AlignTop, TickText(t, step));
    }
}

// The range of the values and the marks, widened a little so that no bar
// or mark sits on the frame.
std::pair<double, double> Span(double lo, double hi) {
    // Equal ends would make the scale divide by zero, so a lone 5 becomes 2.5 to 7.5, and a lone 0
    // still gets a tiny width.
    if (!(hi > lo)) return {lo - 0.5 * std::max(1e-9, std::fabs(lo)), hi + 0.5 * std::max(1e-9, std::fabs(hi))};
    const double pad = (hi - lo) * 0.04;
    return {lo - pad, hi + pad};
}

// The histogram in the rectangle, the values spread over bins between their
// least and largest (and the marks, when they lie beyond), with a count
// axis at the left.
void DrawHistogram(QPainter& p, const QRectF& area, const UncertaintyPicture& pic) {
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), 5, area.width(), 25), Qt::AlignCenter,
               QStringLiteral("%1: %2 %3").arg(pic.quantity).arg(pic.values.size()).arg(pic.count.toLower()));
    const QRectF plot = area.adjusted(70, 85, -15, -60);
    p.drawRect(plot);
    // The least and largest below need at least one value; without any, only the title and the
    // frame are drawn.
    if (pic.values.empty()) return;
    double vlo = *std::min_element(pic.values.begin(), pic.values.end());
    double vhi = *std::max_element(pic.values.begin(), pic.values.end());
    if (!(vhi > vlo)) std::tie(vlo, vhi) = Span(vlo, vhi);
    std::vector<int> counts(kBins, 0);
    for (double v : pic.values) {
        // The largest value computes to bin 24, one past the end, and is clamped into the last
        // bin, 23.
        const int bin = std::clamp(static_cast<int>((v - vlo) / (vhi - vlo) * kBins), 0, kBins - 1);
        ++counts[static_cast<std::size_t>(bin)];
    }
    // The axis range widens apart from the bin range, so a distant limit stretches the axis
    // without making the bins coarser.
    double lo = vlo, hi = vhi;
    for (const std::optional<double>& mark : {pic.nominal, pic.limit})
        if (mark) lo = std::min(lo, *mark), hi = std::max(hi, *mark);
    std::tie(lo, hi) = Span(lo, hi);
    const int most = *std::max_element(counts.begin(), counts.end());
    // Headroom above the tallest bin for the note, in as many lines as its
    // words take at the painter's font.
    const QRectF noteBox(plot.left() + 8, plot.top() + 8, plot.width() - 16, plot.height() / 2);
    const double noteHeight =
        pic.note.isEmpty() ? 0 : p.boundingRect(noteBox, Qt::AlignLeft | Qt::TextWordWrap, pic.note).height();
    // Scales the axis so that the tallest bin ends below the note. The plot is 355 pixels high: a
    // note of 51 plus 20 spare takes a fifth, the factor is 1.25, and a tallest bin of 40 gives a
    // top of 50. Without a note the factor is 1.1.
    const double top = std::max(most, 1) * std::max(1.1, 1 / (1 - (noteHeight + 20) / plot.height()));
    const std::vector<double> countTicks = Ticks(0, top, 5);
    const auto x = [&](double v) { return plot.left() + (v - lo) / (hi - lo) * plot.width(); };
    const auto y = [&](double c) { return plot.bottom() - c / top * plot.height(); };
    p.setBrush(QColor(160, 180, 210));
    const double binWidth = (vhi - vlo) / kBins;
    for (int b = 0; b < kBins; ++b)
        if (counts[static_cast<std::size_t>(b)])
            p.drawRect(QRectF(QPointF(x(vlo + b * binWidth), y(counts[static_cast<std::size_t>(b)])),
                              QPointF(x(vlo + (b + 1) * binWidth), plot.bottom())));
    p.setBrush(Qt::NoBrush);
    for (double c : countTicks) {
        p.drawLine(QPointF(plot.left() - 6, y(c)), QPointF(plot.left(), y(c)));
        p.drawText(QRectF(plot.left() - 68, y(c) - 10, 60, 20), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(c, 'g', 7));
    }
    p.save();
    // After the turn the painter's x axis runs up the page from the middle of the plot, so a
    // rectangle centred on 0 spans the plot's height.
    p.translate(area.left() + 2, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), 20), Qt::AlignHCenter | Qt::AlignTop, pic.count);
    p.restore();
    AxisBelow(p, plot, lo, hi, x);
    p.drawText(QRectF(plot.left(), plot.bottom() + 32, plot.width(), 22), Qt::AlignHCenter, pic.quantity);
    // The row sets both the line style and the label's height: row 1 is dashed and its label sits
    // 20 pixels higher, so the two labels cannot overlap when the marks are close.
    const auto mark = [&](const std::optional<double>& v, QColor color, const QString& name, int row) {
        if (!v) return;
        p.setPen(QPen(color, 2, row ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(QPointF(x(*v), plot.top()), QPointF(x(*v), plot.bottom()));
        // The label stays within the picture, however near its edge the mark.
        const double left = std::clamp(x(*v) - 110, area.left(), area.right() - 220);
        p.drawText(QRectF(left, plot.top() - 22 - 20 * row, 220, 18), Qt::AlignCenter,
                   QStringLiteral("%1 %2").arg(name, Number(*v)));
    };
    mark(pic.nominal, QColor(0, 0, 200), pic.nominalWord, 0);
    mark(pic.limit, QColor(200, 0, 0), pic.limitWord, 1);
    p.setPen(Qt::black);
    if (!pic.note.isEmpty()) {
        const QRectF used = p.boundingRect(noteBox, Qt::AlignLeft | Qt::TextWordWrap, pic.note);
        // The note comes after the marks, on a nearly opaque white ground, so that their lines do
        // not run through its text.
        p.fillRect(used.adjusted(-4, -2, 4, 2), QColor(255, 255, 255, 230));
        p.drawText(noteBox, Qt::AlignLeft | Qt::TextWordWrap, pic.note);
    }
}

// One bar an input, from the value at its low end to that at its high end,
// about the nominal value; each end labelled with the input's value there.
void DrawBars(QPainter& p, const QRectF& area, const UncertaintyPicture& pic) {
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left() + 10, 5, area.width() - 20, 45), Qt::AlignCenter | Qt::TextWordWrap, pic.barsTitle);
    const QRectF plot = area.adjusted(110, 85, -15, -60);
    p.drawRect(plot);
    if (pic.bars.empty()) return;
    // Without a nominal value the range starts from the first bar, which the check above
    // guarantees.
    double lo = pic.nominal.value_or(pic.bars.front().low), hi = lo;
    for (const UncertaintyPicture::Bar& b : pic.bars)
        lo = std::min({lo, b.low, b.high}), hi = std::max({hi, b.low, b.high});
    if (pic.limit) lo = std::min(lo, *pic.limit), hi = std::max(hi, *pic.limit);
    std::tie(lo, hi) = Span(lo, hi);
    QFont small = p.font();
    small.setPixelSize(std::max(9, p.font().pixelSize() - 2));
    // Room for the end labels beside the bars: as wide as the widest.
    double label = 0;
    const QFontMetricsF fm(small);
    for (const UncertaintyPicture::Bar& b : pic.bars)
        label = std::max({label, fm.horizontalAdvance(b.lowText), fm.horizontalAdvance(b.highText)});
    // At most a third of the width goes to labels on each side, which keeps the divisor below
    // positive and a third for the bars.
    const double room = std::min(label + 10, plot.width() / 3);
    // Widens the range so that the padding takes exactly room pixels on each side. With a width of
    // 375, room 75 and a range of 30, pad is 10, and 10 of the new 50 is again 75 pixels.
    const double pad = (hi - lo) * room / (plot.width() - 2 * room);
    lo -= pad, hi += pad;
    const auto x = [&](double v) { return plot.left() + (v - lo) / (hi - lo) * plot.width(); };
    // Divided by at least three rows, so that one or two bars do not swell to fill the plot.
    const double row = plot.height() / static_cast<double>(std::max<std::size_t>(pic.bars.size(), 3));
    for (std::size_t i = 0; i < pic.bars.size(); ++i) {
        const UncertaintyPicture::Bar& b = pic.bars[i];
        const double top = plot.top() + row * static_cast<double>(i) + row * 0.25;
        const double h = row * 0.5;
        p.drawText(QRectF(area.left(), top, 105, h), Qt::AlignRight | Qt::AlignVCenter, b.name);
        p.setBrush(QColor(210, 170, 120));
        // A higher input can give a lower result, so the ends are ordered by value here, and their
        // texts are swapped to match below.
        const double left = x(std::min(b.low, b.high)), right = x(std::max(b.low, b.high));
        // At least one pixel wide, so an input with no effect still shows.
        p.drawRect(QRectF(QPointF(left, top), QPointF(std::max(right, left + 1), top + h)));
        p.setBrush(Qt::NoBrush);
        const QString& leftText = b.low <= b.high ? b.lowText : b.highText;
        const QString& rightText = b.low <= b.high ? b.highText : b.lowText;
        p.save();
        p.setFont(small);
        p.drawText(QRectF(left - 154, top, 150, h), Qt::AlignRight | Qt::AlignVCenter, leftText);
        p.drawText(QRectF(right + 4, top, 150, h), Qt::AlignLeft | Qt::AlignVCenter, rightText);
        p.restore();
    }
    const auto line = [&](const std::optional<double>& v, QColor color, Qt::PenStyle style) {
        if (!v) return;
        p.setPen(QPen(color, 2, style));
        p.drawLine(QPointF(x(*v), plot.top()), QPointF(x(*v), plot.bottom()));
        // Back to black, since the axis and its texts are drawn after the marks.
        p.setPen(Qt::black);
    };
    line(pic.nominal, QColor(0, 0, 200), Qt::SolidLine);
    line(pic.limit, QColor(200, 0, 0), Qt::DashLine);
    AxisBelow(p, plot, lo, hi, x);
    p.drawText(QRectF(plot.left(), plot.bottom() + 32, plot.width(), 22), Qt::AlignHCenter, pic.quantity);
}

void Paint(QPainter& p, const UncertaintyPicture& pic, int fontPixels = kUncertaintyFont) {
    p.setFont(controls::SansFont(fontPixels));
    p.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
    DrawHistogram(p, QRectF(0, 0, kWidth * 0.5, kHeight), pic);
    DrawBars(p, QRectF(kWidth * 0.5, 0, kWidth * 0.5, kHeight), pic);
}

void Paint(QPaintDevice& device, const UncertaintyPicture& pic) {
    QPainter p(&device);
    p.setRenderHint(QPainter::Antialiasing);
    Paint(p, pic);
}

}  // namespace

void PaintUncertainty(QPainter& painter, const QRectF& target, const UncertaintyPicture& picture, int fontPixels) {
    // Saved and restored around the drawing, so the caller's transform, font, pen and brush come
    // back unchanged.
    painter.save();
    painter.translate(target.topLeft());
    // The two directions scale separately, so a target that is not twice as wide as high stretches
    // the picture.
    painter.scale(target.width() / kWidth, target.height() / kHeight);
    Paint(painter, picture, fontPixels);
    painter.restore();
}

Saved SaveUncertaintyPlot(const UncertaintyPicture& picture, const QByteArray& format, const QString& path) {
    return SaveAtomically(path, [&](QIODevice& device) -> Saved {
        if (format == "svg") {
            QSvgGenerator svg;
            svg.setOutputDevice(&device);
            svg.setSize(QSize(kWidth, kHeight));
            svg.setViewBox(QRect(0, 0, kWidth, kHeight));
            svg.setTitle(QStringLiteral("esp-batch uncertainty"));
            // The painter inside Paint ends before it returns, so the SVG text is complete before
            // SaveAtomically takes over again.
            Paint(svg, picture);
            return std::nullopt;
        }
        // A new QImage has undefined pixels; the white fill in Paint covers them all.
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        Paint(image, picture);
        QImageWriter writer(&device, format);
        return writer.write(image) ? Saved() : Failed(writer.errorString());
    });
}

}  // namespace exports
