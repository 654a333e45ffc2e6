// The graph leaves the window: the bitmap as PNG, the frame and curve as SVG
// vectors, and a failed save.

#include <QAction>
#include <QImage>
#include <QXmlStreamReader>

#include "calc/numtext.h"
#include "controls/combobox.h"
#include "exportfixture.h"
#include "graph/pixelmap.h"

namespace {

struct Svg {
    std::vector<QXmlStreamAttributes> rects;
    std::vector<QString> polylines;  // their points
    QString text;                    // every text element's, in order
    QString error;                   // the reader's, when the text is not well-formed XML
};

Svg ReadSvg(const QByteArray& bytes) {
    Svg svg;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"rect")
            svg.rects.push_back(xml.attributes());
        else if (xml.name() == u"polyline")
            svg.polylines.push_back(xml.attributes().value("points").toString());
        else if (xml.name() == u"text")
            svg.text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (xml.hasError()) svg.error = xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber());
    return svg;
}

std::vector<QPointF> Points(const QString& points) {
    std::vector<QPointF> result;
    for (const QString& pair : points.split(' ', Qt::SkipEmptyParts)) {
        const QStringList xy = pair.split(',');
        result.emplace_back(xy.value(0).toDouble(), xy.value(1).toDouble());
    }
    return result;
}

class GraphExportTest : public ExportTest {
protected:
    // The curve's vertices from the table's text by the graph's own mapping,
    // from the bottom-left corner on, a vertex equal to the one before left out.
    std::vector<QPointF> ExpectedCurve() const {
        const int w = form->Image1->width(), h = form->Image1->height();
        const double xMax = form->SEXm->Value();
        const double yMax = static_cast<double>(static_cast<long double>(form->SEYm->Value()) / 1000.0L);
        const int col = form->CB1->ItemIndex() + 1;
        std::vector<QPointF> curve{QPointF(0, h - 1)};
        for (int row = 1; row < form->SG1->RowCount(); ++row) {
            const QPointF p(graph::PixelX(w, calc::TextToDouble(Cell(0, row)), xMax),
                            graph::PixelY(h, calc::TextToDouble(Cell(col, row)), yMax));
            if (p != curve.back()) curve.push_back(p);
        }
        return curve;
    }
    // Draws with X up to 2, so that every row lies on the bitmap.
    void RedrawWithRoomToTheRight() {
        form->CBX->click();
        ASSERT_FALSE(form->CBX->isChecked());
        Type(form->SEXm, "2");
        form->Button2->click();
        ASSERT_TRUE(errors.empty());
    }
    Svg SavedSvg() {
        AnswerWith("graph.svg");
        form->SaveGraphSvg1->trigger();
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(asked->defaultSuffix, "svg");
        return ReadSvg(Contents(Path("graph.svg")));
    }
};

TEST_F(GraphExportTest, MenuOnTheGraphOffersPngAndSvg) {
    RightPress(form->Image1, {200, 200});
    QMenu* menu = OpenMenu();
    ASSERT_EQ(menu, form->PopupMenu2);
    EXPECT_EQ(menu->actions(), (QList<QAction*>{form->SaveGraphPng1, form->SaveGraphSvg1}));
    EXPECT_EQ(form->SaveGraphPng1->text(), QString::fromUtf8("Сохранить график как PNG…"));
    EXPECT_EQ(form->SaveGraphSvg1->text(), QString::fromUtf8("Сохранить график как SVG…"));
    EXPECT_TRUE(form->SaveGraphPng1->isEnabled());
    EXPECT_TRUE(form->SaveGraphSvg1->isEnabled());

    AnswerWith("graph.png");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(form->SaveGraphPng1).center());
    EXPECT_TRUE(QFileInfo::exists(Path("graph.png")));
}

TEST_F(GraphExportTest, PngIsTheBitmapAsShown) {
    RunElevenRows();
    AnswerWith("graph.png");
    form->SaveGraphPng1->trigger();
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(asked->defaultSuffix, "png");
    QImage saved;
    ASSERT_TRUE(saved.load(Path("graph.png"), "PNG"));
    const QImage shown = form->Image1->Bitmap();
    EXPECT_EQ(saved.size(), QSize(591, 501));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
}

