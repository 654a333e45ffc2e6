// The window driven from the keyboard and the menu as a user does: keys go
// to the focused widget, menus open by mouse clicks on the menu bar.

#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

#include "controls/combobox.h"
#include "windowfixture.h"

namespace {

class KeyboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The window's control that holds the focus (a spin edit for its inner box).
    QWidget* FocusedControl() const {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->parentWidget() == form->Edmed->parentWidget()) return w;
        return nullptr;
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }

    // Opens a menu of the menu bar and clicks one of its items, by mouse.
    void Choose(QMenu* menu, QAction* item) {
        QMenuBar* bar = form->MainMenu1;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
    void Uncheck(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ASSERT_FALSE(box->isChecked());
    }
    // Types into the box that has the focus, as the keyboard does.
    void TypeHere(const char* text) {
        Press(Qt::Key_A, Qt::ControlModifier);
        for (QChar c : QString::fromUtf8(text))
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    std::vector<QWidget*> TabChain() const {
        return {form->Edmed, form->Esigma, form->Edmax,   form->Edelta, form->Button1, form->SEtd,  form->SEtf,
                form->SG1,   form->Memo1,  form->Memo2,   form->Memo3,  form->Memo4,   form->Memo5, form->Memo6,
                form->Memo7, form->SEtR,   form->SEpint,  form->Memo8,  form->Evjaz,   form->EL,    form->EH,
                form->EVG,   form->Memo10, form->Memo11,  form->Memo12, form->Memo13,  form->EE,    form->Memo14,
                form->Eeta,  form->Memo15, form->Button2, form->SEXm,   form->SEYm,    form->CB1,   form->CBY,
                form->CBX,   form->EditKW, form->Memo9};
    }
};

TEST_F(KeyboardTest, TabGoesRoundTheWholeWindowAndShiftTabBack) {
    const std::vector<QWidget*> chain = TabChain();
    form->Edmed->setFocus();
    ASSERT_EQ(FocusedControl(), form->Edmed);
    for (std::size_t i = 1; i <= chain.size(); ++i) {
        Press(Qt::Key_Tab);
        QWidget* expected = chain[i % chain.size()];
        ASSERT_EQ(FocusedControl(), expected) << "Tab " << i << " should reach " << expected->metaObject()->className();
    }
    for (std::size_t i = chain.size(); i-- > 0;) {
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(FocusedControl(), chain[i]) << "Shift+Tab back to position " << i;
    }
}

TEST_F(KeyboardTest, TabInTheTableLeavesItAndLeavesTheCurrentCell) {
    form->SG1->setFocus();
    form->SG1->setCurrentIndex(form->SG1->model()->index(1, 1));
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), form->Memo1);
    EXPECT_EQ(form->SG1->currentIndex(), form->SG1->model()->index(1, 1));
    form->SG1->setFocus();
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedControl(), form->SEtf);
}

// The menu leaves the focus in the box: a typed value outside the limits
// reaches the handler the menu runs, unclamped.
TEST_F(KeyboardTest, OpeningTheMenuKeepsATypedSpinValue) {
    Uncheck(form->CBX);
    form->SEXm->setFocus();
    TypeHere("0");
    Choose(form->File1, form->Draw1);
    EXPECT_EQ(form->SEXm->text(), "0");
    EXPECT_EQ(form->Lx->Caption(), "         0");
    // The table's first row is empty: 0 / 0.
    EXPECT_EQ(errors, std::vector<std::string>{"Invalid floating point operation."});

    errors.clear();
    Uncheck(form->CBY);
    form->SEYm->setFocus();
    TypeHere("0");
    Choose(form->File1, form->Draw1);
    EXPECT_EQ(form->SEYm->text(), "0");
    EXPECT_EQ(form->SEXm->text(), "1") << "leaving SEXm for SEYm clamped it";
    EXPECT_EQ(form->Ly->Caption(), "0.0000");
    EXPECT_EQ(errors, std::vector<std::string>{"Invalid floating point operation."});

    // A real move of the focus clamps.
    Press(Qt::Key_Tab);
    EXPECT_EQ(form->SEYm->text(), "5");
}

TEST_F(KeyboardTest, CalculateFromTheMenuReadsTheTypedDecimals) {
    form->SEtd->setFocus();
    TypeHere("30");
    Choose(form->File1, form->Calculate1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form->SEtd->text(), "30");
    EXPECT_EQ(Cell(0, 1), "   2." + std::string(30, '0'));
}

TEST_F(KeyboardTest, TypingIntoTheGraphChoiceCompletesAndSelects) {
    QLineEdit* text = form->CB1->lineEdit();
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(20, text->height() / 2));
    ASSERT_EQ(FocusedControl(), form->CB1);
    TypeHere("Э");
    EXPECT_EQ(form->CB1->currentText(), QString::fromUtf8("Эффект. eta"));
    EXPECT_EQ(form->CB1->ItemIndex(), 4);
    EXPECT_EQ(form->Label8->Caption(), "Эффект. eta");
    EXPECT_EQ(form->SEYm->Value(), 1500);
    form->Draw1->trigger();
    EXPECT_EQ(form->Session().Graph().plotCol, 5);
}

}  // namespace
