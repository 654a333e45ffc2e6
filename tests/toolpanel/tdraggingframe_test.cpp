/*
 * Drives a tool panel that moves and resizes other widgets, using simulated mouse input. Each
 * fixture test shows a window with the panel and a routed target, picks a mode by clicking one of
 * the panel's buttons, sends a press, moves and a release, and then reads the geometry, the
 * panel's fields and the application cursor. A timer in the panel gates the moves, so a test waits
 * for it to stop before a move that has to count. The cursor belongs to the whole application, so
 * the fixture restores it after each test.
 */
#include "toolpanel/tdraggingframe.h"

#include "controls/appcursor.h"
#include "controls/speedbutton.h"
#include "tests/support/gestures.h"
#include "tests/support/qtapp.h"
#include "toolpanel/tframe1.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace controls;
using gestures::Part;
using testsupport::Hover;
using testsupport::WaitFor;
using toolpanel::TDraggingFrame;
using toolpanel::TFrame1;

// A window as the program has it: the panel at 111, 10 in its 80 x 100
// size, with the window's band width and grid step, and a 200 x 150 control
// routed to it (presses and moves), well apart. The gestures and their
// results are the table the window's tests read (tests/support/gestures.h).
class Panel : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(700, 450);
        panel = new TDraggingFrame(&window);
        panel->setGeometry(111, 10, 80, 100);
        target = new QFrame(&window);
        target->setGeometry(100, 150, 200, 150);
        panel->RouteMouse(target, true, true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        panel->OnActivate(gestures::kBandWidth, gestures::kGridStep, 1);
        // The throttle already runs from the panel's construction, so a move sent straight after
        // set-up could be dropped without this wait.
        Settle();
    }
    void TearDown() override { RestoreAppCursor(); }

    // The throttle's tick between two moves.
    void Settle() {
        // A failed ASSERT returns from Settle only: the test is marked as failed, but its caller
        // carries on with the next move.
        ASSERT_TRUE(WaitFor([&] { return !panel->Timer1->isActive(); }));
    }

    // A click toggles: on a button that is already down it lifts the button and leaves no mode on.
    // Tests use a second call to switch a mode off.
    void Dragging() { QTest::mouseClick(panel->SEDragging, Qt::LeftButton); }
    void Resizing() { QTest::mouseClick(panel->SEResizing, Qt::LeftButton); }

    // Left press at `grab`, then each move with the button held, the
    // throttle settled before each; positions in w's own coordinates, as
    // the mouse grab delivers them.
    void Drag(QWidget* w, QPoint grab, const std::vector<QPoint>& moves) {
        QTest::mousePress(w, Qt::LeftButton, {}, grab);
        for (QPoint p : moves) {
            Settle();
            QTest::mouseMove(w, p);
        }
        // The release comes where the pointer already is, so it brings no new position. Without
        // moves the gesture is a plain press and release at the grab point.
        QTest::mouseRelease(w, Qt::LeftButton, {}, moves.empty() ? grab : moves.back());
    }

    // Parent of panel and target and of the widgets the tests add, so Qt deletes them with the
    // window and the raw pointers below need no delete.
    QWidget window;
    TDraggingFrame* panel = nullptr;
    QFrame* target = nullptr;
};

// ---- set-up and layout

TEST_F(Panel, SetUpGivesBandGridStepAndSpinnerIncrement) {
    EXPECT_EQ(panel->FBorderWidth, gestures::kBandWidth);
    EXPECT_EQ(panel->FGridStep, gestures::kGridStep);
    EXPECT_EQ(panel->BlockGS->FStep, 1);
    EXPECT_EQ(panel->BlockGS->FValue, gestures::kGridStep);
    // The spinner pads its number to five characters, hence four blanks before the 5.
    EXPECT_EQ(panel->BlockGS->Edit1->text(), "    5");
}

