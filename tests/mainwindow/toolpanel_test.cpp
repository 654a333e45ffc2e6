// The tool panel on the real window: mouse events go to the window as the
// window system sends them, so what is tested is which widget Qt hands them
// to (stacking, the implicit grab, mouse tracking) and what the window's
// handlers pass on to the panel. The gestures and their results are the
// table the panel's own tests read (tests/support/gestures.h), placed on the
// window's table, image and panel.

#include <QCursor>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "controls/appcursor.h"
#include "controls/combobox.h"
#include "controls/speedbutton.h"
#include "tests/support/gestures.h"
#include "toolpanel/tframe1.h"
#include "windowfixture.h"

namespace {

using namespace controls;
using gestures::Part;

class ToolPanelWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        panel = form->DraggingFrame1;
        sg = form->SG1;
        Settle();
    }
    void TearDown() override {
        RestoreAppCursor();
        WindowTest::TearDown();
    }

    QWindow* Win() const { return form->windowHandle(); }
    // A point of w in the window's coordinates, where the window system reports it.
    QPoint At(QWidget* w, QPoint p) const { return w->mapTo(form.get(), p); }

    // The throttle's tick, so that the next move is processed.
    void Settle() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Timer1->isActive(); }));
    }

    void Click(QWidget* w) { QTest::mouseClick(Win(), Qt::LeftButton, {}, At(w, w->rect().center())); }
    void Dragging() {
        Click(panel->SEDragging);
        ASSERT_TRUE(panel->SEDragging->Down());
    }
    void Resizing() {
        Click(panel->SEResizing);
        ASSERT_TRUE(panel->SEResizing->Down());
    }

    // Presses `button` over w at `grab`, then moves the pointer by each
    // offset from there (window pixels) with the button held, the throttle
    // settled before each move, and releases it where it stopped.
    void Drag(QWidget* w, QPoint grab, const std::vector<QPoint>& offsets, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint start = At(w, grab);
        QTest::mousePress(Win(), button, {}, start);
        QPoint last = start;
        for (QPoint d : offsets) {
            Settle();
            last = start + d;
            QTest::mouseMove(Win(), last);
        }
        QTest::mouseRelease(Win(), button, {}, last);
    }

    // A move with no button held.
    void Hover(QWidget* w, QPoint p) { QTest::mouseMove(Win(), At(w, p)); }

    QScrollArea* Scroll() const { return qobject_cast<QScrollArea*>(form->centralWidget()); }

    toolpanel::TDraggingFrame* panel = nullptr;
    StringGrid* sg = nullptr;
};

// Points of SG1 (871 x 271, bands 5 wide) inside its cells or its header row.
constexpr QPoint kCells{300, 100};
constexpr QPoint kRightBand{866, 100};
constexpr QPoint kLeftBand{4, 100};
constexpr QPoint kTopBand{300, 3};  // in the header row
constexpr QPoint kBottomBand{300, 267};
constexpr QPoint kTopRightCorner{866, 3};

// ---- the panel as the window holds it

TEST_F(ToolPanelWindowTest, PanelInstanceIsLaidOutForEightyPixels) {
    EXPECT_EQ(panel->geometry(), QRect(111, 10, 80, 100));
    EXPECT_EQ(panel->minimumSize(), QSize(80, 100));
    EXPECT_EQ(panel->SpeedButton1->width(), 80);
    EXPECT_EQ(panel->SEDragging->width(), 61);
    EXPECT_EQ(panel->SEResizing->width(), 61);
    EXPECT_EQ(panel->StaticText1->width(), 80);
    EXPECT_EQ(panel->StaticText2->width(), 80);
    EXPECT_EQ(panel->BlockGS->width(), 39);
    EXPECT_TRUE(panel->BlockGS->isHidden());
    EXPECT_EQ(panel->FBorderWidth, gestures::kBandWidth);
    EXPECT_EQ(panel->FGridStep, gestures::kGridStep);
    EXPECT_EQ(panel->BlockGS->FStep, 1);
    EXPECT_FALSE(panel->SEDragging->Down());
    EXPECT_FALSE(panel->SEResizing->Down());
}

// Which control a point of the client area belongs to once SG1 lies over
// it: SG1 covers the controls created before it and lies under the rest.
struct StackCase {
    const char* name;
    std::function<QWidget*(TForm1&)> control;
    bool underTable;
};

std::ostream& operator<<(std::ostream& os, const StackCase& c) { return os << c.name; }

