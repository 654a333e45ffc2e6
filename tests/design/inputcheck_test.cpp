/*
 * Tests the checks made on input texts before a run. A table of single texts goes through
 * CheckInput, pairs of inlet and limit through CheckLimit, and StudyLineFault then applies both to
 * the columns of one study line, its result turned into words by words::English. The last test
 * sends a small CSV through RunStudy twice, strict and as typed, to see the same fault stop a line
 * or let it run. Each test builds its own data, so their order does not matter.
 */
#include "design/inputcheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "design/study.h"
#include "tests/support/defaultinputs.h"
#include "words/problems.h"
#include "words/study.h"

namespace {

using calc::Input;
using FaultKind = design::InputFault::Kind;

// Each row gives a box, a text and the fault expected of it. The readsAs column is compared only
// for rows with a fault, so the empty string in the fine rows claims nothing.
TEST(CheckInput, EachTextGivesItsFaultAndWhatTheWindowReads) {
    struct Case {
        Input box;
        std::string text;
        std::optional<FaultKind> kind;  // none: the text is fine
        std::string readsAs;
    };
    // For a number box, readsAs is the leading part that reads as a number: "4OO" holds two
    // letters O, so reading stops after the 4. A spin box does not keep a leading part: "2.5" in
    // SEtR reads as 1, not 2. A whole number outside the limits is still given as typed, so "16"
    // in SEtd has readsAs "16".
    const Case cases[] = {
        // Read whole, blanks around aside; an exponent.
        {Input::EE, "100", std::nullopt, ""},
        {Input::EE, " 2.5e2 ", std::nullopt, ""},
        {Input::EE, "2.5e2\t", std::nullopt, ""},
        {Input::Edelta, ".5", std::nullopt, ""},
        // Read in part, or not at all.
        {Input::EditKW, "0,5", FaultKind::NotANumber, "0"},
        {Input::EE, "4OO", FaultKind::NotANumber, "4"},
        {Input::Edmed, "1e", FaultKind::NotANumber, "1"},
        {Input::Edmed, "1e+", FaultKind::NotANumber, "1"},
        {Input::EL, "15 m", FaultKind::NotANumber, "15"},
        {Input::EL, "", FaultKind::NotANumber, "0"},
        {Input::EL, "   ", FaultKind::NotANumber, "0"},
        {Input::Edmed, "\t2", FaultKind::NotANumber, "0"},  // a tab before is not skipped
        {Input::Edmed, "inf", FaultKind::NotANumber, "0"},
        {Input::Edmed, "-", FaultKind::NotANumber, "0"},
        {Input::Edmed, "−2", FaultKind::NotANumber, "0"},  // a typographic minus
        // Zero or less where only a positive value means something.
        {Input::Edmed, "0", FaultKind::NotPositive, "0"},
        {Input::Edmax, "-5", FaultKind::NotPositive, "-5"},
        {Input::Edelta, "-0", FaultKind::NotPositive, "-0"},
        {Input::Evjaz, "0.0e5", FaultKind::NotPositive, "0"},
        {Input::EH, "1e-400", FaultKind::NotPositive, "0"},  // below the smallest double
        {Input::EVG, "-1e400", FaultKind::NotPositive, "-1e400"},
        {Input::EL, "1e-300", std::nullopt, ""},
        // Sigma above 1, Kw in (0, 1].
        {Input::Esigma, "1", FaultKind::SigmaNotAboveOne, "1"},
        {Input::Esigma, "0.5", FaultKind::SigmaNotAboveOne, "0.5"},
        {Input::Esigma, "-3", FaultKind::SigmaNotAboveOne, "-3"},
        {Input::Esigma, "1.000001", std::nullopt, ""},
        {Input::Esigma, "1e400", std::nullopt, ""},  // the run's own overflow fault tells of it
        {Input::EditKW, "1", std::nullopt, ""},
        {Input::EditKW, "1e-9", std::nullopt, ""},
        {Input::EditKW, "0", FaultKind::KwOutside, "0"},
        {Input::EditKW, "-0.5", FaultKind::KwOutside, "-0.5"},
        {Input::EditKW, "1.01", FaultKind::KwOutside, "1.01"},
        // The spin boxes: a whole number within the box's limits.
        {Input::SEtd, "0", std::nullopt, ""},
        {Input::SEtd, "15", std::nullopt, ""},
        {Input::SEtd, " 3", std::nullopt, ""},
        {Input::SEtR, "$10", std::nullopt, ""},  // hexadecimal, 16
        {Input::SEpint, "1000000", std::nullopt, ""},
        {Input::SEtd, "16", FaultKind::OutOfRange, "16"},
        {Input::SEtd, "-1", FaultKind::OutOfRange, "-1"},
        {Input::SEtf, "0", FaultKind::OutOfRange, "0"},
        {Input::SEtR, "21", FaultKind::OutOfRange, "21"},
        {Input::SEpint, "1000001", FaultKind::OutOfRange, "1000001"},
        {Input::SEtR, "2.5", FaultKind::NotWholeNumber, "1"},
        {Input::SEtR, "3 ", FaultKind::NotWholeNumber, "1"},  // a blank after is no integer to the box
        {Input::SEtd, "", FaultKind::NotWholeNumber, "0"},
        {Input::SEpint, "x", FaultKind::NotWholeNumber, "1"},
        {Input::SEpint, "99999999999", FaultKind::NotWholeNumber, "1"},
    };
    for (const Case& c : cases) {
        const std::optional<design::InputFault> fault = design::CheckInput(c.box, c.text);
        // Stops the test when only one side has a fault, since *c.kind below may be read only if
        // the row names a kind.
        ASSERT_EQ(fault.has_value(), c.kind.has_value()) << c.text;
        if (!fault) continue;
        EXPECT_EQ(fault->box, c.box) << c.text;
        EXPECT_EQ(fault->kind, *c.kind) << c.text;
        // The fault carries the text untrimmed: for "3 " the blank at the end, which is the cause
        // of the fault, is still there.
        EXPECT_EQ(fault->text, c.text);
        EXPECT_EQ(fault->readsAs, c.readsAs) << c.text;
    }
}

TEST(CheckInput, TheStoredTextsAreFine) {
    const calc::InputTexts stored = testsupport::StoredTexts();
    // The index serves both as the Input value and as the place in the stored texts, so the two
    // must keep the same order, from 0 to kInputCount - 1.
    for (std::size_t i = 0; i < calc::kInputCount; ++i)
        EXPECT_FALSE(design::CheckInput(static_cast<Input>(i), stored[i])) << stored[i];
}

// The fault begins where the limit equals 1000 times the inlet: for an inlet of 22 that is 22000,
// so 21999 passes and 22000 does not. For 0.05 the border is 50, so 49.99 passes.
TEST(CheckLimit, ALimitAtOrAboveTheInletNeedsNoCleaning) {
    struct Case {
        double inlet, limit;
        bool fault;
    };
    const Case cases[] = {
        {22, 50, false},  {22, 21999, false},   {22, 22000, true}, {22, 30000, true},
        {0.05, 50, true}, {0.05, 49.99, false}, {0.1, 100, true},  {12, 1e6, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(design::CheckLimit(c.inlet, c.limit).has_value(), c.fault) << c.inlet << " " << c.limit;
}

TEST(StudyLineError, TheFirstFaultOfTheLinesOwnTexts) {
    // Boxes and texts go together by position. The column without a box is not checked as an
    // input, which is why "anything" and "" both pass there.
    const std::vector<std::optional<Input>> boxes = {Input::EL, std::nullopt, Input::EE, Input::SEtR};
    using Texts = std::vector<std::string>;
    // The line's words, as a study prints them after "line N: ".
    const auto said = [&](const Texts& texts, std::optional<double> inlet, std::optional<double> limit) {
        const auto fault = design::StudyLineFault(boxes, texts, inlet, limit);
        // An empty string stands for a line without a fault.
        if (!fault) return std::string();
        design::StudyProblem p;
        // The variant holds one fault, either of an input or of the limit; the kind has to name
        // the same one as the member filled below, because the wording is chosen from the problem
        // as a whole.
        p.kind = std::holds_alternative<design::InputFault>(*fault) ? design::StudyProblem::Kind::Input
                                                                    : design::StudyProblem::Kind::Limit;
        if (const auto* input = std::get_if<design::InputFault>(&*fault)) p.input = *input;
        if (const auto* limit = std::get_if<design::LimitFault>(&*fault)) p.limit = *limit;
        // With 0 for the line number the expected texts start at the fault itself, without "line
        // N: ".
        return words::English(0, p);
    };
    EXPECT_EQ(said(Texts{"15", "anything", "100", "5"}, std::nullopt, std::nullopt), "");
    // The text at index 2 is the one reported, and nothing is said of the "0" after it: one fault
    // is given for a line.
    EXPECT_EQ(said(Texts{"15", "", "4OO", "0"}, std::nullopt, std::nullopt),
              "the field '4OO' is not a number as written: the window would read it as 4; write 400; the line does not "
              "run");
    // All the texts are fine here, so the limit is what is left to report: 1000 x 22 is 22000,
    // just on the border.
    const std::string limit = said(Texts{"15", "", "100", "5"}, 22.0, 22000.0);
    EXPECT_TRUE(limit.starts_with("the limit 22000 is at or above 1000 x the inlet 22")) << limit;
    EXPECT_TRUE(limit.ends_with("; the line does not run")) << limit;
    // An inlet without a limit leaves nothing to compare, so no fault comes of it.
    EXPECT_EQ(said(Texts{"15", "", "100", "5"}, 22.0, std::nullopt), "");
}

// A study's lines: strict, a line with a fault is invalid and the rest run;
// as typed, every line runs as the window reads it.
TEST(StudyLineError, MakesAStudysLineInvalidUnlessAsTyped) {
    const std::string csv = "length,field\n15,100\n15,4OO\n";
    for (const bool asTyped : {false, true}) {
        std::istringstream in(csv);
        design::StudySetup setup;
        // Inputs that the CSV has no column for take their texts from this base.
        setup.base = testsupport::StoredTexts();
        setup.columns = design::InputColumns();
        setup.jobs = 1;
        setup.asTyped = asTyped;
        setup.say = words::StudyEnglish();
        std::vector<std::vector<std::string>> lines;
        std::vector<std::string> messages;
        const design::StudySummary summary = design::RunStudy(
            in, setup, [&](const std::vector<std::string>& fields) { lines.push_back(fields); },
            [&](const std::string& message) { messages.push_back(message); });
        // The header and both designs are printed in either mode; an invalid line keeps its place
        // in the output. The indexing below needs all three.
        ASSERT_EQ(lines.size(), 3u);
        // Two design fields come first, then total, coverage and rows, so index 5 is the status
        // and index 6 the error.
        EXPECT_EQ(lines[1][5], "completed");
        EXPECT_EQ(lines[2][5], asTyped ? "completed" : "invalid");
        EXPECT_EQ(summary.badLines, asTyped ? 0u : 1u);
        if (!asTyped) {
            const std::string error =
                "line 3: the field '4OO' is not a number as written: the window would read it as 4; write 400; the "
                "line does not run";
            EXPECT_EQ(lines[2][6], error);
            // The same words go to the error field and, once, to the message callback.
            EXPECT_EQ(messages, std::vector<std::string>{error});
        }
    }
}

}  // namespace
