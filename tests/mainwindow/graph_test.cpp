// The graph's handlers on the real window, offscreen: the table is filled
// directly, the handlers are called as the window's events would call them,
// and the bitmap, captions and spin edits are read back.

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QSignalBlocker>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "calc/calcstate.h"
#include "calc/fpfault.h"
#include "controls/autolabel.h"
#include "controls/combobox.h"
#include "controls/errorbox.h"
#include "controls/image.h"
#include "controls/spinedit.h"
#include "controls/stringgrid.h"
#include "mainwindow/tform1.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// Chosen for easy arithmetic: the largest pixels are 100 and 50, so a point lands at x = 100 *
// value / maximum and y = 50 - 50 * value / maximum.
constexpr int kWidth = 101;
constexpr int kHeight = 51;
// Stands for a combo box text that matches no item. As the drawn column is the item plus one, it
// leads to column 0, the diameter.
constexpr int kNoItem = -1;

// A row of the table as the graph reads it: the diameter cell and the cell of
// the drawn column.
struct Row {
    // Kept as text so that cases can hold empty, malformed or out-of-range cells.
    const char* x;
    const char* y;
};

// The bitmap a draw should leave: the frame, then the polyline from the
// bottom-left corner through the given points, on a canvas of its own.
QImage Expected(const std::vector<QPoint>& points) {
    // Lines are drawn by the same canvas class the window's image uses, so they cover the same
    // pixels and a difference means other points or a missing erase.
    controls::BitmapCanvas canvas(kWidth, kHeight);
    canvas.SetPenColor(Qt::black);
    canvas.MoveTo(0, kHeight - 1);
    // The order matters: the frame has to end at the bottom-left corner, because the curve's first
    // line starts from wherever the pen was left.
    for (QPoint corner : {QPoint(kWidth - 1, kHeight - 1), QPoint(kWidth - 1, 0), QPoint(0, 0), QPoint(0, kHeight - 1)})
        canvas.LineTo(corner.x(), corner.y());
    for (QPoint p : points) canvas.LineTo(p.x(), p.y());
    return canvas.Bitmap();
}

// The pixels in which two bitmaps differ, at most a few, as text; empty when equal.
std::string Differences(const QImage& actual, const QImage& expected) {
    // Checked first because the loops below read both images at the same coordinates.
    if (actual.size() != expected.size()) return "sizes differ";
    std::ostringstream out;
    int shown = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y) && shown++ < 8)
                out << "(" << x << ", " << y << ") is " << (actual.pixel(x, y) == 0xFF000000u ? "black" : "white")
                    << "; ";
    return out.str();
}

// Sets up a real window with a bitmap of known size and collects error boxes as text. A test fills
// the table and the maxima, calls a handler and reads back the bitmap, the captions and the
// session's graph state.
class GraphWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A fault's box comes here instead of blocking the test.
        controls::SetErrorSink([this](const std::string& text) { shown_.push_back(text); });
        form_ = std::make_unique<TForm1>();
        // The bitmap takes the control's size at the first draw, the activation's.
        form_->Image1->resize(kWidth, kHeight);
        form_->ActivateOnce();
    }

    // The sink captures this fixture, so it must be taken out before the fixture is destroyed.
    void TearDown() override { controls::SetErrorSink({}); }

    TForm1& F() { return *form_; }

    // The fault whose box a handler showed, read back from the box's text.
    template <class Handler>
    std::optional<calc::FpKind> FaultOf(Handler handler) {
        // Boxes from earlier calls are dropped first, so what is found afterwards belongs to this
        // handler. No box means no fault; otherwise the text is compared with the one each kind of
        // fault would produce, and an unknown text fails the test.
        shown_.clear();
        handler();
        if (shown_.empty()) return std::nullopt;
        EXPECT_EQ(shown_.size(), 1u);
        for (const calc::FpKind k : {calc::FpKind::Invalid, calc::FpKind::DivByZero, calc::FpKind::Overflow})
            if (shown_.back() == controls::ErrorText(calc::FpFault(k).what())) return k;
        ADD_FAILURE() << "a box that names no fault: " << shown_.back();
        return std::nullopt;
    }
    const QImage& Bitmap() { return F().Image1->Bitmap(); }
    std::string LxText() { return F().Lx->Caption(); }
    std::string LyText() { return F().Ly->Caption(); }

    // The window's own wiring is kept out: the tests call the handlers.
    void Choose(int item) {
        // Blocks the combo box's signals until the end of the function, so the selection handler
        // does not run behind the test's back.
        const QSignalBlocker quiet(F().CB1);
        if (item == kNoItem)
            F().CB1->setEditText("no such graph");
        else
            F().CB1->SetItemIndex(item);
    }
    void SetAutomatic(bool x, bool y) {
        const QSignalBlocker quietX(F().CBX);
        const QSignalBlocker quietY(F().CBY);
        F().CBX->setChecked(x);
        F().CBY->setChecked(y);
    }
    // Texts typed into the spin edits, read without their limits.
    void SetMaxima(const char* xm, const char* ym) {
        // Unchecked first, because a checked box lets its handler replace the text about to be
        // typed.
        SetAutomatic(false, false);
        F().SEXm->setText(xm);
        F().SEYm->setText(ym);
    }
    // Rows 1.. of the table; y goes into the column the chosen item draws.
    void SetTable(const std::vector<Row>& rows, int yColumn) {
        // Row 0 is the heading, hence one row more than the data.
        F().SG1->SetRowCount(static_cast<std::int32_t>(rows.size()) + 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto row = static_cast<std::int32_t>(i + 1);
            F().SG1->SetCell(0, row, rows[i].x);
            // With no item chosen the column is 0, and writing y there would overwrite the
            // diameter just stored.
            if (yColumn != 0) F().SG1->SetCell(yColumn, row, rows[i].y);
        }
    }

    std::unique_ptr<TForm1> form_;
    std::vector<std::string> shown_;
};

