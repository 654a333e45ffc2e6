// The right button and Ctrl+C were free in the window: taking them for the
// context menus leaves the table, the tool panel, the graph and the main
// menu as they were.

#include <QAction>
#include <QCursor>
#include <QMenuBar>
#include <QTimer>

#include "controls/appcursor.h"
#include "controls/speedbutton.h"
#include "tests/export/exportfixture.h"

namespace {

// Drives the real window with synthetic mouse and key events and compares what must stay put
// (geometry, bitmap, cells, menu items) before and after. The drag tests first switch the panel
// into dragging mode with Dragging(), then read panel->FControl to see which control, if any, was
// grabbed. Settle() separates the steps, because the panel's Timer1 has to stop before the next
// mouse event is sent.
class UnchangedTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // Borrowed from the form, so it is taken only after the base SetUp and must not be used
        // after the base TearDown.
        panel = form->DraggingFrame1;
        Settle();
    }
    void TearDown() override {
        // A cursor override belongs to the application, not the window, so one left behind would
        // reach the next test.
        controls::RestoreAppCursor();
        ExportTest::TearDown();
    }
    void Settle() {
        // Waiting runs the event loop, which lets the timer fire. A timeout fails the test but
        // returns only from this helper; the caller carries on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Timer1->isActive(); }));
    }
    void Dragging() {
        QTest::mouseClick(Win(), Qt::LeftButton, {}, At(panel->SEDragging, panel->SEDragging->rect().center()));
        ASSERT_TRUE(panel->SEDragging->Down());
    }
    // Presses `button` at `grab` of w, moves by `offset` with it held, releases.
    void Drag(QWidget* w, QPoint grab, QPoint offset, Qt::MouseButton button) {
        QTest::mousePress(Win(), button, {}, At(w, grab));
        Settle();
        QTest::mouseMove(Win(), At(w, grab) + offset);
        QTest::mouseRelease(Win(), button, {}, At(w, grab) + offset);
    }
    // As the user does: Escape.
    void CloseMenu() {
        // With no popup open this sends nothing and the check below passes.
        if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    }

    toolpanel::TDraggingFrame* panel = nullptr;
};

TEST_F(UnchangedTest, RightPressOnTheTableGrabsNothingAndLeftDragStillMovesIt) {
    RunElevenRows();
    Dragging();
    const QRect before = form->SG1->geometry();
    // Up and left, away from the menu, which opens below and right of the pointer.
    Drag(form->SG1, {300, 100}, {-12, -12}, Qt::RightButton);
    EXPECT_EQ(OpenMenu(), form->PopupMenu1);
    EXPECT_EQ(panel->FControl, nullptr);
    EXPECT_EQ(form->SG1->geometry(), before);
    CloseMenu();

    Settle();
    Drag(form->SG1, {300, 100}, {12, 0}, Qt::LeftButton);
    EXPECT_EQ(panel->FControl, form->SG1);
    // The pointer travels 12 pixels but the table is expected to move 10, so the raw offset is not
    // the right expectation here.
    EXPECT_EQ(form->SG1->geometry(), before.translated(10, 0));
    EXPECT_EQ(OpenMenu(), nullptr);
}

TEST_F(UnchangedTest, RightPressOnThePanelOpensNothingAndGrabsNothing) {
    Dragging();
    const QRect before = panel->geometry();
    Drag(panel, {40, 39}, {12, 12}, Qt::RightButton);
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(panel->FControl, nullptr);
    EXPECT_EQ(panel->geometry(), before);
}

TEST_F(UnchangedTest, RightPressOnTheGraphKeepsItsBitmapAndMovesStillSetTheCursor) {
    RunElevenRows();
    const QImage before = form->Image1->Bitmap();
    Dragging();
    RightPress(form->Image1, {100, 100});
    EXPECT_EQ(OpenMenu(), form->PopupMenu2);
    CloseMenu();
    EXPECT_EQ(form->Image1->Bitmap(), before);
    EXPECT_EQ(panel->FControl, nullptr);

    // Clears any override left by the steps above, so the cursor checked below can only come from
    // the move.
    controls::RestoreAppCursor();
    Settle();
    QTest::mouseMove(Win(), At(form->Image1, {150, 150}));
    // Null means no override is set; stopping here keeps the next line from dereferencing it.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
}

TEST_F(UnchangedTest, CtrlCChangesNothingInTheWindow) {
    RunElevenRows();
    // Row 0 is the heading, so row 11 is the last of the eleven and the count below is 12.
    const std::vector<std::string> row = Row(11);
    const QRect table = form->SG1->geometry();
    const QImage bitmap = form->Image1->Bitmap();
    form->SG1->setFocus();
    QTest::keyClick(Win(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Row(11), row);
    EXPECT_EQ(form->SG1->RowCount(), 12);
    EXPECT_EQ(form->SG1->geometry(), table);
    EXPECT_EQ(form->Image1->Bitmap(), bitmap);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(OpenMenu(), nullptr);
}

TEST_F(UnchangedTest, MainMenuKeepsItsItemsWithoutShortcutsAndAddsOnlyDesign) {
    QStringList items;
    for (QAction* menu : form->MainMenu1->actions()) {
        items << menu->text();
        for (QAction* item : menu->menu()->actions()) {
            // Separators are actions too, with empty text, so each shows up in the expected list
            // as two bare spaces.
            items << "  " + item->text();
            EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
        }
    }
    EXPECT_EQ(items, (QStringList{"File", "  Calculate", "  Draw", "  ", "  Exit", "Design", "  Solve for a target...",
                                  "  Size analysis...", "  Converge...", "  Uncertainty...", "  Model...", "  ",
                                  "  Save report...", "Help", "  Help", "  About"}));
}

}  // namespace
