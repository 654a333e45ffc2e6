// A thousand runs in one window, good and bad by turns: no control stays
// stuck, every good run shows its table, and the memory the process holds
// does not grow with the runs.

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "tests/catalogue/badinput.h"
#include "tests/catalogue/windowinput.h"

#if defined(__SANITIZE_ADDRESS__)
#define ESP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ESP_ASAN 1
#endif
#endif

namespace {

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

struct Bad {
    const char* box;
    const char* text;
    const char* message;  // empty for a page
};

// Each fault a run can end with, and the two pages.
const Bad kBad[] = {
    {"median", "0", catalogue::kDivZero}, {"kw", "1e400", catalogue::kOverflow},
    {"step", "-2", catalogue::kInvalid},  {"sigma", "1", ""},
    {"max-diameter", "1e7", ""},
};

TEST_F(InputWindowTest, AThousandGoodAndFaultingRunsLeaveNoStuckControlAndNoGrowth) {
    int run = 0;
    // A run as the user starts it, then the message loop's turn before the
    // next action (without it, the events that showing and hiding the table
    // post would pile up as no window ever lets them).
    auto calculate = [&] {
        Calculate();
        QApplication::processEvents();
        ++run;
    };
    auto good = [&] {
        errors.clear();
        calculate();
        ASSERT_EQ(errors, std::vector<std::string>{}) << "run " << run;
        ASSERT_TRUE(form->SG1->isVisible()) << "run " << run;
        ASSERT_FALSE(form->LB1->isVisible()) << "run " << run;
        ASSERT_EQ(form->SG1->RowCount(), 2) << "run " << run;
        ASSERT_EQ(Row(1), catalogue::kDefaultRow) << "run " << run;
        ASSERT_EQ(Total(), catalogue::kDefaultTotal) << "run " << run;
        ASSERT_TRUE(form->Button1->isEnabled() && form->Button2->isEnabled()) << "run " << run;
    };
    auto bad = [&](const Bad& b) {
        errors.clear();
        Paste(Box(b.box), b.text);
        calculate();
        if (*b.message)
            ASSERT_EQ(errors, std::vector<std::string>{b.message}) << "run " << run;
        else
            ASSERT_TRUE(errors.empty() && form->LB1->isVisible()) << "run " << run;
        ASSERT_TRUE(form->Button1->isEnabled() && form->Button2->isEnabled()) << "run " << run;
        Paste(Box(b.box), Stored(b.box));
    };
    auto pairs = [&](int count) {
        for (int i = 0; i < count && !HasFatalFailure(); ++i) {
            good();
            if (!HasFatalFailure()) bad(kBad[i % std::size(kBad)]);
        }
    };

    pairs(25);  // warm-up: caches, fonts, the table's first growth
    const long before = ResidentBytes();
    pairs(500);
    const long after = ResidentBytes();
    ASSERT_EQ(run, 1050);

    const long growthKb = (after - before) / 1024;
    RecordProperty("rss_before_kb", static_cast<int>(before / 1024));
    RecordProperty("rss_growth_kb", static_cast<int>(growthKb));
    std::printf("resident memory: %ld kB after the warm-up, %+ld kB after 1000 more runs\n", before / 1024, growthKb);
#ifndef ESP_ASAN
    // Generous: a leak of a table or a page per run would pass it many times over.
    EXPECT_LT(after - before, 20L << 20);
#endif
}

}  // namespace