// The table has a single empty row at the start, which maps to (0, 50), the corner where the pen
// already is, so only the frame shows. The captions keep the maxima 250 and 0.5 of that draw
// although the spin edits hold 2 and 5 afterwards: setting the automatic maxima does not redraw.
TEST_F(GraphWindow, FirstActivationDrawsTheFrameThenAppliesTheAutomaticMaxima) {
    EXPECT_EQ(Differences(Bitmap(), Expected({QPoint(0, 50)})), "");
    EXPECT_EQ(F().Label8->Caption(), "Плотн. вер. f");
    EXPECT_EQ(F().SEXm->Value(), 2);
    EXPECT_EQ(F().SEYm->Value(), 5);
    EXPECT_EQ(LxText(), "       250") << "drawn before the automatic maxima";
    EXPECT_EQ(LyText(), "0.5000");
    EXPECT_EQ(F().Session().Graph().plotCol, 1);
    EXPECT_EQ(F().Session().Graph().plotRow, 1);
}

// The maximum for Y is typed in thousandths, so "500" means 0.5. When a fault is expected, points
// holds only what was drawn before it.
struct DrawCase {
    const char* name;
    int item;
    const char* xMax;  // typed into SEXm
    const char* yMax;  // typed into SEYm
    std::vector<Row> rows;
    std::vector<QPoint> points;  // the curve's points after the bottom-left corner
    std::optional<calc::FpKind> fault;
};
void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }

class Draw : public GraphWindow, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(Draw, ClearsDrawsTheFrameAndWalksTheTable) {
    const DrawCase& c = GetParam();
    // A curve from an earlier draw, to be erased.
    SetMaxima("1", "5");
    // With maxima of 1 and 0.005 this draws through (50, 10) to (100, 50).
    SetTable({{"0.5", "0.004"}, {"1", "0"}}, 1);
    F().Button2Click(nullptr);
    // Makes sure there is a curve to erase; without it the comparison below could pass even if the
    // draw never cleared the bitmap.
    ASSERT_NE(Differences(Bitmap(), Expected({})), "");

    Choose(c.item);
    SetMaxima(c.xMax, c.yMax);
    SetTable(c.rows, c.item + 1);
    const std::optional<calc::FpKind> fault = FaultOf([&] { F().Button2Click(nullptr); });
    EXPECT_EQ(fault, c.fault);
    // Compared after a fault as well: the frame and the lines drawn before it have to stay.
    EXPECT_EQ(Differences(Bitmap(), Expected(c.points)), "");
    // A case that faults at its first row has no points, and back() on an empty vector is
    // undefined.
    if (!c.fault) {
        EXPECT_EQ(F().Image1->Canvas().PenPos(), c.points.back()) << "the pen stays at the last point";
    }
    // In the fault cases the faulting row is the last one, so the row count is right for them too.
    EXPECT_EQ(F().Session().Graph().plotRow, static_cast<std::int32_t>(c.rows.size()))
        << "the last row drawn or faulted";
    EXPECT_EQ(F().Session().Graph().plotCol, c.item + 1);
}