class ToolPanelStacking : public ToolPanelWindowTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(ToolPanelStacking, TableLiesBetweenTheControlsCreatedBeforeAndAfterIt) {
    QWidget* control = GetParam().control(*form);
    QWidget* client = sg->parentWidget();
    const QPoint point = control->geometry().center();
    sg->move(point - kCells);
    QWidget* top = client->childAt(point);
    ASSERT_NE(top, nullptr);
    QWidget* expected = GetParam().underTable ? static_cast<QWidget*>(sg) : control;
    EXPECT_TRUE(top == expected || expected->isAncestorOf(top)) << top->metaObject()->className();
}

#define STACK(name, under)                                          \
    StackCase {                                                     \
#name, [](TForm1 & f) -> QWidget* { return f.name; }, under \
    }
INSTANTIATE_TEST_SUITE_P(Controls, ToolPanelStacking,
                         ::testing::Values(STACK(G1, true), STACK(Image1, true), STACK(Label2, true),
                                           STACK(Memo11, true), STACK(Memo13, true), STACK(Memo5, true),
                                           STACK(Memo6, true), STACK(Edmed, true), STACK(Esigma, true),
                                           STACK(Edmax, true), STACK(Edelta, true), STACK(Button1, true),
                                           STACK(SEtd, true), STACK(SEtf, true), STACK(Memo1, false),
                                           STACK(Memo4, false), STACK(Memo7, false), STACK(SEtR, false),
                                           STACK(SEpint, false), STACK(Memo8, false), STACK(Evjaz, false),
                                           STACK(EE, false), STACK(Eeta, false), STACK(Button2, false),
                                           STACK(SEXm, false), STACK(CB1, false), STACK(CBX, false),
                                           STACK(EditKW, false), STACK(Memo9, false), STACK(DraggingFrame1, false)),
                         [](const ::testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });
#undef STACK

TEST_F(ToolPanelWindowTest, PressOverTheTableGoesToWhicheverLiesOnTop) {
    Dragging();
    sg->move(0, 10);
    // Memo1 (created after the table) covers its top-left corner; Edmed
    // (created before) lies under it.
    Drag(form->Memo1, {40, 25}, {});
    EXPECT_EQ(panel->FControl, nullptr);
    Drag(form->Edmed, {40, 12}, {});
    EXPECT_EQ(panel->FControl, sg);
    EXPECT_EQ(QPoint(panel->FStartX, panel->FStartY), QPoint(50, 52));
    Drag(panel, {40, 39}, {});
    EXPECT_EQ(panel->FControl, panel);
}

// ---- dragging with the grid step of 5

struct StepCase {
    QPoint pointer;  // from the grab point, window pixels
    QPoint moved;    // how far the table moves
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) {
    return os << c.pointer.x() << ',' << c.pointer.y() << " -> " << c.moved.x() << ',' << c.moved.y();
}

// A drag of the gestures' table sideways, or up and down.
#define ACROSS(pointer)                               \
    StepCase {                                        \
        {pointer, 0}, { gestures::Moved(pointer), 0 } \
    }
#define DOWN(pointer)                                 \
    StepCase {                                        \
        {0, pointer}, { 0, gestures::Moved(pointer) } \
    }

class ToolPanelDragStep : public ToolPanelWindowTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ToolPanelDragStep, TableMovesInWholeStepsNeverAboveTheTop) {
    Dragging();
    Drag(sg, kCells, {GetParam().pointer});
    EXPECT_EQ(panel->FControl, sg);
    EXPECT_EQ(sg->geometry(), QRect(QPoint(210, 10) + GetParam().moved, QSize(871, 271)));
}

INSTANTIATE_TEST_SUITE_P(StepFive, ToolPanelDragStep,
                         ::testing::Values(ACROSS(4), ACROSS(5), ACROSS(9), ACROSS(12), ACROSS(-4), ACROSS(-5),
                                           ACROSS(-9), ACROSS(-12), DOWN(4), DOWN(5), DOWN(9), DOWN(12), DOWN(-4),
                                           DOWN(-9), DOWN(-12),
                                           // Top 10 less 15 clamps at 0.
                                           StepCase{{0, -15}, {0, -10}},
                                           StepCase{{12, -15}, {gestures::Moved(12), -10}}));
#undef ACROSS
#undef DOWN

