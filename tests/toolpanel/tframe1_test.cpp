/*
 * Tests a spinner frame: a text edit with a plus and a minus button, each with a repeat timer. A
 * new value is written to the edit as text, and the edit's change event reads that text back into
 * FValue, so a value too long for the display is cut unless the text stays the same. Mouse presses
 * step by FStep at once and then at each timer tick until the release. Each test builds its own
 * frame, so no state passes between them.
 */
#include "toolpanel/tframe1.h"

#include "tests/support/qtapp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <limits>
#include <string>

namespace {

using testsupport::WaitFor;
using toolpanel::TFrame1;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

std::string Text(const TFrame1& f) { return f.Edit1->text().toStdString(); }

struct ShownCase {
    std::int32_t value;
    const char* text;
    std::int32_t readBack;  // FValue after the change event re-read the text
};

std::ostream& operator<<(std::ostream& os, const ShownCase& c) { return os << c.value; }

class NewValueShows : public ::testing::TestWithParam<ShownCase> {};

TEST_P(NewValueShows, FiveCharactersAndTheValueShown) {
    TFrame1 f;
    f.NewValue(GetParam().value);
    EXPECT_EQ(Text(f), GetParam().text);
    EXPECT_EQ(f.FValue, GetParam().readBack);
}

// The text keeps the first five characters, and the value is read back from what is left: 123456
// becomes 12345. A minus sign uses up one place, so -12345 becomes -1234.
INSTANTIATE_TEST_SUITE_P(Examples, NewValueShows,
                         ::testing::Values(ShownCase{0, "    0", 0}, ShownCase{5, "    5", 5},
                                           ShownCase{-1, "   -1", -1}, ShownCase{12345, "12345", 12345},
                                           ShownCase{123456, "12345", 12345}, ShownCase{-12345, "-1234", -1234},
                                           ShownCase{kMin, "-2147", -2147}));

TEST(TFrame1, StartsAtZeroWithBothTimersOff) {
    TFrame1 f;
    EXPECT_EQ(f.FValue, 0);
    EXPECT_EQ(f.FStep, 0);
    // The starting text has no padding; only NewValue writes the value with leading blanks.
    EXPECT_EQ(Text(f), "0");
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_FALSE(f.Timer2->isActive());
    EXPECT_EQ(f.Timer1->interval(), 75);
    EXPECT_EQ(f.Timer2->interval(), 75);
}

TEST(TFrame1, LaysOutTheEditWithPlusAboveMinus) {
    TFrame1 f;
    EXPECT_EQ(f.geometry(), QRect(0, 0, 132, 50));
    EXPECT_EQ(f.Label1->geometry(), QRect(0, 0, 41, 16));
    EXPECT_EQ(f.Edit1->geometry(), QRect(0, 20, 41, 24));
    // The buttons begin at x 41, where the edit ends, and overlap by one pixel: 18 + 15 = 33,
    // while the lower one starts at 32.
    EXPECT_EQ(f.Button1->geometry(), QRect(41, 18, 16, 15));
    EXPECT_EQ(f.Button2->geometry(), QRect(41, 32, 16, 15));
    EXPECT_EQ(f.Button1->text(), "+");
    EXPECT_EQ(f.Button2->text(), "-");
}

struct StepCase {
    const char* name;
    std::int32_t start;
    std::int32_t step;
    bool plus;
    const char* text;
    std::int32_t value;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.name; }

class PressSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PressSteps, OnceAtThePress) {
    const StepCase& c = GetParam();
    TFrame1 f;
    f.NewValue(c.start);
    // For a long start value the call above leaves only its cut form, such as 21474 for kMax.
    // Writing the field again makes the step begin from the full value.
    f.FValue = c.start;  // an owner may write the field directly
    f.FStep = c.step;
    QPushButton* button = c.plus ? f.Button1 : f.Button2;
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(Text(f), c.text);
    EXPECT_EQ(f.FValue, c.value);
    QTest::mouseRelease(button, Qt::LeftButton);
}

