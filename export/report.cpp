/*
 * Lays a ReportContent out as an A4 PDF and saves it atomically. PdfPages keeps a cursor that
 * moves down the page: text, tables and figures ask Need for room first, and Need closes a full
 * page with its footer and begins the next. The drawing functions for curves and probability paint
 * into the rectangle that Figure has reserved, through the painter PdfPages owns. Write fixes the
 * order of the parts, and the end of PdfPages' life puts the footer on the last page.
 */
#include "export/report.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "calc/normal.h"
#include "controls/fonts.h"

namespace exports {

namespace {

constexpr int kDpi = 300;
constexpr double kMargin = 18;  // mm

// Everything is laid out in device pixels: 25.4 mm are 300 of them.
double Mm(double mm) { return mm * kDpi / 25.4; }
// Font sizes go to Qt as whole pixels, hence the rounding: 8.5 pt is 35.4, so 35 pixels.
int Pt(double pt) { return static_cast<int>(std::lround(pt * kDpi / 72.0)); }

QFont Sans(double pt, bool bold = false) { return controls::SansFont(Pt(pt), bold); }
QFont Mono(double pt) {
    QFont font;
    font.setFamilies({"Liberation Mono", "DejaVu Sans Mono", "Monospace"});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(Pt(pt));
    return font;
}

// A value of the 1-2-5 series as an axis shows it: "0.1", "2", "500", "1e+04" beyond.
QString TickText(double v) { return QString::number(v, 'g', 4); }

// The 1-2-5 values from the largest at or below lo to the smallest at or above hi.
std::vector<double> OneTwoFive(double lo, double hi) {
    std::vector<double> all, ticks;
    // The negated comparisons also catch NaN, so an unusable range still gives an axis of one
    // decade.
    if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi)) return {1, 2, 5, 10};
    // A spare decade at either end makes sure the series starts below lo and runs past hi. For lo
    // 0.3 and hi 7 it covers 0.01 to 500, and the ticks kept are 0.2, 0.5, 1, 2, 5 and 10.
    const int first = static_cast<int>(std::floor(std::log10(lo))) - 1;
    const int last = static_cast<int>(std::ceil(std::log10(hi))) + 1;
    for (int decade = first; decade <= last; ++decade)
        for (double m : {1.0, 2.0, 5.0}) all.push_back(m * std::pow(10.0, decade));
    // Stops at the last value not above lo. The tolerance of 1e-12 here and below absorbs the
    // rounding of pow, so a bound that is itself a 1-2-5 value does not gain an extra tick.
    std::size_t i = 0;
    while (i + 1 < all.size() && all[i + 1] <= lo * (1 + 1e-12)) ++i;
    for (; i < all.size(); ++i) {
        ticks.push_back(all[i]);
        if (all[i] >= hi * (1 - 1e-12)) break;
    }
    return ticks;
}

// Holds references to the writer and the report, so both must outlive it. The painter is active on
// the writer from construction to destruction.
class PdfPages {
public:
    PdfPages(QPdfWriter& writer, const ReportContent& report) : writer_(writer), report_(report), p_(&writer) {
        p_.setRenderHint(QPainter::Antialiasing);
        const QRectF page = writer.pageLayout().paintRectPixels(kDpi);
        // The writer's own margins are zero, so the text area is cut out here: 18 mm on all sides
        // and 6 mm more at the bottom for the footer. On A4 that leaves 174 by 255 mm.
        area_ = QRectF(0, 0, page.width(), page.height())
                    .adjusted(Mm(kMargin), Mm(kMargin), -Mm(kMargin), -Mm(kMargin) - Mm(6));
        y_ = area_.top();
    }
    // Need writes the footer of the pages it closes; the last page gets its own here, while the
    // painter member is still alive.
    ~PdfPages() { Footer(); }

