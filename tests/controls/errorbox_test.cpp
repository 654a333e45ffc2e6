/*
 * Checks the text of error messages and what becomes of a handler that throws a floating-point
 * fault. A sink takes the place of the message box, so the texts land in a vector and no dialog
 * waits for a click.
 */
#include "controls/errorbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/fpfault.h"

namespace {

// The sink holds a pointer to this guard, so the destructor must remove it before the vector is
// gone.
struct SinkGuard {
    std::vector<std::string> shown;
    SinkGuard() {
        controls::SetErrorSink([this](const std::string& text) { shown.push_back(text); });
    }
    ~SinkGuard() { controls::SetErrorSink({}); }
};

TEST(ErrorBox, AFullStopFollowsAMessageEndingAboveIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // The last byte is compared with '.', 0x2E: '-' is 0x2D and gets no stop, '/' is 0x2F and gets
    // one. The byte has to count as unsigned, or the Cyrillic ending would be negative and fall
    // below.
    const Case cases[] = {
        {"Floating point division by zero", "Floating point division by zero."},
        {"Ends.", "Ends."},
        {"Ends-", "Ends-"},  // '-' lies below '.'
        {"Ends!", "Ends!"},
        {"Ends/", "Ends/."},  // '/' lies above
        {"Ends 9", "Ends 9."},
        {"Ошибка", "Ошибка."},  // bytes above 0x7F
        {"", ""},
    };
    SinkGuard sink;
    for (const Case& c : cases) controls::ShowFloatError(nullptr, c.message);
    // Even the empty message reaches the sink, and equal sizes make the indexing below valid.
    ASSERT_EQ(sink.shown.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sink.shown[i], cases[i].shown);
}

TEST(ErrorBox, AHandlerEndedByAFaultKeepsWhatItDidAndShowsTheFault) {
    for (calc::FpKind kind : {calc::FpKind::Invalid, calc::FpKind::DivByZero, calc::FpKind::Overflow}) {
        SinkGuard sink;
        int steps = 0;
        controls::RunHandler(nullptr, [&] {
            ++steps;
            throw calc::FpFault(kind);
        });
        EXPECT_EQ(steps, 1);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0], std::string(calc::FpFault(kind).what()) + ".");
    }
}

TEST(ErrorBox, AHandlerThatEndsNormallyShowsNothing) {
    SinkGuard sink;
    bool ran = false;
    controls::RunHandler(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(sink.shown.empty());
}

}  // namespace