// 99999 + 1 is 100000, shown as 10000 and read back as that. At the ends of the 32-bit range the
// step wraps: kMax + 1 gives kMin, shown as -2147, and kMin - 1 gives kMax, shown as 21474.
INSTANTIATE_TEST_SUITE_P(Examples, PressSteps,
                         ::testing::Values(StepCase{"SevenPlusOne", 7, 1, true, "    8", 8},
                                           StepCase{"PastFiveDigitsShowsTheFirstFive", 99999, 1, true, "10000", 10000},
                                           StepCase{"NegativePastFiveCharacters", -9999, 1, false, "-1000", -1000},
                                           StepCase{"ZeroStepChangesNothing", 5, 0, true, "    5", 5},
                                           StepCase{"WrapsAroundAtTheTop", kMax, 1, true, "-2147", -2147},
                                           StepCase{"WrapsAroundAtTheBottom", kMin, 1, false, "21474", 21474}),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(TFrame1, ValueBeyondTheDisplayKeepsCountingWhileTheTextStays) {
    TFrame1 f;
    f.FStep = 1;
    f.NewValue(12345);
    // The cut text is again 12345, so the edit raises no change and nothing is read back: FValue
    // keeps 123456, and the step makes it 123457.
    f.NewValue(123456);
    EXPECT_EQ(f.FValue, 123456);
    QTest::mousePress(f.Button1, Qt::LeftButton);
    QTest::mouseRelease(f.Button1, Qt::LeftButton);
    EXPECT_EQ(f.FValue, 123457);
    EXPECT_EQ(Text(f), "12345");
}

TEST(TFrame1, TypedTextReadsAsItsValidBeginning) {
    TFrame1 f;
    f.Edit1->clear();
    EXPECT_EQ(f.FValue, 0);
    // Typing reads the text after each key. The letter ends the number, so 12 stays the value
    // while the text is left as typed; an empty text reads as 0.
    QTest::keyClicks(f.Edit1, "12a");
    EXPECT_EQ(f.FValue, 12);
    EXPECT_EQ(Text(f), "12a");
    f.Edit1->clear();
    EXPECT_EQ(f.FValue, 0);
}

TEST(TFrame1, TheKeyboardDoesNotStep) {
    TFrame1 f;
    f.FStep = 1;
    f.NewValue(3);
    // Space clicks a push button in Qt, so the value would change here if the steps hung on the
    // click and not on the mouse press.
    QTest::keyClick(f.Button1, Qt::Key_Space);
    QTest::keyClick(f.Button2, Qt::Key_Space);
    EXPECT_EQ(f.FValue, 3);
}

struct RepeatCase {
    const char* name;
    Qt::MouseButton mouse;
    bool plus;
};

std::ostream& operator<<(std::ostream& os, const RepeatCase& c) { return os << c.name; }

class PressAndHold : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(PressAndHold, RepeatsUntilTheReleaseOnThatButton) {
    const RepeatCase& c = GetParam();
    TFrame1 f;
    f.FStep = 1;
    f.NewValue(100);
    QPushButton* button = c.plus ? f.Button1 : f.Button2;
    QTimer* timer = c.plus ? f.Timer1 : f.Timer2;
    const std::int32_t once = c.plus ? 101 : 99;
    const std::int32_t twice = c.plus ? 102 : 98;

    QTest::mousePress(button, c.mouse);
    EXPECT_EQ(f.FValue, once);
    EXPECT_TRUE(timer->isActive());
    // Compared with at least or at most, since more than one tick may pass before the condition is
    // looked at.
    EXPECT_TRUE(WaitFor([&] { return c.plus ? f.FValue >= twice : f.FValue <= twice; }));

    QTest::mouseRelease(button, c.mouse);
    EXPECT_FALSE(timer->isActive());
    const std::int32_t released = f.FValue;
    // Three intervals are long enough for a timer still running to change the value.
    QTest::qWait(3 * timer->interval());
    EXPECT_EQ(f.FValue, released);
}

INSTANTIATE_TEST_SUITE_P(AnyMouseButton, PressAndHold,
                         ::testing::Values(RepeatCase{"PlusLeft", Qt::LeftButton, true},
                                           RepeatCase{"PlusRight", Qt::RightButton, true},
                                           RepeatCase{"PlusMiddle", Qt::MiddleButton, true},
                                           RepeatCase{"MinusLeft", Qt::LeftButton, false},
                                           RepeatCase{"MinusRight", Qt::RightButton, false},
                                           RepeatCase{"MinusMiddle", Qt::MiddleButton, false}),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

// A repeat ends with a release on the widget that started it, whichever mouse button is let go: a
// right release on Button1 stops what a left press began. The two timers run independently, so
// both can be active together.
TEST(TFrame1, AReleaseOnTheOtherButtonDoesNotStopTheRepeat) {
    TFrame1 f;
    f.FStep = 1;
    QTest::mousePress(f.Button1, Qt::LeftButton);
    QTest::mouseRelease(f.Button2, Qt::LeftButton);
    EXPECT_TRUE(f.Timer1->isActive());
    QTest::mousePress(f.Button2, Qt::RightButton);
    EXPECT_TRUE(f.Timer1->isActive());
    EXPECT_TRUE(f.Timer2->isActive());
    QTest::mouseRelease(f.Button1, Qt::RightButton);
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_TRUE(f.Timer2->isActive());
    QTest::mouseRelease(f.Button2, Qt::LeftButton);
    EXPECT_FALSE(f.Timer2->isActive());
}

TEST(TFrame1, ReplacedChangeHandlerRunsInsteadOfTheOwnOne) {
    TFrame1 f;
    int calls = 0;
    f.OnEdit1Change = [&](QObject* sender) {
        ++calls;
        EXPECT_EQ(sender, f.Edit1);
    };
    f.NewValue(42);
    EXPECT_EQ(calls, 1);
    // NewValue sets the value itself, and only the reading back belongs to the handler. With that
    // replaced, the text 7 below leaves FValue at 42.
    EXPECT_EQ(f.FValue, 42);
    f.Edit1->setText("7");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(f.FValue, 42);
}

TEST(TFrame1, SettingTheSameTextRaisesNoChange) {
    TFrame1 f;
    int calls = 0;
    f.OnEdit1Change = [&](QObject*) { ++calls; };
    // The edit already shows 0 from the start, and Qt signals a text change only when the text
    // differs.
    f.Edit1->setText("0");
    EXPECT_EQ(calls, 0);
}

TEST(TFrame1, DisableAndEnableSwitchEveryPartAndTheFrame) {
    TFrame1 f;
    // In Qt a child of a disabled parent counts as disabled too, but after Enable each part reads
    // as enabled only if it and the frame both are.
    QWidget* parts[] = {f.Label1, f.Edit1, f.Button1, f.Button2, &f};
    f.Disable();
    for (QWidget* w : parts) EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    f.Enable();
    for (QWidget* w : parts) EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

}  // namespace