    // Callers may leave any pen, font or brush set, since the methods here set what they need
    // before drawing.
    QPainter& Painter() { return p_; }
    const QRectF& Area() const { return area_; }
    double Y() const { return y_; }
    void Advance(double h) { y_ += h; }
    // Starts a new page unless h fits below the cursor.
    void Need(double h) {
        // At the top of a page nothing is gained by a new one: without the second test, something
        // taller than the area would leave an empty page before it.
        if (y_ + h <= area_.bottom() || y_ == area_.top()) return;
        // The footer must come before newPage and before the count goes up, as it is painted on
        // the page being closed and shows that page's number.
        Footer();
        writer_.newPage();
        ++page_;
        y_ = area_.top();
    }

    // The lines text takes at a width in a font: each line end of the text
    // kept, and lines broken only at blanks, so that "--inlet" or a file
    // name is never split at its hyphen for whoever copies it; a word longer
    // than the width is cut where the line ends.
    QStringList Lines(const QString& text, const QFont& font, double width) {
        // The metrics are taken for the writer, the device the text is drawn on, so that the
        // measured widths match the drawn ones.
        QFontMetricsF fm(font, &writer_);
        QStringList lines;
        for (const QString& paragraph : text.split(u'\n')) {
            // Starting with an empty line keeps a blank paragraph as a blank line, and makes
            // lines.back() valid below.
            lines.push_back(QString());
            for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
                const QString joined = lines.back().isEmpty() ? word : lines.back() + u' ' + word;
                // A word too wide for an empty line is put there all the same; the loop below cuts
                // it.
                if (fm.horizontalAdvance(joined) <= width || lines.back().isEmpty())
                    lines.back() = joined;
                else
                    lines.push_back(word);
                // Cuts the longest piece that fits and tests the rest again: ten equally wide
                // characters in a width of four become lines of 4, 4 and 2. At least one character
                // stays on a line, so the loop ends even when the width is tiny.
                while (fm.horizontalAdvance(lines.back()) > width && lines.back().size() > 1) {
                    qsizetype fit = lines.back().size() - 1;
                    while (fit > 1 && fm.horizontalAdvance(lines.back().left(fit)) > width) --fit;
                    const QString rest = lines.back().mid(fit);
                    lines.back().truncate(fit);
                    lines.push_back(rest);
                }
            }
        }
        return lines;
    }

    // Lines of text from the top left at x, y, or ending at x + width when
    // right; returns their height.
    double DrawLines(const QStringList& lines, const QFont& font, double x, double y, double width, bool right) {
        // Does not look for the page's end or move the cursor; the caller has asked Need for the
        // room and advances by the returned height. The width matters only when right is set,
        // which is why Text can pass 0.
        QFontMetricsF fm(font, &writer_);
        p_.setFont(font);
        for (const QString& line : lines) {
            const double left = right ? x + width - fm.horizontalAdvance(line) : x;
            // drawText places the baseline, so the ascent is added to turn the top of the line
            // into it.
            p_.drawText(QPointF(left, y + fm.ascent()), line);
            y += fm.lineSpacing();
        }
        return fm.lineSpacing() * static_cast<double>(lines.size());
    }

    // A command line or a paragraph in the font, from indent to the text's
    // right edge, a page begun where a line does not fit.
    void Text(const QString& text, const QFont& font, double indent = 0) {
        QFontMetricsF fm(font, &writer_);
        p_.setPen(Qt::black);
        for (const QString& line : Lines(text, font, area_.width() - indent)) {
            // Asked line by line, so a long paragraph may run on over several pages. Need may move
            // y_, so it has to come before the drawing reads it.
            Need(fm.height());
            y_ += DrawLines({line}, font, area_.left() + indent, y_, 0, false);
        }
    }

    // Draws heading, intro, table and notes from the cursor down. Column widths are settled before
    // anything is drawn, because the row heights, and so the page break ahead of the heading,
    // depend on how the cells wrap.
    void Block(const ReportBlock& b) {
        const QFont headingFont = Sans(11.5, true), cellFont = Sans(8.5), boldFont = Sans(8.5, true);
        QFontMetricsF fm(cellFont, &writer_);
        const double pad = Mm(1.2);
        std::size_t columns = static_cast<std::size_t>(b.header.size());
        // Rows may be longer than the header, so the longest of them all sets the number of
        // columns; without a table it is zero.
        for (const QStringList& r : b.rows) columns = std::max(columns, static_cast<std::size_t>(r.size()));
        // Each column as wide as its widest cell, within the text's width: the
        // widest columns give way first, and their cells wrap.
        std::vector<double> widths(columns, 0);
        const auto measure = [&](const QStringList& r, const QFont& font) {
            QFontMetricsF m(font, &writer_);
            // Both paddings are included, since cellLines takes them off again. The 2 pixels to
            // spare keep a cell that just fits from wrapping through rounding.
            for (qsizetype c = 0; c < r.size(); ++c)
                widths[static_cast<std::size_t>(c)] =
                    std::max(widths[static_cast<std::size_t>(c)], m.horizontalAdvance(r[c]) + 2 * pad + 2);
        };
        measure(b.header, boldFont);
        for (const QStringList& r : b.rows) measure(r, cellFont);
        double sum = 0;
        for (double w : widths) sum += w;
        // The half pixel of tolerance lets the loop end despite rounding.
        while (sum > area_.width() + 0.5) {
            auto widest = std::max_element(widths.begin(), widths.end());
            std::vector<double> sorted(widths);
            std::sort(sorted.rbegin(), sorted.rend());
            const double next = sorted.size() > 1 ? sorted[1] : 0;
            // Takes off the excess, but at most down to the second widest column or 20 mm, so that
            // another column can be the widest next time. With 174 mm of room, columns of 120, 60
            // and 30 mm are 36 mm over; 60 mm could go from the first, so it gives the 36 and ends
            // at 84.
            const double cut = std::min(sum - area_.width(), *widest - std::max(next, Mm(20)));
            if (cut <= 0) {
                *widest -= sum - area_.width();
                break;
            }
            *widest -= cut;
            sum -= cut;
        }
        const auto cellLines = [&](const QStringList& r, qsizetype c, const QFont& font) {
            return Lines(r[c], font, widths[static_cast<std::size_t>(c)] - 2 * pad);
        };
        // The cell with the most lines sets the height. The padding above and below is 0.7 of that
        // at the sides, the same offset row uses to place the text.
        const auto rowHeight = [&](const QStringList& r, const QFont& font) {
            const double spacing = QFontMetricsF(font, &writer_).lineSpacing();
            double h = 0;
            for (qsizetype c = 0; c < r.size(); ++c)
                h = std::max(h, spacing * static_cast<double>(cellLines(r, c, font).size()));
            return h + 2 * pad * 0.7;
        };
        // A table that fits on a page is not split.
        double whole = b.header.isEmpty() ? 0 : rowHeight(b.header, boldFont);
        for (const QStringList& r : b.rows) whole += rowHeight(r, cellFont);
        if (!b.heading.isEmpty()) {
            p_.setFont(headingFont);
            // The 4.5 mm are the 3 mm put above the heading and the 1.5 mm below it.
            const double headingHeight = QFontMetricsF(headingFont, &writer_).height() + Mm(4.5);
            // When heading and table together stay under nine tenths of the area, about 229 mm,
            // room for both is asked at once. A longer table asks for the heading and three lines,
            // so that the heading does not stand alone at the foot of a page, and then breaks
            // between rows.
            Need(headingHeight + (whole + headingHeight < area_.height() * 0.9 ? whole : fm.height() * 3));
            y_ += Mm(3);
            p_.setPen(Qt::black);
            p_.drawText(QPointF(area_.left(), y_ + QFontMetricsF(headingFont, &writer_).ascent()), b.heading);
            y_ += QFontMetricsF(headingFont, &writer_).height() + Mm(1.5);
        }
        // Draws one row at the cursor and a thin line under it. The room is asked for the row's
        // full height, so a page break falls between rows and not inside one that fits on a page.
        const auto row = [&](const QStringList& r, const QFont& font, bool shade, bool header) {
            const double h = rowHeight(r, font);
            Need(h);
            p_.setFont(font);
            double x = area_.left();
            if (shade) p_.fillRect(QRectF(x, y_, sum, h), QColor(236, 240, 246));
            p_.setPen(Qt::black);
            for (qsizetype c = 0; c < r.size(); ++c) {
                const double w = widths[static_cast<std::size_t>(c)];
                // The numeric list holds column indices counted from 0. Their cells are set right,
                // while the header's stay left.
                const bool right =
                    std::find(b.numeric.begin(), b.numeric.end(), static_cast<int>(c)) != b.numeric.end();
                // The width passed is the one cellLines wrapped to, so lines set right end one
                // padding short of the column's edge.
                DrawLines(cellLines(r, c, font), font, x + pad, y_ + pad * 0.7, w - 2 * pad, right && !header);
                x += w;
            }
            y_ += h;
            p_.setPen(QPen(QColor(150, 150, 150), Mm(0.15)));
            p_.drawLine(QPointF(area_.left(), y_), QPointF(area_.left() + sum, y_));
        };
        for (const QString& line : b.intro) {
            Text(line, Sans(8.5));
            y_ += Mm(1.2);
        }
        if (!b.header.isEmpty()) {
            p_.setPen(QPen(Qt::black, Mm(0.3)));
            row(b.header, boldFont, true, true);
        }
        for (std::size_t i = 0; i < b.rows.size(); ++i)
            row(b.rows[i], b.lastRowBold && i + 1 == b.rows.size() ? boldFont : cellFont, false, false);
        for (const QString& note : b.notes) {
            y_ += Mm(1.2);
            Text(note, Sans(8.5));
        }
        y_ += Mm(2);
    }

    // A picture's frame: title above, the rectangle returned for the plot.
    QRectF Figure(const QString& title, double height) {
        const QFont titleFont = Sans(10, true);
        // Title and picture are kept on one page; the 12 mm allow for the title and the gaps of 4,
        // 2 and 2 mm around it.
        Need(height + Mm(12));
        y_ += Mm(4);
        p_.setFont(titleFont);
        p_.setPen(Qt::black);
        p_.drawText(QPointF(area_.left(), y_ + QFontMetricsF(titleFont, &writer_).ascent()), title);
        y_ += QFontMetricsF(titleFont, &writer_).height() + Mm(2);
        const QRectF r(area_.left(), y_, area_.width(), height);
        // The cursor already stands below the picture when the rectangle is returned, so the
        // caller must paint into it before anything else can begin a new page.
        y_ += height + Mm(2);
        return r;
    }

