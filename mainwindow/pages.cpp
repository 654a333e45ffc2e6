// The About and Help pages, shown in the list box in place of the table.

#include "controls/listbox.h"
#include "controls/stringgrid.h"
#include "mainwindow/tform1.h"

namespace {

const std::vector<std::string> kAboutPage = {
    "Version 1.5-",
    "  -Build 04.01.2006",
    "",
    "Lead programmer-",
    "  -The esp-efficiency team",
    "",
    "Thanks to-",
    "  -Qt",
    "  -GCC, the GNU Compiler Collection",
    "  -The GNU C Library",
    "  -CMake",
    "  -GoogleTest",
    "  -Google Benchmark",
};

const std::vector<std::string> kHelpPage = {
    "Version 1.5-",
    "  -Build 04.01.2006",
    "",
    "It is a pity, but-",
    "  -No help was provided in the past,",
    "  -No help is provided at present,",
    "  -No help will ever be provided.",
};

}  // namespace

// The table and the list box share one corner of the window, so one is hidden before the other is
// shown. Clear() comes before the lines are set because pages differ in length: after the 13 lines
// of About, the 7 of Help would otherwise leave old lines below them.
void TForm1::ShowPage(const std::vector<std::string>& lines) {
    session_->ShowPage(lines);
    SG1->hide();
    LB1->show();
    LB1->Clear();
    for (std::size_t i = 0; i < lines.size(); ++i) LB1->SetLine(static_cast<std::int32_t>(i), lines[i]);
}

void TForm1::About1Click(QObject*) { ShowPage(kAboutPage); }
void TForm1::Help1Click(QObject*) { ShowPage(kHelpPage); }
