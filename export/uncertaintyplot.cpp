#include "export/uncertaintyplot.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "controls/fonts.h"
#include "export/savefile.h"

namespace exports {

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 450;
constexpr int kBins = 24;

QString Number(double v) { return QString::number(v, 'g', 5); }

// The histogram in the rectangle, the values spread over bins between their
// least and largest (and the marks, when they lie beyond).
void DrawHistogram(QPainter& p, const QRectF& area, const UncertaintyPicture& pic) {
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), 5, area.width(), 25), Qt::AlignCenter,
               QStringLiteral("%1: %2 samples").arg(pic.quantity).arg(pic.values.size()));
    const QRectF plot = area.adjusted(10, 40, -10, -40);
    p.drawRect(plot);
    if (pic.values.empty()) return;
    double lo = *std::min_element(pic.values.begin(), pic.values.end());
    double hi = *std::max_element(pic.values.begin(), pic.values.end());
    for (const std::optional<double>& mark : {pic.nominal, pic.limit})
        if (mark) lo = std::min(lo, *mark), hi = std::max(hi, *mark);
    if (!(hi > lo)) lo -= 0.5 * std::max(1e-9, std::fabs(lo)), hi += 0.5 * std::max(1e-9, std::fabs(hi));
    std::vector<int> counts(kBins, 0);
    for (double v : pic.values) {
        const int bin = std::clamp(static_cast<int>((v - lo) / (hi - lo) * kBins), 0, kBins - 1);
        ++counts[static_cast<std::size_t>(bin)];
    }
    const int most = *std::max_element(counts.begin(), counts.end());
    const double binWidth = plot.width() / kBins;
    p.setBrush(QColor(160, 180, 210));
    for (int b = 0; b < kBins; ++b) {
        const double h = most ? plot.height() * counts[static_cast<std::size_t>(b)] / most : 0;
        p.drawRect(QRectF(plot.left() + b * binWidth, plot.bottom() - h, binWidth, h));
    }
    p.setBrush(Qt::NoBrush);
    const auto x = [&](double v) { return plot.left() + (v - lo) / (hi - lo) * plot.width(); };
    p.drawText(QRectF(plot.left(), plot.bottom() + 5, 120, 20), Qt::AlignLeft, Number(lo));
    p.drawText(QRectF(plot.right() - 120, plot.bottom() + 5, 120, 20), Qt::AlignRight, Number(hi));
    const auto mark = [&](const std::optional<double>& v, QColor color, const QString& name) {
        if (!v) return;
        p.setPen(QPen(color, 2));
        p.drawLine(QPointF(x(*v), plot.top()), QPointF(x(*v), plot.bottom()));
        // The label stays within the picture, however near its edge the mark.
        const double left = std::clamp(x(*v) - 100, area.left(), area.right() - 200);
        p.drawText(QRectF(left, plot.top() - 20, 200, 18), Qt::AlignCenter,
                   QStringLiteral("%1 %2").arg(name, Number(*v)));
    };
    mark(pic.nominal, QColor(0, 0, 200), QStringLiteral("nominal"));
    mark(pic.limit, QColor(200, 0, 0), QStringLiteral("limit"));
    p.setPen(Qt::black);
}

// One bar an input, from the total at its low end to that at its high end,
// about the nominal total.
void DrawBars(QPainter& p, const QRectF& area, const UncertaintyPicture& pic) {
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), 5, area.width(), 25), Qt::AlignCenter,
               QStringLiteral("Total efficiency, each input alone at its 5th and 95th percentile"));
    const QRectF plot = area.adjusted(120, 40, -10, -40);
    p.drawRect(plot);
    if (pic.bars.empty()) return;
    double lo = pic.nominalTotal.value_or(pic.bars.front().low), hi = lo;
    for (const UncertaintyPicture::Bar& b : pic.bars)
        lo = std::min({lo, b.low, b.high}), hi = std::max({hi, b.low, b.high});
    if (!(hi > lo)) lo -= 1e-6, hi += 1e-6;
    const auto x = [&](double v) { return plot.left() + (v - lo) / (hi - lo) * plot.width(); };
    const double row = plot.height() / static_cast<double>(pic.bars.size());
    for (std::size_t i = 0; i < pic.bars.size(); ++i) {
        const UncertaintyPicture::Bar& b = pic.bars[i];
        const double top = plot.top() + row * static_cast<double>(i) + row * 0.2;
        p.drawText(QRectF(area.left(), top, 115, row * 0.6), Qt::AlignRight | Qt::AlignVCenter, b.name);
        p.setBrush(QColor(210, 170, 120));
        p.drawRect(
            QRectF(QPointF(x(std::min(b.low, b.high)), top), QPointF(x(std::max(b.low, b.high)), top + row * 0.6)));
        p.setBrush(Qt::NoBrush);
    }
    if (pic.nominalTotal) {
        p.setPen(QPen(QColor(0, 0, 200), 2));
        p.drawLine(QPointF(x(*pic.nominalTotal), plot.top()), QPointF(x(*pic.nominalTotal), plot.bottom()));
        p.setPen(Qt::black);
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + 5, 120, 20), Qt::AlignLeft, Number(lo));
    p.drawText(QRectF(plot.right() - 120, plot.bottom() + 5, 120, 20), Qt::AlignRight, Number(hi));
}

void Paint(QPaintDevice& device, const UncertaintyPicture& pic) {
    QPainter p(&device);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(controls::SansFont(13));
    p.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
    DrawHistogram(p, QRectF(0, 0, kWidth * 0.5, kHeight), pic);
    DrawBars(p, QRectF(kWidth * 0.5, 0, kWidth * 0.5, kHeight), pic);
}

}  // namespace

Saved SaveUncertaintyPlot(const UncertaintyPicture& picture, const QByteArray& format, const QString& path) {
    return SaveAtomically(path, [&](QIODevice& device) -> Saved {
        if (format == "svg") {
            QSvgGenerator svg;
            svg.setOutputDevice(&device);
            svg.setSize(QSize(kWidth, kHeight));
            svg.setViewBox(QRect(0, 0, kWidth, kHeight));
            svg.setTitle(QStringLiteral("esp-batch uncertainty"));
            Paint(svg, picture);
            return std::nullopt;
        }
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        Paint(image, picture);
        QImageWriter writer(&device, format);
        return writer.write(image) ? Saved() : Failed(writer.errorString());
    });
}

}  // namespace exports