TEST_F(ToolPanelWindowTest, TopClampedAtZeroLeavesTheRestAsThePointersDistance) {
    Dragging();
    // The second move is one pixel on, still short of a step sideways.
    Drag(sg, kCells, {{0, -15}, {1, -15}});
    EXPECT_EQ(sg->pos(), QPoint(210, 0));
    EXPECT_EQ(panel->FDeltaY, 5);
    EXPECT_EQ(panel->FDeltaX, -1);
}

TEST_F(ToolPanelWindowTest, LeftClampedAtZero) {
    Dragging();
    Drag(sg, kCells, {{-215, 0}});
    EXPECT_EQ(sg->pos(), QPoint(0, 10));
}

TEST_F(ToolPanelWindowTest, MovesKeepComingWhileThePointerIsOutsideTheTable) {
    Dragging();
    // Each move lies beyond the table as it stands, most of them past the
    // window's own edge too.
    Drag(sg, {860, 260}, {{40, 40}, {400, 300}, {800, 700}});
    EXPECT_EQ(sg->pos(), QPoint(1010, 710));
}

struct PastEdgeCase {
    const char* name;
    bool table;
    QPoint grab;
    QPoint pointer;
    QPoint end;
};

std::ostream& operator<<(std::ostream& os, const PastEdgeCase& c) { return os << c.name; }

class ToolPanelPastTheClientArea : public ToolPanelWindowTest, public ::testing::WithParamInterface<PastEdgeCase> {};

TEST_P(ToolPanelPastTheClientArea, HasNoLimitAndTheWindowScrollsToIt) {
    QScrollArea* scroll = Scroll();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    QWidget* w = GetParam().table ? static_cast<QWidget*>(sg) : panel;
    Dragging();
    Drag(w, GetParam().grab, {GetParam().pointer});
    EXPECT_EQ(w->pos(), GetParam().end);
    const QRect reach = w->geometry();
    EXPECT_GE(scroll->widget()->width(), reach.right() + 1);
    EXPECT_GE(scroll->widget()->height(), reach.bottom() + 1);
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_GE(scroll->horizontalScrollBar()->maximum(), reach.right() + 1 - scroll->viewport()->width());
    EXPECT_GE(scroll->verticalScrollBar()->maximum(), reach.bottom() + 1 - scroll->viewport()->height());
}