// The panel is 52 pixels narrower here than the 132 of the next test, and the stretching children
// lose exactly that: the mode buttons go from 113 to 61 and BlockGS from 91 to 39, while the left
// edges stay at 10.
TEST_F(Panel, ChildrenFollowTheEightyPixelWidth) {
    EXPECT_EQ(panel->minimumSize(), QSize(80, 100));
    EXPECT_EQ(panel->geometry(), QRect(111, 10, 80, 100));
    EXPECT_EQ(panel->SpeedButton1->geometry(), QRect(0, 41, 80, 59));
    EXPECT_EQ(panel->SEDragging->geometry(), QRect(10, 47, 61, 21));
    EXPECT_EQ(panel->SEResizing->geometry(), QRect(10, 72, 61, 21));
    EXPECT_EQ(panel->StaticText1->geometry(), QRect(0, 19, 80, 19));
    EXPECT_EQ(panel->StaticText2->geometry(), QRect(0, 0, 80, 19));
    EXPECT_EQ(panel->BlockGS->geometry(), QRect(10, 100, 39, 50));
}

TEST_F(Panel, ChildrenKeepTheirDesignAtTheDesignWidth) {
    panel->resize(132, 100);
    EXPECT_EQ(panel->SpeedButton1->geometry(), QRect(0, 41, 132, 59));
    EXPECT_EQ(panel->SEDragging->geometry(), QRect(10, 47, 113, 21));
    EXPECT_EQ(panel->StaticText2->geometry(), QRect(0, 0, 132, 19));
    EXPECT_EQ(panel->BlockGS->geometry(), QRect(10, 100, 91, 50));
}

TEST_F(Panel, PartsAreSetAsDesigned) {
    EXPECT_EQ(panel->StaticText1->text(), "Drag & Size");
    EXPECT_EQ(panel->StaticText2->text(), "Tool Panel");
    EXPECT_EQ(panel->SEDragging->text(), "Dragging");
    EXPECT_EQ(panel->SEResizing->text(), "Resizing");
    EXPECT_TRUE(panel->StaticText1->font().italic());
    EXPECT_FALSE(panel->StaticText2->font().italic());
    EXPECT_TRUE(panel->SEDragging->font().italic());
    EXPECT_FALSE(panel->SEResizing->font().italic());
    EXPECT_EQ(panel->SEDragging->font().pixelSize(), 13);
    EXPECT_FALSE(panel->SpeedButton1->isEnabled());
    EXPECT_FALSE(panel->SEDragging->Down());
    EXPECT_FALSE(panel->SEResizing->Down());
    EXPECT_TRUE(panel->BlockGS->isHidden());
    EXPECT_EQ(panel->BlockGS->Label1->text(), "Grid Step");
    EXPECT_EQ(panel->BlockGS->Label1->width(), 56);
    EXPECT_EQ(panel->BlockGS->Timer1->interval(), 75);
    EXPECT_EQ(panel->BlockGS->Timer2->interval(), 100);
    EXPECT_EQ(panel->Timer1->interval(), 1);
}

// Built without OnActivate, so the grid step and the band width are still 0. FEdge starts as the
// null character, which differs from the letter 'N' that the edge tests check for.
TEST(PanelCreation, ThrottleRunsFromTheStartAndNothingIsGrabbed) {
    TDraggingFrame panel;
    EXPECT_TRUE(panel.Timer1->isActive());
    EXPECT_EQ(panel.FControl, nullptr);
    EXPECT_EQ(panel.FEdge, 0);
    EXPECT_EQ(panel.FGridStep, 0);
    EXPECT_EQ(panel.FBorderWidth, 0);
}

TEST_F(Panel, ModeButtonsAreOneGroupAllowingAllUp) {
    Dragging();
    EXPECT_TRUE(panel->SEDragging->Down());
    Resizing();
    EXPECT_FALSE(panel->SEDragging->Down());
    EXPECT_TRUE(panel->SEResizing->Down());
    Resizing();
    EXPECT_FALSE(panel->SEResizing->Down());
}

// ---- grid step from the spinner

struct SpinnerTextCase {
    const char* text;
    std::int32_t step;
    // The edit's text afterwards, which differs from the text put in when the spinner rewrites it.
    const char* shown;
};

std::ostream& operator<<(std::ostream& os, const SpinnerTextCase& c) { return os << '"' << c.text << '"'; }

