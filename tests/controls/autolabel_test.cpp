/*
 * Checks that a label fits its width to each new caption, and which of its edges stays in place
 * meanwhile.
 */
#include "controls/autolabel.h"

#include <gtest/gtest.h>

namespace {

using controls::AutoLabel;

// Long and short captions alternate, with an empty one between, so the label has to shrink as well
// as grow.
const char* const kCaptions[] = {"lx", "       250", "0.5000", "", "Плотн. вер. f", "100000.0000"};

TEST(AutoLabel, ARightAlignedLabelKeepsItsRightEdge) {
    QWidget window;
    auto* label = new AutoLabel(&window);
    label->SetRightAligned(true);
    label->setGeometry(460, 330, 10, 16);
    for (const char* caption : kCaptions) {
        label->SetCaption(caption);
        EXPECT_EQ(label->Caption(), caption);
        // QRect::right() is left + width - 1, so the starting geometry gives 460 + 10 - 1 = 469.
        EXPECT_EQ(label->geometry().right(), 469) << '"' << caption << '"';
        EXPECT_EQ(label->width(), label->sizeHint().width()) << '"' << caption << '"';
    }
}

TEST(AutoLabel, ALeftAlignedLabelKeepsItsLeftEdgeAndFitsItsText) {
    QWidget window;
    auto* label = new AutoLabel(&window);
    label->setGeometry(310, 710, 18, 16);
    int previous = 0;
    for (const char* caption : {"x", "xxx", "xxxxxxxxxx"}) {
        label->SetCaption(caption);
        EXPECT_EQ(label->x(), 310);
        EXPECT_EQ(label->y(), 710);
        EXPECT_GT(label->width(), previous) << caption;
        previous = label->width();
    }
}

}  // namespace
