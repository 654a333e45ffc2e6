/*
 * Draws the points of a size analysis, and a lognormal line if given, on axes where such a line is
 * straight. Show and Clear replace the stored data and ask for a repaint. paintEvent works out the
 * axes and the layout afresh from that data and the widget's size, then paints from back to front:
 * grid, frame, labels, line, points.
 */
#include "designwindow/probabilityplot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "designwindow/probabilityscale.h"

namespace designwindow {

ProbabilityPlot::ProbabilityPlot(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void ProbabilityPlot::Show(const calc::SizeAnalysis& analysis, std::optional<Line> line) {
    used_ = analysis.used;
    leftOut_ = analysis.leftOut;
    line_ = line;
    // Only schedules a paint, so the data must be fully stored by the time control returns to the
    // event loop.
    update();
}

void ProbabilityPlot::Clear() {
    used_.clear();
    leftOut_.clear();
    line_.reset();
    update();
}

QSize ProbabilityPlot::sizeHint() const { return {520, 440}; }
QSize ProbabilityPlot::minimumSizeHint() const { return {360, 320}; }

void ProbabilityPlot::paintEvent(QPaintEvent*) {
    // With no points these give the axes: diameters 1 to 10 and shares around one half. The first
    // point replaces the diameters but only widens the shares, so points at 0.6 and 0.9 give 0.5
    // to 0.9.
    double dMin = 1, dMax = 10, sMin = 0.5, sMax = 0.5;
    bool any = false;
    for (const auto* points : {&used_, &leftOut_})
        for (const calc::SizePoint& p : *points) {
            dMin = any ? std::min(dMin, p.diameter) : p.diameter;
            dMax = any ? std::max(dMax, p.diameter) : p.diameter;
            any = true;
        }
    // Left-out points do not stretch the share axis: a share of 0 or 1 has no finite place on a
    // probability scale.
    for (const calc::SizePoint& p : used_) {
        sMin = std::min(sMin, p.share);
        sMax = std::max(sMax, p.share);
    }
    const DiameterAxis xAxis = MakeDiameterAxis(dMin, dMax);
    const ShareAxis yAxis = MakeShareAxis(sMin, sMax);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    // Room for the widest share label, the turned title and the gaps between them.
    const int left = fm.horizontalAdvance(QStringLiteral("99.99")) + fm.height() + 14;
    const int bottom = 2 * fm.height() + 16;
    // The lower limit of 10 keeps the frame's size positive in a very small widget.
    const QRectF plot(left, fm.height() / 2 + 6, std::max(10, width() - left - 16),
                      std::max(10, height() - bottom - fm.height() / 2 - 6));
    const auto x = [&](double d) { return plot.left() + xAxis.Place(d) * plot.width(); };
    // Pixels grow downwards, so place 0 is the bottom edge and 1 the top.
    const auto yOfPlace = [&](double place) { return plot.bottom() - place * plot.height(); };
    // Share ticks are in percent while Place takes a fraction: 50 becomes 0.5.
    const auto yOfPercent = [&](double percent) { return yOfPlace(yAxis.Place(percent / 100)); };

    const QColor text = palette().color(QPalette::Text);
    const QPen minor(QColor(220, 220, 220), 1), major(QColor(175, 175, 175), 1);
    for (const Tick& t : xAxis.ticks) {
        painter.setPen(t.labelled ? major : minor);
        painter.drawLine(QPointF(x(t.value), plot.top()), QPointF(x(t.value), plot.bottom()));
    }
    for (const Tick& t : yAxis.ticks) {
        painter.setPen(t.labelled ? major : minor);
        painter.drawLine(QPointF(plot.left(), yOfPercent(t.value)), QPointF(plot.right(), yOfPercent(t.value)));
    }
    painter.setPen(QPen(text, 1));
    // Without this a filled frame could cover the grid. The pen set above also serves the tick
    // marks, labels and titles.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    // Tick labels: the diameters under the frame, the shares left of it.
    for (const Tick& t : xAxis.ticks) {
        if (!t.labelled) continue;
        const QString label = QString::fromStdString(TickText(t.value));
        const int w = fm.horizontalAdvance(label);
        painter.drawLine(QPointF(x(t.value), plot.bottom()), QPointF(x(t.value), plot.bottom() + 4));
        // drawText takes the baseline, hence the ascent added to put the label below its mark.
        painter.drawText(QPointF(x(t.value) - w / 2.0, plot.bottom() + 8 + fm.ascent()), label);
    }
    for (const Tick& t : yAxis.ticks) {
        if (!t.labelled) continue;
        const QString label = QString::fromStdString(TickText(t.value));
        const int w = fm.horizontalAdvance(label);
        const double y = yOfPercent(t.value);
        painter.drawLine(QPointF(plot.left() - 4, y), QPointF(plot.left(), y));
        painter.drawText(QPointF(plot.left() - 6 - w, y + fm.ascent() / 2.0 - 1), label);
    }
    // Axis titles.
    const QString xTitle = QString::fromUtf8("Диаметр d, мкм");
    painter.drawText(QPointF(plot.center().x() - fm.horizontalAdvance(xTitle) / 2.0, height() - fm.descent() - 4),
                     xTitle);
    const QString yTitle = QString::fromUtf8("Доля частиц мельче d, %");
    painter.save();
    // Turned by -90 degrees the text runs upwards, so it starts half its length below the middle
    // to end up centred.
    painter.translate(fm.ascent() + 2, plot.center().y() + fm.horizontalAdvance(yTitle) / 2.0);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), yTitle);
    painter.restore();

    // Six pixels of slack let markers on the frame show beyond it.
    painter.setClipRect(plot.adjusted(-6, -6, 6, 6));
    // The logarithm needs a positive median, and a sigma of 1 would divide by zero.
    if (line_ && line_->median > 0 && line_->sigma > 1) {
        // z = ln(d / median) / ln sigma: straight between the axis ends.
        const auto y = [&](double d) {
            // With median 10 and sigma 2, d = 20 gives z = 1; on an axis from -2 to 2 that is
            // place 0.75.
            const double z = std::log(d / line_->median) / std::log(line_->sigma);
            return yOfPlace((z - yAxis.zLow) / (yAxis.zHigh - yAxis.zLow));
        };
        painter.save();
        // The ends at the outer diameters may fall far above or below the frame, so the line is
        // cut exactly there; restore brings back the wider clip.
        painter.setClipRect(plot);
        painter.setPen(QPen(QColor(200, 40, 40), 2));
        painter.drawLine(QPointF(x(xAxis.low), y(xAxis.low)), QPointF(x(xAxis.high), y(xAxis.high)));
        painter.restore();
    }
    // Markers grow with the font: a height of 20 gives a radius of 5, and below 14 it stays at
    // 3.5.
    const double r = std::max(3.5, fm.height() / 4.0);
    painter.setPen(QPen(QColor(20, 60, 160), 1.5));
    painter.setBrush(QColor(20, 60, 160));
    for (const calc::SizePoint& p : used_)
        painter.drawEllipse(QPointF(x(p.diameter), yOfPlace(yAxis.Place(p.share))), r, r);
    // Left-out points are hollow and sit on the frame: a share of zero or less at the bottom, any
    // other at the top.
    painter.setBrush(Qt::NoBrush);
    for (const calc::SizePoint& p : leftOut_)
        painter.drawEllipse(QPointF(x(p.diameter), p.share <= 0 ? plot.bottom() : plot.top()), r, r);
}

}  // namespace designwindow