class PanelSpinnerText : public Panel, public ::testing::WithParamInterface<SpinnerTextCase> {};

TEST_P(PanelSpinnerText, SetsTheGridStep) {
    panel->BlockGS->Edit1->setText(GetParam().text);
    EXPECT_EQ(panel->BlockGS->FValue, GetParam().step);
    EXPECT_EQ(panel->FGridStep, GetParam().step);
    EXPECT_EQ(panel->BlockGS->Edit1->text().toStdString(), GetParam().shown);
}

// Negative text is replaced by 1 and rewritten with padding. 12 and 0 are taken as they are and
// the text is left alone, so these two show no leading blanks.
INSTANTIATE_TEST_SUITE_P(Texts, PanelSpinnerText,
                         ::testing::Values(SpinnerTextCase{"-7", 1, "    1"}, SpinnerTextCase{"-1", 1, "    1"},
                                           SpinnerTextCase{"12", 12, "12"}, SpinnerTextCase{"0", 0, "0"}));

// ---- dragging

// Each drag of the gestures' table, along either axis.
class PanelDragStep : public Panel, public ::testing::WithParamInterface<gestures::Step> {};

TEST_P(PanelDragStep, MovesInWholeStepsHorizontally) {
    Dragging();
    // Only x differs from the grab point, so the expected rectangle also checks that y and the
    // size stay as they were.
    Drag(target, {20, 20}, {{20 + GetParam().pointer, 20}});
    EXPECT_EQ(target->geometry(), QRect(100 + GetParam().moved, 150, 200, 150));
}

TEST_P(PanelDragStep, MovesInWholeStepsVertically) {
    Dragging();
    Drag(target, {20, 20}, {{20, 20 + GetParam().pointer}});
    EXPECT_EQ(target->geometry(), QRect(100, 150 + GetParam().moved, 200, 150));
}

INSTANTIATE_TEST_SUITE_P(StepFive, PanelDragStep, ::testing::ValuesIn(gestures::kSteps));

TEST_F(Panel, RemainderStaysAsThePointersDistanceFromTheGrabPoint) {
    Dragging();
    // Grab (20, 10), pointer to (32, 3): up 5 and right 10; at the same
    // screen point the control now reads (22, 8) and nothing moves.
    Drag(target, {20, 10}, {{32, 3}, {22, 8}});
    EXPECT_EQ(target->pos(), QPoint(110, 145));
    // Each delta is the grab point minus the pointer: 20 - 22 = -2 and 10 - 8 = 2. Both are
    // smaller than the step of 5, so they wait for a later move.
    EXPECT_EQ(panel->FDeltaX, -2);
    EXPECT_EQ(panel->FDeltaY, 2);
}

struct ClampCase {
    QPoint start;
    QPoint pointer;  // the move, from the grab point (20, 10)
    QPoint end;
};

std::ostream& operator<<(std::ostream& os, const ClampCase& c) {
    return os << "from " << c.start.x() << ',' << c.start.y() << " by " << c.pointer.x() << ',' << c.pointer.y();
}

class PanelDragClamp : public Panel, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(PanelDragClamp, NeverGoesNegative) {
    Dragging();
    target->move(GetParam().start);
    Drag(target, {20, 10}, {QPoint(20, 10) + GetParam().pointer});
    EXPECT_EQ(target->pos(), GetParam().end);
}

// Each start lies less than one step from an edge. From y 3 a step of 5 upwards would end at -2,
// so the result is held at 0; the last case meets both limits in one move.
INSTANTIATE_TEST_SUITE_P(LeftAndTop, PanelDragClamp,
                         ::testing::Values(ClampCase{{100, 3}, {0, -5}, {100, 0}},
                                           ClampCase{{3, 150}, {-5, 0}, {0, 150}},
                                           ClampCase{{2, 4}, {-7, -9}, {0, 0}}));

