#include "controls/listbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using controls::ListBox;

TEST(ListBox, LinesWrittenByIndexAfterAClearListInOrder) {
    ListBox list;
    // Left over on purpose: without a working Clear the page would have its own first line over it
    // but no room for doubt is wanted about the count.
    list.SetLine(0, "stale");
    list.Clear();
    const std::vector<std::string> page = {"", "     Среднеквадратическое", "     отклонение (sigma)",
                                           "     должно быть", "     больше единицы!"};
    for (std::size_t i = 0; i < page.size(); ++i) list.SetLine(static_cast<std::int32_t>(i), page[i]);
    ASSERT_EQ(list.Count(), static_cast<std::int32_t>(page.size()));
    for (std::size_t i = 0; i < page.size(); ++i) EXPECT_EQ(list.Line(static_cast<std::int32_t>(i)), page[i]);
}

TEST(ListBox, AnExistingIndexReplacesItsLineAndOthersAreIgnored) {
    ListBox list;
    for (const char* line : {"a", "b", "c"}) list.SetLine(list.Count(), line);
    list.SetLine(1, "B");
    // With three lines, 5 is past the append position 3; no empty lines are filled in to reach it.
    list.SetLine(5, "beyond");
    list.SetLine(-1, "before");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Line(0), "a");
    EXPECT_EQ(list.Line(1), "B");
    EXPECT_EQ(list.Line(2), "c");
    EXPECT_EQ(list.Line(3), "");
}

TEST(ListBox, ItemsAreTwentyPixelsHigh) {
    ListBox list;
    list.resize(300, 200);
    list.SetLine(0, "first");
    list.SetLine(1, "");
    list.show();
    EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 20);
    // The second item starts right below the first, with no spacing between them.
    EXPECT_EQ(list.visualItemRect(list.item(1)).top(), 20);
}

}  // namespace