private:
    // Need calls this in the middle of other drawing, so the painter's font and pen are saved and
    // put back. The strip starts 2 mm below the text area and is 5 mm high: it fills the 6 mm kept
    // free and reaches 1 mm into the margin.
    void Footer() {
        p_.save();
        p_.setFont(Sans(7.5));
        p_.setPen(QColor(90, 90, 90));
        const QRectF foot(area_.left(), area_.bottom() + Mm(2), area_.width(), Mm(5));
        p_.drawLine(QPointF(foot.left(), foot.top()), QPointF(foot.right(), foot.top()));
        p_.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, report_.title);
        p_.drawText(foot, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("%1 %2").arg(report_.pageWord).arg(page_));
        p_.restore();
    }

    QPdfWriter& writer_;
    const ReportContent& report_;
    QPainter p_;
    QRectF area_;
    double y_ = 0;
    int page_ = 1;
};

// Plots both curves over a logarithmic diameter axis and a linear axis from 0 to 1, then the
// legend on top.
void DrawCurves(QPainter& p, const QRectF& figure, const CurvesPicture& c) {
    const QFont tickFont = Sans(8), labelFont = Sans(9);
    // The space on the left takes the tick labels and the turned axis name, that below the tick
    // labels and the axis name.
    const QRectF plot = figure.adjusted(Mm(16), Mm(2), -Mm(4), -Mm(13));
    double lo = 0, hi = 0;
    for (double d : c.d)
        if (d > 0) {
            // Zero in lo means that no positive diameter has been seen yet; others have no place
            // on a logarithmic axis and are passed over.
            lo = lo > 0 ? std::min(lo, d) : d;
            hi = std::max(hi, d);
        }
    // A single diameter gets a decade to its right, 3 giving 3 to 30, and none at all gives 0.1 to
    // 10. hi is set first because it reads lo before the fallback replaces it.
    if (!(hi > lo)) hi = lo > 0 ? lo * 10 : 10, lo = lo > 0 ? lo : 0.1;
    const std::vector<double> ticks = OneTwoFive(lo, hi);
    // The axis ends on its outermost ticks, so the diameters lie within the frame. With ticks from
    // 0.1 to 10 the logarithms run from -1 to 1, and a diameter of 1 falls in the middle.
    const double x0 = std::log10(ticks.front()), x1 = std::log10(ticks.back());
    const auto x = [&](double d) { return plot.left() + (std::log10(d) - x0) / (x1 - x0) * plot.width(); };
    const auto y = [&](double v) { return plot.bottom() - std::clamp(v, 0.0, 1.0) * plot.height(); };
    p.setFont(tickFont);
    const QPen grid(QColor(215, 215, 215), Mm(0.15)), axis(Qt::black, Mm(0.25));
    for (double t : ticks) {
        p.setPen(grid);
        p.drawLine(QPointF(x(t), plot.top()), QPointF(x(t), plot.bottom()));
        p.setPen(Qt::black);
        p.drawText(QRectF(x(t) - Mm(8), plot.bottom() + Mm(1), Mm(16), Mm(4)), Qt::AlignHCenter | Qt::AlignTop,
                   TickText(t));
    }
    for (int i = 0; i <= 10; ++i) {
        const double v = i / 10.0;
        p.setPen(grid);
        p.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
        p.setPen(Qt::black);
        // Grid lines stand at steps of 0.1, labels at 0.0, 0.2 and so on to 1.0.
        if (i % 2 == 0)
            p.drawText(QRectF(plot.left() - Mm(11), y(v) - Mm(2), Mm(10), Mm(4)), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(v, 'f', 1));
    }
    p.setPen(axis);
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    p.setFont(labelFont);
    p.drawText(QRectF(plot.left(), plot.bottom() + Mm(6), plot.width(), Mm(5)), Qt::AlignHCenter, c.xLabel);
    p.save();
    // After the turn by -90 degrees the painter's x axis runs up the page and its y axis to the
    // right, so the text's rectangle is as wide as the plot is high and is centred on the origin.
    p.translate(figure.left() + Mm(1), plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), Mm(5)), Qt::AlignHCenter | Qt::AlignTop, c.yLabel);
    p.restore();
    // Joins the points in the order given, up to the shorter of the two vectors. A point with no
    // positive diameter or no finite value is left out, and the line runs straight from its
    // neighbour before to the one after.
    const auto curve = [&](const std::vector<double>& v, QPen pen) {
        QPainterPath path;
        bool started = false;
        for (std::size_t i = 0; i < c.d.size() && i < v.size(); ++i) {
            if (!(c.d[i] > 0) || !std::isfinite(v[i])) continue;
            const QPointF pt(x(c.d[i]), y(v[i]));
            if (started)
                path.lineTo(pt);
            else
                path.moveTo(pt), started = true;
        }
        p.setPen(pen);
        p.drawPath(path);
    };
    // The second curve is dashed as well as coloured, so the two can be told apart in a black and
    // white print.
    const QPen etaPen(QColor(20, 60, 170), Mm(0.45)), sharePen(QColor(190, 90, 0), Mm(0.45), Qt::DashLine);
    // Values at 0 or 1 lie on the frame, where the pen's width would otherwise stick out.
    p.setClipRect(plot);
    curve(c.eta, etaPen);
    curve(c.share, sharePen);
    p.setClipping(false);
    // The legend, in the lower right, below both curves once they have risen.
    p.setFont(tickFont);
    const QRectF legend(plot.right() - Mm(73), plot.bottom() - Mm(14), Mm(70), Mm(11));
    // The white ground hides the grid and whatever part of the curves runs beneath, so the legend
    // has to be drawn after them.
    p.fillRect(legend, Qt::white);
    p.setPen(QPen(QColor(160, 160, 160), Mm(0.15)));
    p.drawRect(legend);
    const auto entry = [&](int i, QPen pen, const QString& name) {
        const double yy = legend.top() + Mm(3) + i * Mm(5);
        p.setPen(pen);
        p.drawLine(QPointF(legend.left() + Mm(2), yy), QPointF(legend.left() + Mm(10), yy));
        p.setPen(Qt::black);
        p.drawText(QRectF(legend.left() + Mm(12), yy - Mm(2), Mm(58), Mm(4)), Qt::AlignVCenter | Qt::AlignLeft, name);
    };
    entry(0, etaPen, c.etaName);
    entry(1, sharePen, c.shareName);
}

