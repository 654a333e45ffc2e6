/*
 * Checks the text pages that About and Help show in LB1: a page replaces the one before it and
 * takes the place of the table SG1, yet the results stay for the graph until the next run.
 */
#include "windowfixture.h"

namespace {

TEST_F(WindowTest, AboutAndHelpReplaceThePageEachTime) {
    form->About1->trigger();
    // A page that appended its lines would give 26 here.
    form->About1->trigger();
    EXPECT_EQ(form->LB1->Count(), 13);
    EXPECT_EQ(form->LB1->Line(0), "Version 1.5-");
    EXPECT_EQ(form->LB1->Line(1), "  -Build 04.01.2006");
    EXPECT_EQ(form->LB1->Line(7), "  -Qt");
    EXPECT_FALSE(form->SG1->isVisible());
    form->Help1->trigger();
    EXPECT_EQ(form->LB1->Count(), 7);
    EXPECT_EQ(form->LB1->Line(6), "  -No help will ever be provided.");
    EXPECT_EQ(form->LB1->geometry(), QRect(210, 10, 781, 271));
}

TEST_F(WindowTest, PageKeepsTheResultsForTheGraphAndTheNextRunShowsTheTable) {
    Calculate();
    const auto row = Row(1);
    form->Help1->trigger();
    form->Draw1->trigger();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Row(1), row);
    EXPECT_TRUE(form->LB1->isVisible());
    Calculate();
    EXPECT_TRUE(form->SG1->isVisible());
    EXPECT_FALSE(form->LB1->isVisible());
}

}  // namespace
