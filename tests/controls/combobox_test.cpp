/*
 * Drives an editable combo box through real key and mouse events and checks which item is current
 * and how often the select callback runs. Typed text that begins an item completes to it, and text
 * that fits none leaves index -1. Setting the index from code is silent, while a user's choice is
 * reported.
 */
#include "controls/combobox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using controls::ComboBox;

const QStringList kItems = {"Плотн. вер. f", "Проход R", "Доля dR", "Скор. др. W, м/с", "Эффект. eta"};

// The callback captures this, so a Fixture must stay where it was built. The constructor only
// stores whether the window became active, since gtest's ASSERT macros cannot be used in a
// constructor; each test asserts it before sending keys.
struct Fixture {
    QWidget window;
    ComboBox* combo;
    int selects = 0;
    bool active = false;

    Fixture() {
        combo = new ComboBox(&window);
        combo->addItems(kItems);
        combo->SetItemIndex(0);
        combo->SetOnSelect([this] { ++selects; });
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
        combo->setFocus();
    }
    // Keys go where the keyboard sends them, to the focused widget: the box
    // itself, not its line edit. keyClicks knows only ASCII keys; these carry
    // any character as text.
    void Type(const QString& text, bool fresh = true) {
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, combo);
        // With fresh false the text goes on from the last call and types over the selected,
        // completed rest.
        if (fresh) {
            QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(focused, Qt::Key_Delete);
        }
        for (QChar c : text) QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};

TEST(ComboBox, ItemsAreReadByIndexAndSettingTheIndexSelectsSilently) {
    Fixture f;
    ASSERT_TRUE(f.active);
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    EXPECT_EQ(f.combo->Item(3), "Скор. др. W, м/с");
    // Five items have indexes 0 to 4, so 5 is the first one past the end and reads as empty.
    EXPECT_EQ(f.combo->Item(5), "");
    f.combo->SetItemIndex(2);
    EXPECT_EQ(f.combo->ItemIndex(), 2);
    EXPECT_EQ(f.combo->currentText(), "Доля dR");
    EXPECT_EQ(f.selects, 0);
}

TEST(ComboBox, TypedTextNamingNoItemSelectsNothing) {
    Fixture f;
    ASSERT_TRUE(f.active);
    // Three of these follow an item and leave it only at the last character, so a completion made
    // on the way has to be taken back to -1.
    for (const char* typed : {"xyz", "Доля dR ", "Проход Q", "Эффект. eta2"}) {
        f.Type(QString::fromUtf8(typed));
        EXPECT_EQ(f.combo->ItemIndex(), -1) << typed;
    }
    EXPECT_EQ(f.combo->count(), kItems.size()) << "typed text is not added to the list";
}

TEST(ComboBox, TypingThatCompletesToAnotherItemSelectsItOnce) {
    Fixture f;
    ASSERT_TRUE(f.active);
    // Lower case still finds the item. "п" also fits item 0, which was current at the start, so
    // the single select expected is the one for item 1.
    f.Type("про");
    EXPECT_EQ(f.combo->currentText(), "Проход R");
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.selects, 1);
    f.Type("хо", false);
    EXPECT_EQ(f.combo->currentText(), "Проход R");
    // "прохо" has been typed by now; the rest of the item stays selected so that the next key
    // replaces it.
    EXPECT_EQ(f.combo->lineEdit()->selectedText(), "д R");
    EXPECT_EQ(f.selects, 1) << "the same item again is no change";
    f.Type("Эфф");
    EXPECT_EQ(f.combo->ItemIndex(), 4);
    EXPECT_EQ(f.selects, 2);
    // By default Return in an editable QComboBox adds its text to the list; here the count must
    // not change.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.combo->count(), kItems.size());
}

TEST(ComboBox, ClickIntoTheTextSelectAllAndTypeCompletes) {
    Fixture f;
    ASSERT_TRUE(f.active);
    // Type expects the combo box to hold the focus even after a click into its line edit.
    QTest::mouseClick(f.combo->lineEdit(), Qt::LeftButton, {}, QPoint(10, 5));
    f.Type(QString::fromUtf8("Э"));
    EXPECT_EQ(f.combo->currentText(), QString::fromUtf8("Эффект. eta"));
    EXPECT_EQ(f.combo->ItemIndex(), 4);
    EXPECT_EQ(f.selects, 1);
}

TEST(ComboBox, ArrowKeysAndPicksFromTheListSelect) {
    Fixture f;
    ASSERT_TRUE(f.active);
    QTest::keyClick(f.combo, Qt::Key_Down);
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.selects, 1);
    // Only the count is checked, since emitting the signal by hand skips the step that sets the
    // index.
    emit f.combo->activated(3);  // as the list's pick does after setting the index
    EXPECT_EQ(f.selects, 2);
}

}  // namespace