// Plots shares against diameter on log-probability axes: x is the logarithm of the diameter, y the
// normal quantile of the share. On these a lognormal distribution is a straight line, so the
// points can be judged against the fit by eye.
void DrawProbability(QPainter& p, const QRectF& figure, const ProbabilityPicture& pic) {
    const QFont tickFont = Sans(8), labelFont = Sans(9);
    const QRectF plot = figure.adjusted(Mm(16), Mm(2), -Mm(4), -Mm(13));
    // The axis spans at least a decade on either side of the median, 0.5 to 50 for a median of 5,
    // and the points can only widen it. A median that is not positive makes OneTwoFive fall back
    // to 1 to 10.
    double lo = pic.median / 10, hi = pic.median * 10;
    for (double d : pic.d)
        if (d > 0) lo = std::min(lo, d), hi = std::max(hi, d);
    const std::vector<double> ticks = OneTwoFive(lo, hi);
    const double x0 = std::log10(ticks.front()), x1 = std::log10(ticks.back());
    static constexpr double kShares[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 0.8, 0.9, 0.95, 0.98, 0.99};
    // The frame ends at 0.5 % and 99.5 %, a little outside the outermost grid lines at 1 % and 99
    // %. The quantiles are about -2.58 and 2.58, so 50 % lies halfway up.
    const double z0 = calc::NormalQuantile(0.005), z1 = calc::NormalQuantile(0.995);
    const auto x = [&](double d) { return plot.left() + (std::log10(d) - x0) / (x1 - x0) * plot.width(); };
    // Unclamped: the fitted line runs on beyond the frame, which clips it.
    const auto y = [&](double z) { return plot.bottom() - (z - z0) / (z1 - z0) * plot.height(); };
    const QPen grid(QColor(215, 215, 215), Mm(0.15));
    p.setFont(tickFont);
    for (double t : ticks) {
        p.setPen(grid);
        p.drawLine(QPointF(x(t), plot.top()), QPointF(x(t), plot.bottom()));
        p.setPen(Qt::black);
        p.drawText(QRectF(x(t) - Mm(8), plot.bottom() + Mm(1), Mm(16), Mm(4)), Qt::AlignHCenter | Qt::AlignTop,
                   TickText(t));
    }
    for (double s : kShares) {
        // Equal steps in share are not equal steps in height: the lines crowd near 50 % and spread
        // towards both ends.
        const double z = calc::NormalQuantile(s);
        p.setPen(grid);
        p.drawLine(QPointF(plot.left(), y(z)), QPointF(plot.right(), y(z)));
        p.setPen(Qt::black);
        p.drawText(QRectF(plot.left() - Mm(11), y(z) - Mm(2), Mm(10), Mm(4)), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(s * 100, 'g', 3));
    }
    p.setPen(QPen(Qt::black, Mm(0.25)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    p.setFont(labelFont);
    p.drawText(QRectF(plot.left(), plot.bottom() + Mm(6), plot.width(), Mm(5)), Qt::AlignHCenter, pic.xLabel);
    p.save();
    p.translate(figure.left() + Mm(1), plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), Mm(5)), Qt::AlignHCenter | Qt::AlignTop, pic.yLabel);
    p.restore();
    p.setClipRect(plot);
    // The logarithm of sigma is the divisor below, so a sigma of 1 would divide by zero; the
    // median has to be positive for its ratio to have a logarithm.
    if (pic.median > 0 && pic.sigma > 1) {
        // The number of standard deviations from the median, in logarithms. With median 4 and
        // sigma 2 a diameter of 4 gives 0, the 50 % line, and 8 gives 1, about 84 %. It is linear
        // in log d, so the two ends of the axis are enough to draw the line.
        const auto z = [&](double d) { return std::log(d / pic.median) / std::log(pic.sigma); };
        p.setPen(QPen(QColor(20, 60, 170), Mm(0.4)));
        p.drawLine(QPointF(x(ticks.front()), y(z(ticks.front()))), QPointF(x(ticks.back()), y(z(ticks.back()))));
    }
    p.setPen(QPen(QColor(190, 40, 40), Mm(0.3)));
    p.setBrush(QColor(190, 40, 40));
    // Still clipped to the plot, so a share beyond the frame's 0.5 % or 99.5 % does not put a dot
    // among the labels.
    for (std::size_t i = 0; i < pic.d.size() && i < pic.share.size(); ++i)
        p.drawEllipse(QPointF(x(pic.d[i]), y(calc::NormalQuantile(pic.share[i]))), Mm(0.9), Mm(0.9));
    // The brush is reset so that later shapes, the legend's frame first, are not filled in red.
    p.setBrush(Qt::NoBrush);
    p.setClipping(false);
    p.setFont(tickFont);
    // Upper left: the points rise from the lower left to the upper right.
    const QRectF legend(plot.left() + Mm(3), plot.top() + Mm(3), Mm(50), Mm(11));
    p.fillRect(legend, Qt::white);
    p.setPen(QPen(QColor(160, 160, 160), Mm(0.15)));
    p.drawRect(legend);
    p.setPen(QPen(QColor(190, 40, 40), Mm(0.3)));
    p.setBrush(QColor(190, 40, 40));
    p.drawEllipse(QPointF(legend.left() + Mm(6), legend.top() + Mm(3)), Mm(0.9), Mm(0.9));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 60, 170), Mm(0.4)));
    p.drawLine(QPointF(legend.left() + Mm(2), legend.top() + Mm(8)),
               QPointF(legend.left() + Mm(10), legend.top() + Mm(8)));
    p.setPen(Qt::black);
    p.drawText(QRectF(legend.left() + Mm(12), legend.top() + Mm(1), Mm(58), Mm(4)), Qt::AlignVCenter, pic.pointsName);
    p.drawText(QRectF(legend.left() + Mm(12), legend.top() + Mm(6), Mm(58), Mm(4)), Qt::AlignVCenter, pic.lineName);
}