// OtherColumn, for example, draws item 4 from column 5 with a Y maximum of 2: the cell 1 gives 50
// - 25 = 25, and 0.5 gives 37.5, a tie that rounds to 38. A zero maximum is DivByZero for a
// nonzero cell but Invalid for an empty one, which reads as 0. Huge values that still fit a double
// clamp, while 1e400 overflows as its cell is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, Draw,
    ::testing::Values(
        DrawCase{"EmptyRowIsTheCorner", 0, "250", "500", {{"", ""}}, {{0, 50}}, {}},
        DrawCase{"TwoRowsQuarterAndHalf", 0, "4", "500", {{"1", "0.25"}, {"2", "0.5"}}, {{25, 25}, {50, 0}}, {}},
        DrawCase{"TiesRoundToEven", 0, "20", "500", {{"0.5", "0.25"}, {"1.5", "0.25"}}, {{2, 25}, {8, 25}}, {}},
        DrawCase{"OneTenthMapsInExtended", 0, "4", "500", {{"0.10", "0.25"}}, {{3, 25}}, {}},
        DrawCase{"BeyondTheRightEdgeIsCutAndTheNextLineStartsThere",
                 0,
                 "4",
                 "500",
                 {{"5", "0.25"}, {"2", "0.5"}},
                 {{125, 25}, {50, 0}},
                 {}},
        DrawCase{"OtherColumn", 4, "4", "2000", {{"1", "1"}, {"3", "0.5"}}, {{25, 25}, {75, 38}}, {}},
        DrawCase{"NoItemDrawsTheDiameterAgainstItself",
                 kNoItem,
                 "4",
                 "4000",
                 {{"1", ""}, {"4", ""}},
                 {{25, 38}, {100, 0}},
                 {}},
        DrawCase{"InvalidTextReadsItsBeginning", 0, "4", "500", {{"1x", "0.25 "}}, {{25, 25}}, {}},
        DrawCase{"NegativeMaximumMirrors", 0, "-4", "500", {{"1", "0.25"}}, {{-25, 25}}, {}},
        DrawCase{
            "HugeXClampsWithoutFault", 0, "4", "500", {{"1e30", "0.25"}, {"1", "0.25"}}, {{kMax, 25}, {25, 25}}, {}},
        DrawCase{"HugeYClampsWithoutFault",
                 0,
                 "4",
                 "500",
                 {{"1", "-1e30"}, {"2", "1e30"}, {"1", "0.25"}},
                 {{25, kMax}, {50, kMin}, {25, 25}},
                 {}},
        DrawCase{"XMaximumZero", 0, "0", "500", {{"1", "0.25"}}, {}, calc::FpKind::DivByZero},
        DrawCase{"XMaximumZeroAndEmptyRow", 0, "0", "500", {{"", ""}}, {}, calc::FpKind::Invalid},
        DrawCase{"YMaximumZero", 0, "4", "0", {{"1", "0.25"}}, {}, calc::FpKind::DivByZero},
        DrawCase{"YMaximumZeroAndEmptyCell", 0, "4", "0", {{"1", ""}}, {}, calc::FpKind::Invalid},
        DrawCase{"BothZeroFaultsAtX", 0, "0", "0", {{"1", "1"}}, {}, calc::FpKind::DivByZero},
        DrawCase{"CellBeyondTheDoubleRange", 0, "4", "500", {{"1e400", "0.25"}}, {}, calc::FpKind::Overflow},
        DrawCase{"FaultAtALaterRowKeepsTheLinesBefore",
                 0,
                 "4",
                 "500",
                 {{"1", "0.25"}, {"2", "1e400"}},
                 {{25, 25}},
                 calc::FpKind::Overflow}),
    [](const auto& info) { return std::string(info.param.name); });

struct CaptionCase {
    const char* name;
    const char* xMax;
    const char* yMax;
    const char* lx;
    const char* ly;
};
void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }

class Captions : public GraphWindow, public ::testing::WithParamInterface<CaptionCase> {};

// Ties both captions to the maxima in force when the button was pressed, whether or not the curve
// could be drawn.
TEST_P(Captions, ShowTheMaximaOfTheDraw) {
    const CaptionCase& c = GetParam();
    SetMaxima(c.xMax, c.yMax);
    // A zero maximum faults after the captions are written.
    FaultOf([&] { F().Button2Click(nullptr); });
    EXPECT_EQ(LxText(), c.lx);
    EXPECT_EQ(LyText(), c.ly);
}

