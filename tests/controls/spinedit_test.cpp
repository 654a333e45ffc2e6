/*
 * Checks a number box built from a line edit and two arrow buttons. Its text may hold anything
 * while it is edited: reading the value never changes it, and the limits act only when a value is
 * set, stepped or left behind by the focus. Equal limits mean no limits. Tests about focus and
 * Enter use a window with a second box, because clamping depends on the focus really moving.
 */
#include "controls/spinedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using controls::SpinEdit;

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// A window that notes the keys its children leave unhandled.
class KeyRecorder : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// The layout's widgets belong to top and go with it. Focus changes take effect only in an active
// window, so tests that move the focus assert Active() first.
struct Window {
    KeyRecorder top;
    SpinEdit* spin;
    QLineEdit* other;

    Window(std::int32_t min, std::int32_t max) {
        auto* layout = new QVBoxLayout(&top);
        spin = new SpinEdit(&top);
        other = new QLineEdit(&top);
        layout->addWidget(spin);
        layout->addWidget(other);
        spin->SetMinValue(min);
        spin->SetMaxValue(max);
        top.show();
        top.activateWindow();
    }
    bool Active() { return QTest::qWaitForWindowActive(&top); }
};

TEST(SpinEdit, ValueReadsWholeIntegerTextElseMinValueAndNeverClamps) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // "$" and "0x" both introduce hexadecimal, so $1F is 31. 2147483648 is one above the 32-bit
    // maximum and therefore reads as the minimum, 1, like text that is no whole number. -5, 0 and
    // 99 lie outside 1..20 and still come back as they are.
    const Case cases[] = {
        {"", 1},     {"1.5", 1},   {"12a", 1}, {"-12a", 1}, {"7", 7}, {"+3", 3},
        {"$1F", 31}, {"0x10", 16}, {"-5", -5}, {"99", 99},  {"0", 0}, {"2147483648", 1},
    };
    SpinEdit spin;
    spin.SetMinValue(1);
    spin.SetMaxValue(20);
    for (const Case& c : cases) {
        spin.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(spin.Value(), c.value) << '"' << c.text << '"';
        EXPECT_EQ(spin.text(), QString::fromUtf8(c.text)) << "reading changed the text";
    }
}

TEST(SpinEdit, SetValueClampsUnlessLimitsAreEqual) {
    struct Case {
        std::int32_t min, max, value;
        const char* shown;
    };
    // With both limits at 5, -3 is shown unchanged; with 1 and 20 the same call would show 1.
    const Case cases[] = {
        {1, 20, 0, "1"},       {1, 20, 25, "20"}, {1, 20, 7, "7"},
        {5, 100000, -1, "5"},  {5, 5, -3, "-3"},  {5, 5, kIntMax, "2147483647"},
        {0, 15, kIntMin, "0"},
    };
    for (const Case& c : cases) {
        SpinEdit spin;
        spin.SetMinValue(c.min);
        spin.SetMaxValue(c.max);
        spin.SetValue(c.value);
        EXPECT_EQ(spin.text().toStdString(), c.shown) << c.min << ".." << c.max << " set " << c.value;
    }
}

enum class Stepper { UpArrow, DownArrow, UpKey, DownKey };

TEST(SpinEdit, ArrowsAndUpDownKeysStepByIncrementClamped) {
    struct Case {
        std::int32_t min, max, increment;
        const char* text;
        Stepper how;
        const char* shown;
    };
    // A step reads the value, adds or subtracts the increment and then clamps: 7 - 5 = 2 becomes
    // 5, and 200000 - 5 = 199995 becomes 100000. The last three rows would leave the 32-bit range
    // and must stop at its end; in the last one 2147483647 + 2147483647 would wrap to -2.
    const Case cases[] = {
        {5, 100000, 5, "500", Stepper::UpArrow, "505"},
        {5, 100000, 5, "500", Stepper::DownKey, "495"},
        {5, 100000, 5, "100000", Stepper::UpKey, "100000"},
        {5, 100000, 5, "7", Stepper::DownArrow, "5"},
        {5, 100000, 5, "abc", Stepper::UpArrow, "10"},  // reads as MinValue first
        {5, 100000, 5, "200000", Stepper::DownKey, "100000"},
        {0, 0, 1, "2147483647", Stepper::UpKey, "2147483647"},
        {0, 0, 1, "-2147483648", Stepper::DownArrow, "-2147483648"},
        {kIntMin, kIntMax, kIntMax, "2147483647", Stepper::UpArrow, "2147483647"},
    };
    for (const Case& c : cases) {
        SpinEdit spin;
        spin.SetMinValue(c.min);
        spin.SetMaxValue(c.max);
        spin.SetIncrement(c.increment);
        spin.resize(91, 26);
        spin.show();
        spin.setText(QString::fromUtf8(c.text));
        switch (c.how) {
        case Stepper::UpArrow: QTest::mouseClick(spin.UpButton(), Qt::LeftButton); break;
        case Stepper::DownArrow: QTest::mouseClick(spin.DownButton(), Qt::LeftButton); break;
        case Stepper::UpKey: QTest::keyClick(spin.Edit(), Qt::Key_Up); break;
        case Stepper::DownKey: QTest::keyClick(spin.Edit(), Qt::Key_Down); break;
        }
        EXPECT_EQ(spin.text().toStdString(), c.shown) << c.text << " stepped by " << static_cast<int>(c.how);
    }
}

