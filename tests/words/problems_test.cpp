// The sentences of words/problems.h built from problems given here by hand:
// an input's fault named by the label asked for, and the share counted as a
// percentage.

#include "words/problems.h"

#include <gtest/gtest.h>

#include <string>

#include "design/inputcheck.h"

namespace {

using calc::Input;
using FaultKind = design::InputFault::Kind;

TEST(InputFaultWords, NamesTheBoxByTheLabelGiven) {
    const design::InputFault kw{Input::EditKW, FaultKind::NotANumber, "0,5", "0"};
    EXPECT_EQ(words::English(kw), "--kw '0,5' is not a number as written: the window would read it as 0; write 0.5");
    EXPECT_EQ(words::English(kw, words::StudyLabel),
              "the kw '0,5' is not a number as written: the window would read it as 0; write 0.5");
    EXPECT_EQ(words::English(design::InputFault{Input::EE, FaultKind::NotANumber, "1O.5", "1"}),
              "--field '1O.5' is not a number as written: the window would read it as 1; write 10.5");
    const std::string limit = words::English(design::LimitFault{22, 30000}, words::StudyLabel);
    EXPECT_TRUE(limit.starts_with("the limit 30000 is at or above 1000 x the inlet 22 = 22000 mg/m³: ")) << limit;
}

TEST(CoveredPercent, ShowsTheShareLeftOutToTwoDigits) {
    EXPECT_EQ(words::CoveredPercent(0.5), "50.0");
    EXPECT_EQ(words::CoveredPercent(0.0395), "4.0");
    EXPECT_EQ(words::CoveredPercent(0.99946), "99.946");
    EXPECT_EQ(words::CoveredPercent(0.9999991), "99.999910");
}

}  // namespace