TEST_F(Panel, TopClampedAtZeroLeavesTheRestAsDistance) {
    Dragging();
    target->move(100, 3);
    // The first move asks for 5 up but only 3 are left above the control. The same screen point
    // then reads 5 + 3 = 8 inside it, and 10 - 8 leaves the distance of 2.
    Drag(target, {20, 10}, {{20, 5}, {20, 8}});
    EXPECT_EQ(target->y(), 0);
    EXPECT_EQ(panel->FDeltaY, 2);
}

TEST_F(Panel, RightAndBottomHaveNoLimit) {
    Dragging();
    target->move(450, 300);
    // The second move is 200 pixels further on screen, read from the moved control.
    Drag(target, {20, 20}, {{220, 220}, {220, 220}});
    // Two moves of 200 each: 450 + 400 = 850 and 300 + 400 = 700, both outside the 700 x 450
    // window.
    EXPECT_EQ(target->pos(), QPoint(850, 700));
    EXPECT_GT(target->x(), window.width());
    EXPECT_GT(target->y(), window.height());
}

class PanelOtherButton : public Panel, public ::testing::WithParamInterface<Qt::MouseButton> {};

TEST_P(PanelOtherButton, PressGrabsNothingAndMovesOnlySetTheCursor) {
    auto* other = new QFrame(&window);
    other->setGeometry(400, 20, 100, 100);
    panel->RouteMouse(other, true, true);
    const std::pair<TSpeedButton*, Qt::CursorShape> modes[] = {{panel->SEDragging, Qt::SizeAllCursor},
                                                               {panel->SEResizing, Qt::SizeHorCursor}};
    for (const auto& [mode, cursor] : modes) {
        QTest::mouseClick(mode, Qt::LeftButton);
        // A left press and release leaves target grabbed with a start x of 20. If the other
        // button's press at x 50 on the second control grabbed anything, both checks below would
        // notice.
        Drag(target, {20, 20}, {});
        // Drops the cursor left by the earlier steps, so that the one read at the end comes from
        // this mode's move over the second control.
        RestoreAppCursor();
        QTest::mousePress(other, GetParam(), {}, {50, 2});
        EXPECT_EQ(panel->FControl, target);
        EXPECT_EQ(panel->FStartX, 20);
        Settle();
        // x 98 lies in the right band of the 100 wide control, which begins at 95, so the resizing
        // mode has to show the horizontal arrow here.
        QTest::mouseMove(other, {98, 40});
        QTest::mouseRelease(other, GetParam(), {}, {98, 40});
        EXPECT_EQ(other->geometry(), QRect(400, 20, 100, 100));
        EXPECT_EQ(AppCursor(), cursor);
    }
}

INSTANTIATE_TEST_SUITE_P(RightAndMiddle, PanelOtherButton, ::testing::ValuesIn(gestures::kOtherButtons));

TEST_F(Panel, ThrottleDropsAMoveAndNeverReplaysIt) {
    Dragging();
    QTest::mousePress(target, Qt::LeftButton, {}, {20, 20});
    QTest::mouseMove(target, {30, 20});
    EXPECT_EQ(target->x(), 110);
    ASSERT_TRUE(panel->Timer1->isActive());
    QTest::mouseMove(target, {40, 20});  // arrives before the tick: dropped
    EXPECT_EQ(target->x(), 110);
    // Still 20 - 30 from the first move. Had the second one been handled, this would be 20 - 40 =
    // -20.
    EXPECT_EQ(panel->FDeltaX, -10);
    Settle();
    EXPECT_EQ(target->x(), 110);
    // The control now stands at 110, so x 40 inside it is 20 past the grab point and takes it to
    // 130. The same position sent earlier was lost for good.
    QTest::mouseMove(target, {40, 20});
    EXPECT_EQ(target->x(), 130);
    QTest::mouseRelease(target, Qt::LeftButton, {}, {40, 20});
}

TEST_F(Panel, GridStepBelowOneFollowsThePointerPixelByPixel) {
    panel->BlockGS->Edit1->setText("0");
    ASSERT_EQ(panel->FGridStep, 0);
    Dragging();
    // The pointer ends 3 to the right of and 2 above the grab point, and the control follows by
    // just that, without rounding to a step.
    Drag(target, {20, 20}, {{23, 18}});
    EXPECT_EQ(target->pos(), QPoint(103, 148));
}