// The X caption is right-aligned in ten characters, and the Y caption is the typed number divided
// by 1000 with four decimals, so 123456 shows as 123.4560. Text that is no whole number falls back
// to the lower limits, 1 and 5, but a whole number outside the limits is taken as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Captions,
    ::testing::Values(CaptionCase{"Stored", "250", "500", "       250", "0.5000"},
                      CaptionCase{"Limits", "100000", "100000", "    100000", "100.0000"},
                      CaptionCase{"Lowest", "1", "5", "         1", "0.0050"},
                      CaptionCase{"TypedZero", "0", "500", "         0", "0.5000"},
                      CaptionCase{"NotAWholeNumberReadsAsTheMinimum", "1.5", "abc", "         1", "0.0050"},
                      CaptionCase{"BeyondTheLimitsReadAsTyped", "250000", "123456", "    250000", "123.4560"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphWindow, SecondDrawWithAnotherColumnShowsOnlyTheSecondCurve) {
    SetMaxima("4", "1000");
    F().SG1->SetRowCount(3);
    const Row cells[] = {{"1", "0.25"}, {"2", "0.75"}};
    for (std::int32_t row = 1; row <= 2; ++row) {
        F().SG1->SetCell(0, row, cells[row - 1].x);
        F().SG1->SetCell(1, row, cells[row - 1].y);
        // Column 2 gets the values of column 1 in reverse order, so the two curves share their x
        // positions and differ in height. With a Y maximum of 1, 0.25 gives 37.5 and pixel 38, and
        // 0.75 gives 12.5 and pixel 12.
        F().SG1->SetCell(2, row, cells[2 - row].y);
    }
    Choose(0);
    F().Button2Click(nullptr);
    EXPECT_EQ(Differences(Bitmap(), Expected({{25, 38}, {50, 12}})), "");
    Choose(1);
    F().Button2Click(nullptr);
    EXPECT_EQ(Differences(Bitmap(), Expected({{25, 12}, {50, 38}})), "");
}

TEST_F(GraphWindow, DrawReadsTheTableWhileAPageHidesIt) {
    SetMaxima("4", "500");
    SetTable({{"1", "0.25"}}, 1);
    // The page takes the table's place on screen, yet its cells must still be what the draw reads.
    F().ShowPage({"a page"});
    F().Button2Click(nullptr);
    EXPECT_EQ(Differences(Bitmap(), Expected({{25, 25}})), "");
}

// Each case sets both maxima, fMax and dRMax, to different values, so the result shows which one
// the handler used.
struct AutoYCase {
    const char* name;
    int item;
    bool checked;
    double fMax;
    double dRMax;
    std::int32_t expected;
};
void PrintTo(const AutoYCase& c, std::ostream* out) { *out << c.name; }

class AutomaticY : public GraphWindow, public ::testing::WithParamInterface<AutoYCase> {};

TEST_P(AutomaticY, SetsSEYmFromTheChosenColumn) {
    const AutoYCase& c = GetParam();
    Choose(c.item);
    SetAutomatic(false, c.checked);
    // A marker no automatic result equals: finding 777 afterwards means the handler left the field
    // alone.
    F().SEYm->setText("777");
    F().Session().State().fMax = c.fMax;
    F().Session().State().dRMax = c.dRMax;
    // A copy, because Bitmap() returns a reference and the image would otherwise be compared with
    // itself.
    const QImage before = Bitmap();
    F().CBYClick(nullptr);
    EXPECT_EQ(F().SEYm->Value(), c.expected);
    EXPECT_EQ(Bitmap(), before) << "no redraw";
}

// Items 0 and 2 take twice their maximum in thousandths, limited to 5..100000: 0.3 gives 600, 60
// would give 120000 and becomes 100000, and 0.001 gives 2 and becomes 5. Ties go to even, so
// 0.03125 gives 62.5 and then 62, while 0.09375 gives 187.5 and then 188. The other three items
// get a fixed 1500 whatever the maxima are.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticY,
    ::testing::Values(
        AutoYCase{"TwiceTheDensity", 0, true, 0.3, 0.01, 600}, AutoYCase{"AboveTheLimit", 0, true, 60, 0.01, 100000},
        AutoYCase{"BelowTheLimit", 0, true, 0.001, 0.3, 5}, AutoYCase{"TieDownToEven", 0, true, 0.03125, 0.3, 62},
        AutoYCase{"TieUpToEven", 0, true, 0.09375, 0.3, 188},
        AutoYCase{"BeyondTheIntegerRangesClampsWithoutFault", 0, true, 1e300, 0.3, 100000},
        AutoYCase{"StartValueOfTheMaximum", 0, true, calc::kMaxStart, 0.3, 5},
        AutoYCase{"TwiceTheFraction", 2, true, 0.3, 0.05, 100}, AutoYCase{"Passage", 1, true, 0.3, 0.05, 1500},
        AutoYCase{"DriftVelocity", 3, true, 0.3, 0.05, 1500}, AutoYCase{"Efficiency", 4, true, 0.3, 0.05, 1500},
        AutoYCase{"NoItemLeavesIt", kNoItem, true, 0.3, 0.05, 777},
        AutoYCase{"UncheckedChangesNothing", 0, false, 0.3, 0.05, 777}),
    [](const auto& info) { return std::string(info.param.name); });