TEST_F(GraphExportTest, SvgHasTheFrameOnePolylineThroughTheVerticesAndTheCaptions) {
    RunElevenRows();
    RedrawWithRoomToTheRight();
    const Svg svg = SavedSvg();
    ASSERT_TRUE(svg.error.isEmpty()) << svg.error.toStdString();

    ASSERT_EQ(svg.rects.size(), 1u);
    EXPECT_EQ(svg.rects[0].value("x"), u"0");
    EXPECT_EQ(svg.rects[0].value("y"), u"0");
    EXPECT_EQ(svg.rects[0].value("width"), u"590");
    EXPECT_EQ(svg.rects[0].value("height"), u"500");

    ASSERT_EQ(svg.polylines.size(), 1u);
    const std::vector<QPointF> curve = ExpectedCurve();
    EXPECT_EQ(curve.size(), 12u);  // the corner and eleven rows, all apart
    EXPECT_EQ(Points(svg.polylines[0]), curve);
    // The bitmap shows the same vertices.
    for (QPointF p : curve) EXPECT_EQ(form->Image1->Bitmap().pixel(p.toPoint()), qRgb(0, 0, 0));

    for (const char* caption : {"Y", "X", "Пл.вер. f,1/мкм", "Диаметр d,мкм"})
        EXPECT_TRUE(svg.text.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_TRUE(svg.text.contains(QString::fromStdString(form->Lx->Caption()).trimmed()));
    EXPECT_TRUE(svg.text.contains(QString::fromStdString(form->Ly->Caption()).trimmed()));
}

TEST_F(GraphExportTest, SvgCurveEndsWhereTheBitmapDoes) {
    // Automatic X is 1, so the last row (1.10) lies beyond the right edge.
    RunElevenRows();
    const std::vector<QPointF> curve = ExpectedCurve();
    ASSERT_GT(curve.back().x(), 590);
    const Svg svg = SavedSvg();
    ASSERT_EQ(svg.polylines.size(), 1u);
    const std::vector<QPointF> points = Points(svg.polylines[0]);
    ASSERT_EQ(points.size(), curve.size());
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) EXPECT_EQ(points[i], curve[i]);
    // Cut at the bitmap's edge, on the line to the last row.
    const QPointF a = curve[curve.size() - 2], b = curve.back(), cut = points.back();
    EXPECT_DOUBLE_EQ(cut.x(), 590.5);
    EXPECT_NEAR(cut.y(), a.y() + (b.y() - a.y()) * (590.5 - a.x()) / (b.x() - a.x()), 1e-3);
}

TEST_F(GraphExportTest, SvgOfTheEmptyFrameBeforeAnyRun) {
    // The curve runs from the corner to itself: the frame alone.
    const Svg svg = SavedSvg();
    ASSERT_TRUE(svg.error.isEmpty()) << svg.error.toStdString();
    EXPECT_EQ(svg.rects.size(), 1u);
    EXPECT_TRUE(svg.polylines.empty());
    // The maxima the first draw used, before the automatic ones were applied.
    EXPECT_TRUE(svg.text.contains("0.5000"));
    EXPECT_TRUE(svg.text.contains("250"));
}

TEST_F(GraphExportTest, SvgShowsTheLastDrawNotLaterChanges) {
    RunElevenRows();
    const std::vector<QPointF> drawn = ExpectedCurve();
    form->CB1->SetItemIndex(4);  // chosen, not drawn
    Type(form->Edelta, "0");
    Calculate();  // faults at its first step: the table changes, the graph is not redrawn
    ASSERT_EQ(errors.size(), 1u);
    errors.clear();
    const Svg svg = SavedSvg();
    ASSERT_EQ(svg.polylines.size(), 1u);
    EXPECT_EQ(Points(svg.polylines[0]).size(), drawn.size());
    EXPECT_TRUE(svg.text.contains(QString::fromUtf8("Пл.вер. f,1/мкм")));
}

TEST_F(GraphExportTest, FailedSaveNamesTheFile) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    for (QAction* item : {form->SaveGraphPng1, form->SaveGraphSvg1}) {
        SCOPED_TRACE(item->text().toStdString());
        errors.clear();
        answer = exports::SaveChoice{Path("folder"), 0};
        item->trigger();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(QString::fromStdString(errors[0]).startsWith("Could not save \"" + Path("folder") + "\": "));
        EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    }
}

}  // namespace