TEST_F(Panel, NoModeMovesNothing) {
    Drag(target, {20, 20}, {{60, 60}});
    EXPECT_EQ(target->geometry(), QRect(100, 150, 200, 150));
    // Without a mode the press itself records no control, so the later moves have nothing to act
    // on.
    EXPECT_EQ(panel->FControl, nullptr);
}

// ---- resizing

struct EdgeCase {
    QPoint press;  // in the 200 x 150 control, bands 5 wide; not (0, 0), which QTest reads as "centre"
    Part part;     // where that falls
};

std::ostream& operator<<(std::ostream& os, const EdgeCase& c) {
    return os << c.press.x() << ',' << c.press.y() << " -> " << gestures::EdgeOf(c.part);
}

class PanelEdge : public Panel, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(PanelEdge, PressGrabsTheEdgeOfItsBand) {
    Resizing();
    // A marker outside the 200 x 150 control, so that a start point left alone can be told from
    // one written by the press.
    panel->FStartX = 777;
    panel->FStartY = 777;
    QTest::mousePress(target, Qt::LeftButton, {}, GetParam().press);
    QTest::mouseRelease(target, Qt::LeftButton, {}, GetParam().press);
    const char edge = gestures::EdgeOf(GetParam().part);
    EXPECT_EQ(panel->FControl, target);
    EXPECT_EQ(panel->FEdge, edge);
    // A press that gives 'N' still records the control but leaves the start point as it was; for
    // any other edge the press position is stored.
    const QPoint start = edge == 'N' ? QPoint(777, 777) : GetParam().press;
    EXPECT_EQ(QPoint(panel->FStartX, panel->FStartY), start);
}

// The four bands are probed on both sides of their inner limit. With bands of 5 the right one
// starts at 200 - 5 = 195, so 194 is inside, and the bottom one starts at 150 - 5 = 145. On the
// left and at the top, 4 is the last pixel of the band and 5 is inside. Each corner follows with
// one point.
INSTANTIATE_TEST_SUITE_P(Bands, PanelEdge,
                         ::testing::Values(EdgeCase{{197, 50}, Part::RightBand}, EdgeCase{{195, 50}, Part::RightBand},
                                           EdgeCase{{194, 50}, Part::Inside}, EdgeCase{{4, 50}, Part::LeftBand},
                                           EdgeCase{{5, 50}, Part::Inside}, EdgeCase{{50, 4}, Part::TopBand},
                                           EdgeCase{{50, 5}, Part::Inside}, EdgeCase{{50, 145}, Part::BottomBand},
                                           EdgeCase{{50, 144}, Part::Inside}, EdgeCase{{100, 75}, Part::Inside},
                                           EdgeCase{{199, 0}, Part::TopRightCorner},
                                           EdgeCase{{0, 149}, Part::BottomLeftCorner},
                                           EdgeCase{{199, 149}, Part::BottomRightCorner},
                                           EdgeCase{{1, 0}, Part::TopLeftCorner}));

struct ResizeCase {
    // Also becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    QPoint start;
    QPoint grab;
    std::vector<QPoint> moves;
    QRect end;
};

std::ostream& operator<<(std::ostream& os, const ResizeCase& c) { return os << c.name; }

class PanelResize : public Panel, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(PanelResize, DragsTheGrabbedEdge) {
    Resizing();
    target->move(GetParam().start);
    Drag(target, GetParam().grab, GetParam().moves);
    // The expected rectangle holds position and size, because the left and top edges change both.
    // At x 0 the left edge cannot go further out, so a move to -8 changes nothing, and a following
    // move to 12 counts from the grab point: 12 - 2 = 10 gives x 10 and width 190.
    EXPECT_EQ(target->geometry(), GetParam().end);
}