TEST(SpinEdit, LeavingTheBoxClampsAValueOutsideTheLimits) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Only text that reads as a whole number is clamped, so "$1F" (31) becomes "20" in decimal,
    // while "1.5" and the empty text stay even though Value() gives 1 for them.
    const Case cases[] = {
        {"99", "20"}, {"-3", "1"}, {"$1F", "20"}, {"12", "12"}, {"1.5", "1.5"}, {"", ""},
    };
    for (const Case& c : cases) {
        Window w(1, 20);
        ASSERT_TRUE(w.Active());
        w.spin->setFocus();
        // Focus given to the spin edit has to arrive in its line edit, or there would be no
        // leaving to react to.
        ASSERT_TRUE(w.spin->Edit()->hasFocus());
        w.spin->setText(QString::fromUtf8(c.text));
        w.other->setFocus();
        ASSERT_TRUE(w.other->hasFocus());
        EXPECT_EQ(w.spin->text().toStdString(), c.shown) << c.text;
    }
}

TEST(SpinEdit, LeavingTheBoxDoesNotClampWhenLimitsAreEqual) {
    Window w(0, 0);
    ASSERT_TRUE(w.Active());
    w.spin->setFocus();
    // Empties the box, so the keys below make up its whole text.
    w.spin->setText(QString());
    QTest::keyClicks(w.spin->Edit(), "42");
    w.other->setFocus();
    EXPECT_EQ(w.spin->text(), "42");
}

TEST(SpinEdit, TypingKeepsDigitsSignsPointAndEditingKeysOnly) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The filter applies to keys alone: "$" is dropped here, although setText accepts "$1F" and
    // Value() reads it. The "e" of an exponent is dropped too.
    const Case cases[] = {
        {"1x2", "12"}, {"-1.5", "-1.5"}, {"+7", "+7"}, {"abc$ ,e9", "9"}, {"12 3", "123"},
    };
    for (const Case& c : cases) {
        SpinEdit spin;
        spin.setText(QString());
        QTest::keyClicks(spin.Edit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(spin.text().toStdString(), c.shown) << c.typed;
    }
    SpinEdit spin;
    spin.setText("123");
    // Moves the cursor to the end without selecting. Backspace then removes the 3, and Home with
    // Delete removes the 1, which leaves "2".
    spin.Edit()->end(false);
    QTest::keyClick(spin.Edit(), Qt::Key_Backspace);
    QTest::keyClick(spin.Edit(), Qt::Key_Home);
    QTest::keyClick(spin.Edit(), Qt::Key_Delete);
    EXPECT_EQ(spin.text(), "2");
}

TEST(SpinEdit, EnterIsLeftToTheWindowAndTheTextStaysAsTyped) {
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        Window w(1, 20);
        ASSERT_TRUE(w.Active());
        w.spin->setFocus();
        w.spin->setText(QString());
        QTest::keyClicks(w.spin->Edit(), "99");
        QTest::keyClick(w.spin->Edit(), enter);
        // Exactly one key arrives: the digits were used up by the box, and Enter came through
        // once.
        EXPECT_EQ(w.top.keys, std::vector<int>{enter});
        // 99 is above the maximum of 20 but stays, since Enter does not take the focus away and so
        // triggers no clamping.
        EXPECT_EQ(w.spin->text(), "99");
        EXPECT_EQ(w.spin->Value(), 99);
    }
}

TEST(SpinEdit, FontReachesTheBox) {
    SpinEdit spin;
    QFont font = spin.font();
    font.setPixelSize(17);
    // The visible text belongs to the inner line edit, so a font set on the outer widget has to be
    // passed on to it.
    spin.SetFont(font);
    EXPECT_EQ(spin.Edit()->font().pixelSize(), 17);
}

}  // namespace
