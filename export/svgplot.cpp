#include "export/svgplot.h"

#include <QFontMetricsF>
#include <QFontInfo>
#include <QIODevice>
#include <QLocale>
#include <QPolygonF>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <vector>

#include "controls/fonts.h"
#include "export/graphfile.h"

namespace exports {

namespace {

// The parts of the curve that lie on the bitmap, whose pixels span
// -0.5 .. size - 0.5 around their centres: the bitmap shows each line only
// where it crosses it, and a curve that leaves and comes back is cut in two.
std::vector<QPolygonF> OnBitmap(const std::vector<graph::Vertex>& curve, double width, double height) {
    const double lo = -0.5, xHi = width - 0.5, yHi = height - 0.5;
    std::vector<QPolygonF> pieces;
    QPolygonF piece;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const QPointF a(curve[i - 1].x, curve[i - 1].y);
        const QPointF b(curve[i].x, curve[i].y);
        const QPointF d = b - a;
        // Liang-Barsky: the segment a + t (b - a) within the bounds for t in t0 .. t1.
        double t0 = 0, t1 = 1;
        const auto bound = [&](double p, double q) {
            if (p == 0) return q >= 0;
            const double t = q / p;
            if (p < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            return t0 <= t1;
        };
        const bool visible = bound(-d.x(), a.x() - lo) && bound(d.x(), xHi - a.x()) && bound(-d.y(), a.y() - lo) &&
                             bound(d.y(), yHi - a.y());
        if (!visible) {
            if (!piece.isEmpty()) pieces.push_back(std::exchange(piece, {}));
            continue;
        }
        if (piece.isEmpty()) piece << (t0 == 0 ? a : a + t0 * d);
        piece << (t1 == 1 ? b : a + t1 * d);
        if (t1 < 1) pieces.push_back(std::exchange(piece, {}));
    }
    if (!piece.isEmpty()) pieces.push_back(piece);
    return pieces;
}

// The shortest text that reads back as the same double.
QString Number(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

struct Caption {
    QString text;
    QFont font;
    QRectF box;  // in bitmap pixels
};

}  // namespace

bool WriteSvg(const GraphPicture& picture, QIODevice& device) {
    const graph::Trace& trace = picture.trace;
    const double w = trace.Width(), h = trace.Height();

    // Where the window puts its labels around the graph, measured from the
    // bitmap's top-left corner: "Y" and the maximum of Y at the top left,
    // the maximum of X and "X" under the bottom right.
    const QFont text = controls::SansFont(13);
    const QFont axis = controls::SansFont(17, true);
    const auto place = [](const QString& s, const QFont& font, double x, double top, bool rightAligned) {
        const QFontMetricsF m(font);
        const double width = m.horizontalAdvance(s);
        return Caption{s, font, QRectF(rightAligned ? x - width : x, top, width, m.height())};
    };
    const std::vector<Caption> captions = {
        place(QStringLiteral("Y"), axis, -20, -20, false),
        place(picture.yName, text, 0, -18, false),
        place(picture.yMax, text, -20, 0, true),
        place(picture.xMax, text, w - 121, h, true),
        place(QStringLiteral("X"), axis, w - 90, h + 10, false),
        place(picture.xName, text, 0, h + 4, false),
    };
    QRectF all(0, 0, w, h);
    for (const Caption& c : captions) all |= c.box;
    // Whole pixels around, so that the vectors keep their half-pixel offset.
    all = QRectF(all.adjusted(-4, -4, 4, 4).toAlignedRect());

    // Written as SVG text directly: the frame, the curve and the captions
    // need no more, and the window program then loads no SVG library.
    QXmlStreamWriter svg(&device);
    svg.setAutoFormatting(true);
    svg.writeStartDocument();
    svg.writeStartElement(QStringLiteral("svg"));
    svg.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    svg.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    svg.writeAttribute(QStringLiteral("width"), Number(all.width()));
    svg.writeAttribute(QStringLiteral("height"), Number(all.height()));
    svg.writeAttribute(QStringLiteral("viewBox"),
                       QStringLiteral("0 0 %1 %2").arg(Number(all.width()), Number(all.height())));
    svg.writeTextElement(QStringLiteral("title"), picture.yName + QStringLiteral(" / ") + picture.xName);
    svg.writeTextElement(QStringLiteral("desc"), QStringLiteral("esp-efficiency graph"));

    svg.writeStartElement(QStringLiteral("g"));
    svg.writeAttribute(QStringLiteral("transform"),
                       QStringLiteral("translate(%1,%2)").arg(Number(-all.left()), Number(-all.top())));
    for (const Caption& c : captions) {
        svg.writeStartElement(QStringLiteral("text"));
        svg.writeAttribute(QStringLiteral("x"), Number(c.box.left()));
        svg.writeAttribute(QStringLiteral("y"), Number(c.box.top() + QFontMetricsF(c.font).ascent()));
        svg.writeAttribute(QStringLiteral("font-family"), QFontInfo(c.font).family());
        svg.writeAttribute(QStringLiteral("font-size"), QString::number(c.font.pixelSize()));
        svg.writeAttribute(QStringLiteral("font-weight"),
                           c.font.bold() ? QStringLiteral("700") : QStringLiteral("400"));
        svg.writeAttribute(QStringLiteral("fill"), QStringLiteral("#000000"));
        svg.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        svg.writeCharacters(c.text);
        svg.writeEndElement();
    }
    // Vertices at pixel centres: pixel (x, y) spans x .. x + 1 on the bitmap.
    svg.writeStartElement(QStringLiteral("g"));
    svg.writeAttribute(QStringLiteral("transform"), QStringLiteral("translate(0.5,0.5)"));
    svg.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    svg.writeAttribute(QStringLiteral("stroke"), QStringLiteral("#000000"));
    svg.writeAttribute(QStringLiteral("stroke-width"), QStringLiteral("1"));
    if (w > 0 && h > 0) {
        svg.writeEmptyElement(QStringLiteral("rect"));
        svg.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        svg.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        svg.writeAttribute(QStringLiteral("width"), Number(w - 1));
        svg.writeAttribute(QStringLiteral("height"), Number(h - 1));
        svg.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("square"));
        svg.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("miter"));
    }
    for (const QPolygonF& piece : OnBitmap(trace.Curve(), w, h)) {
        QStringList points;
        for (const QPointF& p : piece) points << Number(p.x()) + u',' + Number(p.y());
        svg.writeEmptyElement(QStringLiteral("polyline"));
        svg.writeAttribute(QStringLiteral("points"), points.join(u' '));
        svg.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
        svg.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
    }
    svg.writeEndElement();  // the vectors' g
    svg.writeEndElement();  // the picture's g
    svg.writeEndElement();  // svg
    svg.writeEndDocument();
    return !svg.hasError();
}

}  // namespace exports