// LeftOut moves the pointer from 2 to -8, so x drops by 10 to 90 and the width grows by 10 to 210,
// with the right edge staying at 300. LeftEdgePastTheRightOne asks for 258 to the right, more than
// the width of 200, and stops at x 300 with width 0. The right and bottom edges change the size
// only: 197 to 207 gives 210.
INSTANTIATE_TEST_SUITE_P(
    Edges, PanelResize,
    ::testing::Values(
        ResizeCase{"RightOut", {100, 150}, {197, 50}, {{207, 50}}, {100, 150, 210, 150}},
        ResizeCase{"RightOutAndBack", {100, 150}, {197, 50}, {{207, 50}, {187, 50}}, {100, 150, 190, 150}},
        ResizeCase{"BottomIn", {100, 150}, {50, 147}, {{50, 127}}, {100, 150, 200, 130}},
        ResizeCase{"LeftOut", {100, 150}, {2, 50}, {{-8, 50}}, {90, 150, 210, 150}},
        ResizeCase{"TopIn", {100, 150}, {50, 2}, {{50, 12}}, {100, 160, 200, 140}},
        ResizeCase{"LeftBandAtZeroFurtherLeft", {0, 150}, {2, 50}, {{-8, 50}}, {0, 150, 200, 150}},
        ResizeCase{"LeftBandAtZeroThenRight", {0, 150}, {2, 50}, {{-8, 50}, {12, 50}}, {10, 150, 190, 150}},
        ResizeCase{"WithoutMinimumShrinksToWidthZero", {100, 150}, {197, 50}, {{-100, 50}}, {100, 150, 0, 150}},
        ResizeCase{"WithoutMinimumShrinksToHeightZero", {100, 150}, {50, 147}, {{50, -30}}, {100, 150, 200, 0}},
        ResizeCase{"LeftEdgePastTheRightOne", {100, 150}, {2, 50}, {{260, 50}}, {300, 150, 0, 150}},
        ResizeCase{"NoEdgeResizesNothing", {100, 150}, {100, 75}, {{150, 100}, {20, 20}}, {100, 150, 200, 150}}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

TEST_F(Panel, RightEdgeStoppedAtTheMinimumMovesTheGrabPointToTheEdge) {
    Resizing();
    target->setMinimumSize(50, 40);
    // The pointer goes 187 to the left, which would leave the 200 wide control below its minimum
    // of 50.
    Drag(target, {197, 50}, {{10, 50}});
    EXPECT_EQ(target->width(), 50);
    // The start point takes the place of the stopped edge, 50, and not the pointer's 10, so that a
    // following move is measured from the edge itself.
    EXPECT_EQ(panel->FStartX, 50);
}

TEST_F(Panel, LeftEdgeStoppedAtTheMinimumKeepsTheRightEdge) {
    Resizing();
    target->setMinimumSize(50, 40);
    Drag(target, {2, 50}, {{190, 50}});
    // The right edge stays at 100 + 200 = 300, so a width of 50 puts x at 250. Moving x by the
    // pointer's full way would push the whole control to the right.
    EXPECT_EQ(target->geometry(), QRect(250, 150, 50, 150));
    // Unlike at the right edge, the grab point stays at 2: the left edge carries the control's own
    // coordinates with it.
    EXPECT_EQ(panel->FStartX, 2);
}

TEST_F(Panel, PanelCannotShrinkBelowItsMinimum) {
    Resizing();
    Drag(panel, {78, 50}, {{30, 50}});
    EXPECT_EQ(panel->size(), QSize(80, 100));
    // The pointer stopped at 30, but the edge was held at the minimum width of 80, and the start
    // point follows the edge.
    EXPECT_EQ(panel->FStartX, 80);
    // The first move runs into the minimum height, the second may enlarge the panel, and the third
    // must bring it back to 100 and no lower.
    Drag(panel, {40, 97}, {{40, 40}, {40, 130}, {40, 60}});
    EXPECT_EQ(panel->size(), QSize(80, 100));
    Drag(panel, {40, 97}, {{40, 127}});
    EXPECT_EQ(panel->size(), QSize(80, 130));
    // SpeedButton1 starts at y 41 and reaches to the panel's bottom: 130 - 41 = 89.
    EXPECT_EQ(panel->SpeedButton1->height(), 89);
}

// ---- cursor

struct CursorCase {
    QPoint at;
    Part part;  // where that falls
};

std::ostream& operator<<(std::ostream& os, const CursorCase& c) {
    os << c.at.x() << ',' << c.at.y() << " -> ";
    const auto code = gestures::ResizeCursorOf(c.part);
    // An empty code means that no application cursor is set; a set one is printed as its number.
    return code ? os << static_cast<int>(*code) : os << "the widgets' own";
}

class PanelResizeCursor : public Panel, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(PanelResizeCursor, FollowsTheBandsWithoutAButtonHeld) {
    Resizing();
    Hover(target, GetParam().at);
    // Both sides are optionals, so a part without a resize cursor must leave the application
    // cursor unset as well.
    EXPECT_EQ(AppCursor(), gestures::ResizeCursorOf(GetParam().part));
}

INSTANTIATE_TEST_SUITE_P(Bands, PanelResizeCursor,
                         ::testing::Values(CursorCase{{197, 50}, Part::RightBand}, CursorCase{{2, 50}, Part::LeftBand},
                                           CursorCase{{50, 2}, Part::TopBand}, CursorCase{{50, 147}, Part::BottomBand},
                                           CursorCase{{198, 1}, Part::TopRightCorner},
                                           CursorCase{{100, 75}, Part::Inside}));

TEST_F(Panel, DraggingModeShowsTheFourWayArrowOnAnyMove) {
    Dragging();
    Hover(target, {100, 75});
    EXPECT_EQ(AppCursor(), gestures::kDraggingCursor);
    // overrideCursor returns null when nothing is set, so this has to stop the test before the
    // shape is read. It shows that the reported cursor is really the one Qt applies to the whole
    // application.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), gestures::kDraggingCursor);
}

TEST_F(Panel, CursorKeepsItsLastValueAfterTheModesAreOff) {
    Dragging();
    Hover(target, {100, 75});
    // Lifts the button again. The hover that follows finds no mode on and must leave the four-way
    // arrow in place.
    Dragging();
    Hover(target, {100, 75});
    EXPECT_EQ(AppCursor(), Qt::SizeAllCursor);

    Resizing();
    Hover(target, {50, 2});
    EXPECT_EQ(AppCursor(), Qt::SizeVerCursor);
    Resizing();
    // With the resizing mode on, a point this far inside would clear the cursor; with the mode off
    // the vertical arrow stays.
    Hover(target, {100, 75});
    EXPECT_EQ(AppCursor(), Qt::SizeVerCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
}

TEST_F(Panel, NoModeLeavesTheCursorAlone) {
    // The point lies in the left and top bands, where the resizing mode would set a cursor.
    Hover(target, {2, 2});
    EXPECT_EQ(AppCursor(), std::nullopt);
}

// ---- routing

TEST_F(Panel, MovesOnlyControlNeverMovesButSetsTheCursor) {
    auto* image = new QLabel(&window);
    image->setGeometry(400, 150, 200, 150);
    // Moves are routed but presses are not, so nothing can be grabbed while the moves still choose
    // the cursor.
    panel->RouteMouse(image, false, true);
    Dragging();
    Drag(image, {20, 20}, {{60, 60}});
    EXPECT_EQ(image->geometry(), QRect(400, 150, 200, 150));
    EXPECT_EQ(panel->FControl, nullptr);
    EXPECT_EQ(AppCursor(), Qt::SizeAllCursor);

    Resizing();
    Drag(image, {197, 50}, {{150, 50}});
    EXPECT_EQ(image->geometry(), QRect(400, 150, 200, 150));
    Hover(image, {2, 70});
    EXPECT_EQ(AppCursor(), Qt::SizeHorCursor);
    // Away from the bands the resizing mode removes the cursor it set, and the widget shows its
    // own again.
    Hover(image, {100, 70});
    EXPECT_EQ(AppCursor(), std::nullopt);
}

TEST_F(Panel, TableViewReportsInItsOwnCoordinates) {
    QStandardItemModel model(10, 6);
    auto* table = new QTableView(&window);
    table->setModel(&model);
    table->setGeometry(320, 150, 300, 200);
    // A child added to a window that is already visible stays hidden until it is shown, and the
    // mapping below needs the header and the viewport in their places.
    table->show();
    panel->RouteMouse(table, true, true);
    Dragging();

    // Mouse events over the cells arrive at the viewport, which begins beyond the headers. The
    // panel has to name the table as the control and convert the position to the table's
    // coordinates.
    QWidget* cells = table->viewport();
    const QPoint inCells(30, 40);
    QTest::mousePress(cells, Qt::LeftButton, {}, inCells);
    EXPECT_EQ(panel->FControl, table);
    EXPECT_EQ(QPoint(panel->FStartX, panel->FStartY), cells->mapTo(table, inCells));
    Settle();
    QTest::mouseMove(cells, inCells + QPoint(10, 0));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, inCells + QPoint(10, 0));
    EXPECT_EQ(table->pos(), QPoint(330, 150));

    // The header is a widget of its own with a separate viewport, so it checks the same conversion
    // from a different origin.
    QWidget* header = table->horizontalHeader()->viewport();
    QTest::mousePress(header, Qt::LeftButton, {}, {30, 3});
    QTest::mouseRelease(header, Qt::LeftButton, {}, {30, 3});
    EXPECT_EQ(QPoint(panel->FStartX, panel->FStartY), header->mapTo(table, QPoint(30, 3)));

    Resizing();
    // Near the table's top edge, so the point counts as the table's top band although it lies in
    // the header; the point in the cells is well inside the table.
    Hover(header, {30, 2});
    EXPECT_EQ(AppCursor(), Qt::SizeVerCursor);
    Hover(cells, {30, 40});
    EXPECT_EQ(AppCursor(), std::nullopt);
}

TEST_F(Panel, StaticTextsActOnThePanelInItsCoordinates) {
    Resizing();
    // StaticText2 starts at the panel's origin, so the position is the same in both. It lies in
    // the left and the top band at once, and the left one wins.
    QTest::mousePress(panel->StaticText2, Qt::LeftButton, {}, {2, 3});
    QTest::mouseRelease(panel->StaticText2, Qt::LeftButton, {}, {2, 3});
    EXPECT_EQ(panel->FControl, panel);
    EXPECT_EQ(panel->FEdge, 'L');
    EXPECT_EQ(QPoint(panel->FStartX, panel->FStartY), QPoint(2, 3));

    Resizing();
    Dragging();
    Drag(panel->StaticText1, {40, 2}, {{40, 12}});
    // StaticText1 sits at y 19 in the panel, so its y 2 is 21 there. The move of 10 down then
    // takes the panel from y 10 to 20.
    EXPECT_EQ(panel->FStartY, 21);
    EXPECT_EQ(panel->pos(), QPoint(111, 20));
}

TEST_F(Panel, BackgroundButtonPassesPressesAndMovesToThePanel) {
    QWindow* handle = window.windowHandle();
    // Events sent to the window's handle use window coordinates, and Qt itself finds the widget
    // under the point. The mapping is worked out at each call, so it follows the panel after it
    // has moved.
    const auto at = [&](QPoint p) { return panel->mapTo(&window, p); };
    QTest::mouseClick(handle, Qt::LeftButton, {}, at(panel->SEDragging->geometry().center()));
    ASSERT_TRUE(panel->SEDragging->Down());

    // x 75 is past the mode buttons, which end at 70, so the point falls on the disabled
    // SpeedButton1 and the press has to reach the panel through it.
    QTest::mousePress(handle, Qt::LeftButton, {}, at({75, 60}));
    EXPECT_EQ(panel->FControl, panel);
    EXPECT_EQ(QPoint(panel->FStartX, panel->FStartY), QPoint(75, 60));
    Settle();
    QTest::mouseMove(handle, at({75, 70}));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at({75, 70}));
    EXPECT_EQ(panel->pos(), QPoint(111, 20));

    QTest::mouseClick(handle, Qt::LeftButton, {}, at(panel->SEResizing->geometry().center()));
    EXPECT_TRUE(panel->SEResizing->Down());
    EXPECT_FALSE(panel->SEDragging->Down());
}

}  // namespace