Saved Write(const ReportContent& report, QIODevice& device) {
    QPdfWriter writer(&device);
    // Resolution, page size and margins must be set before PdfPages exists: its painter starts on
    // the writer and its text area is computed from the page layout.
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("esp-efficiency"));
    {
        // The inner scope ends the painter, after the last footer, before this function returns,
        // so the PDF is finished while the device is still in SaveAtomically's hands.
        PdfPages pages(writer, report);
        pages.Text(report.title, Sans(17, true));
        pages.Advance(Mm(1.5));
        for (const QString& line : report.lead) pages.Text(line, Sans(9.5));
        pages.Advance(Mm(2));
        pages.Text(report.commandCaption, Sans(9.5, true));
        pages.Text(report.command, Mono(8), Mm(3));
        pages.Advance(Mm(1));
        for (const ReportBlock& b : report.blocks) pages.Block(b);
        // Figure runs before DrawCurves, as its argument, so any page break and the title come
        // before the first line of the plot.
        if (report.curves) DrawCurves(pages.Painter(), pages.Figure(report.curves->title, Mm(80)), *report.curves);
        if (report.probability)
            DrawProbability(pages.Painter(), pages.Figure(report.probability->title, Mm(68)), *report.probability);
        if (report.uncertainty) {
            // The height follows from the text's width, so the picture keeps the proportions given
            // by its two constants.
            const double w = pages.Area().width();
            PaintUncertainty(pages.Painter(),
                             pages.Figure(report.uncertaintyTitle, w * kUncertaintyHeight / kUncertaintyWidth),
                             *report.uncertainty, 19);
        }
        for (const ReportBlock& b : report.after) pages.Block(b);
    }
    return std::nullopt;
}

}  // namespace

Saved SaveReport(const ReportContent& report, const QString& path) {
    // Write sees a device and not the path, so replacing the file is left to SaveAtomically.
    return SaveAtomically(path, [&](QIODevice& device) { return Write(report, device); });
}

}  // namespace exports