INSTANTIATE_TEST_SUITE_P(RightAndBottom, ToolPanelPastTheClientArea,
                         ::testing::Values(PastEdgeCase{"Table", true, kCells, {500, 700}, {710, 710}},
                                           PastEdgeCase{"Panel", false, {40, 39}, {1000, 800}, {1111, 810}}),
                         [](const ::testing::TestParamInfo<PastEdgeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ToolPanelWindowTest, PageInPlaceOfATableMovedAwayTakesTheScrollBarsAway) {
    QScrollArea* scroll = Scroll();
    ASSERT_NE(scroll, nullptr);
    Dragging();
    Drag(sg, kCells, {{500, 0}});
    ASSERT_EQ(sg->x(), 710);
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    form->About1->trigger();
    // The scroll area takes in a smaller extent at its next layout pass.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    form->Calculate1->trigger();
    ASSERT_TRUE(sg->isVisible());
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ToolPanelWindowTest, PanelDragsItselfByItsSurfaceTextsAndBackground) {
    Dragging();
    Drag(panel, {40, 39}, {{10, 0}});  // the strip between the texts and the background
    EXPECT_EQ(panel->pos(), QPoint(121, 10));
    Drag(panel->StaticText2, {40, 9}, {{0, 10}});
    EXPECT_EQ(panel->pos(), QPoint(121, 20));
    Drag(panel, {75, 60}, {{-5, 0}});  // the disabled background button
    EXPECT_EQ(panel->pos(), QPoint(116, 20));
    EXPECT_EQ(panel->FControl, panel);
}

// ---- presses and moves with other buttons

struct OtherButtonCase {
    Qt::MouseButton button;
    bool resizing;
};

std::ostream& operator<<(std::ostream& os, const OtherButtonCase& c) {
    return os << (c.button == Qt::RightButton ? "right" : "middle") << (c.resizing ? " resizing" : " dragging");
}

class ToolPanelOtherButton : public ToolPanelWindowTest, public ::testing::WithParamInterface<OtherButtonCase> {};

TEST_P(ToolPanelOtherButton, PressGrabsNothingAndItsMovesChangeNothing) {
    if (GetParam().resizing)
        Resizing();
    else
        Dragging();
    Drag(sg, kRightBand, {{-40, 30}}, GetParam().button);
    EXPECT_EQ(panel->FControl, nullptr);
    EXPECT_EQ(sg->geometry(), QRect(210, 10, 871, 271));
    // The right button opens the table's context menu; the user dismisses it.
    if (QWidget* menu = QApplication::activePopupWidget()) QTest::keyClick(menu, Qt::Key_Escape);

    // Once the table is grabbed with the left button, moves with another
    // button held still carry no left-button flag.
    Drag(sg, kRightBand, {});
    ASSERT_EQ(panel->FControl, sg);
    Drag(sg, kCells, {{-40, 30}}, GetParam().button);
    EXPECT_EQ(QPoint(panel->FStartX, panel->FStartY), kRightBand);
    EXPECT_EQ(sg->geometry(), QRect(210, 10, 871, 271));
}

INSTANTIATE_TEST_SUITE_P(RightAndMiddle, ToolPanelOtherButton,
                         ::testing::Values(OtherButtonCase{gestures::kOtherButtons[0], false},
                                           OtherButtonCase{gestures::kOtherButtons[1], false},
                                           OtherButtonCase{gestures::kOtherButtons[0], true},
                                           OtherButtonCase{gestures::kOtherButtons[1], true}));

TEST_F(ToolPanelWindowTest, ThrottleDropsAMoveAndNeverReplaysIt) {
    Dragging();
    const QPoint start = At(sg, kCells);
    QTest::mousePress(Win(), Qt::LeftButton, {}, start);
    Settle();
    // Straight to the window system's queue, with no pass of the event loop
    // between the two moves, so the throttle cannot tick between them.
    const auto move = [&](QPoint p) {
        qt_handleMouseEvent(Win(), p, Win()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, {},
                            ++QTest::lastMouseTimestamp);
    };
    move(start + QPoint(10, 0));
    EXPECT_EQ(sg->x(), 220);
    EXPECT_TRUE(panel->Timer1->isActive());
    move(start + QPoint(20, 0));
    EXPECT_EQ(sg->x(), 220);
    EXPECT_EQ(panel->FDeltaX, -10);
    Settle();
    EXPECT_EQ(sg->x(), 220);
    QTest::mouseMove(Win(), start + QPoint(26, 0));
    EXPECT_EQ(sg->x(), 235);
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, start + QPoint(26, 0));
}

// ---- resizing

TEST_F(ToolPanelWindowTest, PressInsideTheBandsGrabsTheTableWithNoEdge) {
    Resizing();
    Drag(sg, kCells, {{-30, -30}, {200, 100}});
    EXPECT_EQ(panel->FControl, sg);
    EXPECT_EQ(panel->FEdge, gestures::EdgeOf(Part::Inside));
    EXPECT_EQ(sg->geometry(), QRect(210, 10, 871, 271));
}

struct ResizeCase {
    const char* name;
    bool table;  // else the panel
    QPoint grab;
    Part part;                    // where the grab falls
    std::vector<QPoint> pointer;  // from the grab point, window pixels
    QRect end;
};

std::ostream& operator<<(std::ostream& os, const ResizeCase& c) { return os << c.name; }

