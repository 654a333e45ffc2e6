// The catalogue of bad input through the window, as a user types it: each
// case gives its message or page, and the same window then still gives the
// default row and total.

#include <QLineEdit>

#include "tests/catalogue/badinput.h"
#include "tests/catalogue/windowinput.h"

namespace {

using catalogue::BadInput;

class WindowCatalogue : public InputWindowTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(WindowCatalogue, GivesItsAnswerAndLeavesTheWindowUsable) {
    const BadInput& c = GetParam();
    // Spin edits last: leaving one clamps what it holds, and the run must
    // see the typed text.
    QWidget* last = nullptr;
    for (const bool spins : {false, true}) {
        for (const auto& [box, text] : c.typed) {
            if (IsSpin(box) != spins) continue;
            if (QCheckBox* automatic = AutomaticFor(box)) automatic->click();  // unchecks it
            QLineEdit* edit = Box(box);
            Paste(edit, text);
            ASSERT_EQ(edit->text(), QString::fromStdString(text)) << "the box does not hold the text";
            last = edit;
        }
    }
    ASSERT_NE(last, nullptr);
    EnterIn(last);

    if (c.message.empty())
        EXPECT_EQ(errors, std::vector<std::string>{});
    else
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
    EXPECT_EQ(form->LB1->isVisible(), c.page != catalogue::ExpectedPage::None);
    EXPECT_EQ(form->SG1->isVisible(), c.page == catalogue::ExpectedPage::None);
    if (c.page != catalogue::ExpectedPage::None) {
        EXPECT_EQ(ShownPage(), catalogue::PageLines(c.page));
    }
    if (!c.row.empty()) {
        EXPECT_EQ(Row(1), c.row);
    }
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_TRUE(form->Button2->isEnabled());

    errors.clear();
    RestoreDefaults();
    Calculate();
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_TRUE(form->SG1->isVisible());
    EXPECT_EQ(form->SG1->RowCount(), 2);
    EXPECT_EQ(Row(1), catalogue::kDefaultRow);
    EXPECT_EQ(Total(), catalogue::kDefaultTotal);
}

INSTANTIATE_TEST_SUITE_P(BadInput, WindowCatalogue, ::testing::ValuesIn(catalogue::Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