struct AutoXCase {
    const char* name;
    bool checked;
    const char* edmax;
    std::int32_t expected;
    std::optional<calc::FpKind> fault;
};
void PrintTo(const AutoXCase& c, std::ostream* out) { *out << c.name; }

class AutomaticX : public GraphWindow, public ::testing::WithParamInterface<AutoXCase> {};

TEST_P(AutomaticX, SetsSEXmFromTheTextOfEdmax) {
    const AutoXCase& c = GetParam();
    SetAutomatic(c.checked, false);
    // The marker again: a faulting handler must leave the field as it was.
    F().SEXm->setText("777");
    F().Edmax->setText(c.edmax);
    const std::optional<calc::FpKind> fault = FaultOf([&] { F().CBXClick(nullptr); });
    EXPECT_EQ(fault, c.fault);
    EXPECT_EQ(F().SEXm->Value(), c.expected);
}

// Three ranges behave differently. 3e9 is past 32 bits but within 64, so it is lowered to the
// limit 100000; 1e300 fits a double but no 64-bit integer and is Invalid; 1e400 does not even fit
// a double and is Overflow. The pixel mapping, by contrast, clamps 1e300 without a fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticX,
    ::testing::Values(AutoXCase{"TieDownToEven", true, "2.5", 2, {}}, AutoXCase{"TieUpToEven", true, "3.5", 4, {}},
                      AutoXCase{"RaisedToTheMinimum", true, "0.3", 1, {}},
                      AutoXCase{"NegativeRaisedToTheMinimum", true, "-7", 1, {}},
                      AutoXCase{"CommaEndsTheNumber", true, "2,75", 2, {}},
                      AutoXCase{"LoweredToTheMaximum", true, "250000", 100000, {}},
                      AutoXCase{"BeyondInt32ClampsNotWraps", true, "3e9", 100000, {}},
                      AutoXCase{"FarNegativeClamps", true, "-3e9", 1, {}},
                      AutoXCase{"BeyondInt64IsInvalid", true, "1e300", 777, calc::FpKind::Invalid},
                      AutoXCase{"BeyondTheDoubleRangeOverflows", true, "1e400", 777, calc::FpKind::Overflow},
                      AutoXCase{"UncheckedChangesNothing", false, "3.5", 777, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Choosing item 2 doubles dRMax, 0.05, to 100 thousandths, and the 3.5 in Edmax rounds to 4.
TEST_F(GraphWindow, ChoosingAGraphSetsTheNameAndTheMaximaWithoutRedrawing) {
    SetMaxima("4", "500");
    SetTable({{"1", "0.25"}}, 1);
    F().Button2Click(nullptr);
    const QImage drawn = Bitmap();
    SetAutomatic(true, true);
    F().Session().State().fMax = 0.3;
    F().Session().State().dRMax = 0.05;
    F().Edmax->setText("3.5");
    Choose(2);
    F().CB1Select(nullptr);
    EXPECT_EQ(F().Label8->Caption(), "Доля dR");
    EXPECT_EQ(F().SEYm->Value(), 100);
    EXPECT_EQ(F().SEXm->Value(), 4);
    EXPECT_EQ(Bitmap(), drawn);
    EXPECT_EQ(LxText(), "         4");
    // Still the 500 of the earlier draw; a redraw with the new 100 would show 0.1000.
    EXPECT_EQ(LyText(), "0.5000");
}

}  // namespace