class ToolPanelResize : public ToolPanelWindowTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ToolPanelResize, DragsTheGrabbedEdge) {
    Resizing();
    QWidget* w = GetParam().table ? static_cast<QWidget*>(sg) : panel;
    Drag(w, GetParam().grab, GetParam().pointer);
    EXPECT_EQ(panel->FControl, w);
    EXPECT_EQ(panel->FEdge, gestures::EdgeOf(GetParam().part));
    EXPECT_EQ(w->geometry(), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ToolPanelResize,
    ::testing::Values(
        ResizeCase{"TableRightOut", true, kRightBand, Part::RightBand, {{30, 0}}, {210, 10, 901, 271}},
        ResizeCase{"TableLeftIn", true, kLeftBand, Part::LeftBand, {{30, 0}}, {240, 10, 841, 271}},
        ResizeCase{"TableTopByItsHeaderRow", true, kTopBand, Part::TopBand, {{0, 20}}, {210, 30, 871, 251}},
        ResizeCase{"TableTopStopsAtZero", true, kTopBand, Part::TopBand, {{0, -20}}, {210, 0, 871, 281}},
        ResizeCase{"TableBottomIn", true, kBottomBand, Part::BottomBand, {{0, -40}}, {210, 10, 871, 231}},
        ResizeCase{"TableCornerRightWinsOverTop",
                   true,
                   kTopRightCorner,
                   Part::TopRightCorner,
                   {{20, 20}},
                   {210, 10, 891, 271}},
        ResizeCase{"TableShrunkToWidthZero", true, kRightBand, Part::RightBand, {{-900, 0}}, {210, 10, 0, 271}},
        ResizeCase{"TableShrunkToHeightZero", true, kBottomBand, Part::BottomBand, {{0, -300}}, {210, 10, 871, 0}},
        // Past the edge at 0 and back out: the edge follows the pointer again.
        ResizeCase{"TableOutOfWidthZeroAgain",
                   true,
                   kRightBand,
                   Part::RightBand,
                   {{-900, 0}, {50 - 866, 0}},
                   {210, 10, 50, 271}},
        ResizeCase{"PanelRightStopsAtItsMinimum", false, {78, 60}, Part::RightBand, {{-40, 0}}, {111, 10, 80, 100}},
        ResizeCase{"PanelBottomStopsAtItsMinimum", false, {40, 97}, Part::BottomBand, {{0, -50}}, {111, 10, 80, 100}},
        ResizeCase{"PanelLeftStopsAtItsMinimum", false, {2, 60}, Part::LeftBand, {{30, 0}}, {111, 10, 80, 100}},
        ResizeCase{"PanelTopStopsAtItsMinimum", false, {40, 2}, Part::TopBand, {{0, 30}}, {111, 10, 80, 100}},
        ResizeCase{"PanelGrowsDownAndBack", false, {40, 97}, Part::BottomBand, {{0, 30}, {0, 10}}, {111, 10, 80, 110}},
        ResizeCase{"PanelCornerByItsTitleRightWinsOverTop",
                   false,
                   {78, 2},
                   Part::TopRightCorner,
                   {{20, -5}},
                   {111, 10, 100, 100}}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

TEST_F(ToolPanelWindowTest, TableShrunkToNothingOffersNoPixelToGrab) {
    Resizing();
    Drag(sg, kRightBand, {{-900, 0}});
    ASSERT_EQ(sg->width(), 0);
    Drag(panel, {40, 39}, {});
    ASSERT_EQ(panel->FControl, panel);
    // Where its left edge was, the press now finds the client area.
    QTest::mouseClick(Win(), Qt::LeftButton, {}, At(sg->parentWidget(), {211, 150}));
    EXPECT_EQ(panel->FControl, panel);
}

TEST_F(ToolPanelWindowTest, LeftBandOfTheTableAtLeftZero) {
    Dragging();
    Drag(sg, kCells, {{-215, 0}});
    ASSERT_EQ(sg->pos(), QPoint(0, 10));
    Resizing();
    // At x 4 of the client area nothing lies above the table 60 pixels down.
    const QPoint grab{4, 50};
    Drag(sg, grab, {{-20, 0}});
    EXPECT_EQ(panel->FEdge, gestures::EdgeOf(Part::LeftBand));
    EXPECT_EQ(sg->geometry(), QRect(0, 10, 871, 271));
    Drag(sg, grab, {{-20, 0}, {10, 0}});
    EXPECT_EQ(sg->geometry(), QRect(10, 10, 861, 271));
}

// ---- the cursor

struct CursorCase {
    const char* name;
    bool image;  // else the table
    bool resizing;
    QPoint at;
    Part part;  // where that falls
};

std::ostream& operator<<(std::ostream& os, const CursorCase& c) { return os << c.name; }

class ToolPanelCursor : public ToolPanelWindowTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(ToolPanelCursor, MovesWithoutAButtonSetIt) {
    if (GetParam().resizing)
        Resizing();
    else
        Dragging();
    SetAppCursor(Qt::ArrowCursor);  // none of the expected codes
    QWidget* w = GetParam().image ? static_cast<QWidget*>(form->Image1) : sg;
    Hover(w, GetParam().at);
    const std::optional<Qt::CursorShape> expected =
        GetParam().resizing ? gestures::ResizeCursorOf(GetParam().part) : gestures::kDraggingCursor;
    EXPECT_EQ(AppCursor(), expected);
}

INSTANTIATE_TEST_SUITE_P(TableAndImage, ToolPanelCursor,
                         ::testing::Values(CursorCase{"TableDragging", false, false, kCells, Part::Inside},
                                           CursorCase{"TableHeaderDragging", false, false, {300, 12}, Part::Inside},
                                           CursorCase{"TableRight", false, true, kRightBand, Part::RightBand},
                                           CursorCase{"TableLeft", false, true, kLeftBand, Part::LeftBand},
                                           CursorCase{"TableTopInTheHeaderRow", false, true, kTopBand, Part::TopBand},
                                           CursorCase{"TableBottom", false, true, kBottomBand, Part::BottomBand},
                                           CursorCase{"TableCorner", false, true, kTopRightCorner,
                                                      Part::TopRightCorner},
                                           CursorCase{"TableInside", false, true, kCells, Part::Inside},
                                           CursorCase{"ImageDragging", true, false, {300, 250}, Part::Inside},
                                           CursorCase{"ImageRight", true, true, {588, 250}, Part::RightBand},
                                           CursorCase{"ImageLeft", true, true, {2, 250}, Part::LeftBand},
                                           CursorCase{"ImageTop", true, true, {300, 2}, Part::TopBand},
                                           CursorCase{"ImageBottom", true, true, {300, 498}, Part::BottomBand},
                                           CursorCase{"ImageInside", true, true, {300, 400}, Part::Inside}),
                         [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

TEST_F(ToolPanelWindowTest, ImageNeverMovesOrResizes) {
    const QRect image = form->Image1->geometry();
    Dragging();
    Drag(form->Image1, {300, 250}, {{40, 40}, {80, 80}});
    EXPECT_EQ(form->Image1->geometry(), image);
    EXPECT_EQ(panel->FControl, nullptr);
    EXPECT_EQ(AppCursor(), Qt::SizeAllCursor);
    Resizing();
    Drag(form->Image1, {588, 250}, {{-100, 0}, {-200, 0}});
    EXPECT_EQ(form->Image1->geometry(), image);
    EXPECT_EQ(panel->FControl, nullptr);
    EXPECT_EQ(AppCursor(), std::nullopt);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ToolPanelWindowTest, CursorKeepsItsLastValueAfterTheModesAreOff) {
    Dragging();
    Hover(sg, kCells);
    Click(panel->SEDragging);
    ASSERT_FALSE(panel->SEDragging->Down());
    Hover(sg, kRightBand);
    Hover(form->Image1, {300, 250});
    EXPECT_EQ(AppCursor(), Qt::SizeAllCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);

    Resizing();
    Hover(sg, kBottomBand);
    Click(panel->SEResizing);
    ASSERT_FALSE(panel->SEResizing->Down());
    Hover(sg, kCells);
    EXPECT_EQ(AppCursor(), Qt::SizeVerCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
}

// ---- the page after the table moved

TEST_F(ToolPanelWindowTest, PageShowsAtTheListBoxsOwnPlaceAfterTheTableMoved) {
    Dragging();
    Drag(sg, kCells, {{20, 15}});
    ASSERT_EQ(sg->pos(), QPoint(230, 25));
    form->About1->trigger();
    EXPECT_TRUE(form->LB1->isVisible());
    EXPECT_FALSE(sg->isVisible());
    EXPECT_EQ(form->LB1->geometry(), QRect(210, 10, 781, 271));
    EXPECT_EQ(sg->pos(), QPoint(230, 25));
    EXPECT_EQ(form->LB1->Line(0), "Version 1.5-");
}

// The panel lies above the table and hides what is beneath it: its strip
// between the texts and the background, and the texts' own surface.
TEST_F(ToolPanelWindowTest, PanelHidesTheTableBeneathIt) {
    for (int row = 1; row <= 6; ++row)
        for (int col = 0; col < 6; ++col) sg->SetCell(col, row, "########");
    sg->SetRowCount(7);
    panel->move(400, 40);  // over the table's white cells, right of the first column
    QCoreApplication::processEvents();
    const QImage shot = panel->parentWidget()->grab(panel->geometry()).toImage();
    const QColor surface = panel->palette().color(QPalette::Button);
    auto expectSurface = [&](QRect r, const char* what) {
        int other = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (QColor(shot.pixel(x, y)) != surface) ++other;
        EXPECT_EQ(other, 0) << what;
    };
    expectSurface({0, 38, 80, 3}, "strip between the texts and the background");
    expectSurface({2, 4, 3, 11}, "left of \"Tool Panel\"");
    expectSurface({2, 23, 3, 11}, "left of \"Drag & Size\"");
}

}  // namespace
