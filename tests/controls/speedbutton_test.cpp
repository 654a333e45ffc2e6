/*
 * Checks buttons that stay down in groups, as tool buttons do. Buttons with the same non-zero
 * group index exclude each other, and AllowAllUp decides whether a click on the lowered one raises
 * it. The parameterised test replays a string of clicks and compares which buttons end up down;
 * the last test compares grabbed images of the raised and lowered looks.
 */
#include "controls/speedbutton.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using controls::TSpeedButton;

namespace {

struct ClickCase {
    const char* name;
    std::string clicks;  // buttons clicked in turn: a, b (group 1), c (group 2)
    std::string down;    // the buttons down afterwards
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& os, const ClickCase& c) { return os << c.name; }

class SpeedButtonGroup : public ::testing::TestWithParam<ClickCase> {};

TEST_P(SpeedButtonGroup, HasAtMostOneDownAndAllowsAllUp) {
    QWidget parent;
    // Declared after the parent, the buttons are destroyed first and leave its child list, so the
    // parent does not delete them.
    TSpeedButton a(&parent), b(&parent), c(&parent);
    for (TSpeedButton* button : {&a, &b}) {
        button->SetGroupIndex(1);
        button->SetAllowAllUp(true);
    }
    c.SetGroupIndex(2);
    c.SetAllowAllUp(true);
    a.setGeometry(0, 0, 50, 20);
    b.setGeometry(0, 25, 50, 20);
    c.setGeometry(0, 50, 50, 20);
    for (char name : GetParam().clicks) QTest::mouseClick(name == 'a' ? &a : name == 'b' ? &b : &c, Qt::LeftButton);
    // Built in the order a, b, c whatever the click order, so the clicks "acb" are expected as
    // "bc".
    std::string down;
    if (a.Down()) down += 'a';
    if (b.Down()) down += 'b';
    if (c.Down()) down += 'c';
    EXPECT_EQ(down, GetParam().down);
}

// In "abb" a goes down, b goes down and raises a, then the second b raises itself, which leaves
// none. In "acb" c is in a group of its own, so b raises only a.
INSTANTIATE_TEST_SUITE_P(Clicks, SpeedButtonGroup,
                         ::testing::Values(ClickCase{"BothStartUp", "", ""}, ClickCase{"RaisedOneGoesDown", "a", "a"},
                                           ClickCase{"OtherOfTheGroupComesUp", "ab", "b"},
                                           ClickCase{"LoweredOneComesUp", "aa", ""},
                                           ClickCase{"AllUpAfterSwitching", "abb", ""},
                                           ClickCase{"OtherGroupIsIndependent", "acb", "bc"}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST(SpeedButton, WithoutAllowAllUpTheLoweredOneStaysDown) {
    QWidget parent;
    TSpeedButton a(&parent);
    a.SetGroupIndex(3);
    a.SetDown(true);
    QTest::mouseClick(&a, Qt::LeftButton);
    EXPECT_TRUE(a.Down());
}

TEST(SpeedButton, GroupIndexZeroNeverStaysDown) {
    QWidget parent;
    TSpeedButton a(&parent);
    QTest::mouseClick(&a, Qt::LeftButton);
    // Neither a click nor a direct call may lower a button outside a group.
    a.SetDown(true);
    EXPECT_FALSE(a.Down());
}

}  // namespace

namespace {

// A lowered button is plainly sunken and darker: its face clearly darker
// than the raised one's, its top and left edges in shadow.
TEST(SpeedButton, LoweredLooksSunkenAndDarker) {
    QWidget parent;
    TSpeedButton a(&parent);
    // A group is needed here, since SetDown has no lasting effect at index 0.
    a.SetGroupIndex(1);
    a.SetAllowAllUp(true);
    a.setText("Dragging");
    a.setGeometry(0, 0, 113, 21);
    parent.resize(120, 30);
    parent.show();
    // Grabbed through the parent, so the button is pictured as it appears in its window.
    const QImage raised = parent.grab(a.geometry()).toImage();
    a.SetDown(true);
    const QImage lowered = parent.grab(a.geometry()).toImage();
    const QPoint face(6, 10);  // left of the caption
    // The margin of 20, on a scale of 0 to 255, demands a difference that can be seen and not just
    // a rounding step.
    EXPECT_LT(QColor(lowered.pixel(face)).lightness(), QColor(raised.pixel(face)).lightness() - 20);
    // At 113 by 21 pixels, x = 112 and y = 20 are the last column and row, so this and the next
    // check set the shaded edges against the opposite ones.
    EXPECT_LT(QColor(lowered.pixel(0, 10)).lightness(), QColor(lowered.pixel(112, 10)).lightness());
    EXPECT_LT(QColor(lowered.pixel(56, 0)).lightness(), QColor(lowered.pixel(56, 20)).lightness());
}

}  // namespace
