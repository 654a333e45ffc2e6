/*
 * Drives whole calculations through the input boxes and checks what they leave in the table, the
 * total, the progress bar, the buttons and the session state. A run adds delta to d from zero and
 * fills one table row a step, below the header row, until d reaches dmax. It ends with a total,
 * with a page in LB1, or with a floating point fault whose message lands in errors. Boxes and
 * results carry over from run to run, so the order of runs within a test matters. Cell takes the
 * column first, then the row.
 */
#include <cmath>

#include "windowfixture.h"

namespace {

// The page is compared whole, with its empty first line; tests that check only one line of a page
// therefore look at index 1.
const std::vector<std::string> kSigmaPage = {
    "", "     Среднеквадратическое", "     отклонение (sigma)", "     должно быть", "     больше единицы!",
};

TEST_F(WindowTest, DefaultRunByEnterGivesOneRowAndTheTotal) {
    EnterIn(form->Edmed);
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(form->SG1->RowCount(), 2);
    // The only step ends at d = 2, equal to dmed, so the log-normal density is 1 / (2 * ln 2 *
    // sqrt(2 * pi)) = 0.28778 and about half of the distribution lies below d.
    EXPECT_EQ(Row(1),
              (std::vector<std::string>{"   2.00", " 0.28778", " 0.50001", " 0.50001", " 0.00202", " 0.05888"}));
    // The total weights a step's efficiency by its share: 0.05888 * 0.50001 = 0.02944.
    EXPECT_EQ(Total(), "   0.02944");
    EXPECT_EQ(form->G1->Progress(), 100);
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_TRUE(form->Button2->isEnabled());
    // R sums the shares from zero, so after a single step it equals dR.
    EXPECT_EQ(form->Session().State().R, form->Session().State().dR);
    EXPECT_EQ(form->Session().State().fMax, form->Session().State().f);
}

// Adding 0.1 ten times in double gives 0.9999999999999999, still below 1, so an eleventh step runs
// and ends at 1.10. With the header that makes twelve rows.
TEST_F(WindowTest, AccumulatedDiameterGivesElevenRowsForTenSteps) {
    Type(form->Edmax, "1");
    Type(form->Edelta, "0.1");
    Calculate();
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(form->SG1->RowCount(), 12);
    EXPECT_EQ(Cell(0, 1), "   0.10");
    EXPECT_EQ(Cell(0, 11), "   1.10");
    EXPECT_EQ(form->G1->Progress(), 100);  // 110 shown as the nearer end

    // A shorter second run leaves exactly its own rows.
    Type(form->Edmax, "2");
    Type(form->Edelta, "2");
    Calculate();
    EXPECT_EQ(form->SG1->RowCount(), 2);
    EXPECT_EQ(Cell(0, 1), "   2.00");
}

// The limit ends the sweep only after a step, so d = 2 is computed although it is past 0.3. The
// bar holds at 100 where 2 * 100 / 0.3 would give 667.
TEST_F(WindowTest, MaxDiameterBelowTheStepGivesOneRow) {
    Type(form->Edmax, "0.3");
    Calculate();
    EXPECT_EQ(form->SG1->RowCount(), 2);
    EXPECT_EQ(Cell(0, 1), "   2.00");
    EXPECT_EQ(form->G1->Progress(), 100);
}

TEST_F(WindowTest, StandardDeviationOfOneOrLessShowsThePage) {
    Calculate();
    const std::string total = Total();
    const auto w = Cell(4, 1), eta = Cell(5, 1);
    for (const char* text : {"1", "0,5", "0.99", ""}) {
        Type(form->Esigma, text);
        Calculate();
        EXPECT_EQ(ShownPage(), kSigmaPage) << text;
        EXPECT_FALSE(form->SG1->isVisible());
        EXPECT_TRUE(form->LB1->isVisible());
        EXPECT_EQ(Total(), total);
        // A rejected run still empties the first four cells and zeroes R, while W and eta keep the
        // texts of the last accepted run.
        EXPECT_EQ(Row(1), (std::vector<std::string>{"", "", "", "", w, eta}));
        EXPECT_EQ(form->Session().State().R, 0.0);
        EXPECT_TRUE(form->Button1->isEnabled());
    }
    // The next accepted run brings the table back.
    Type(form->Esigma, "2");
    Calculate();
    EXPECT_TRUE(form->SG1->isVisible());
    EXPECT_FALSE(form->LB1->isVisible());
}

// Before any run the total is an empty text, so the zeros show that a rejected run writes the
// stored total too, which starts at 0.
TEST_F(WindowTest, FirstRunRejectedLeavesTheZeroTotal) {
    Type(form->Esigma, "1");
    Calculate();
    EXPECT_EQ(Total(), "   0.00000");
}

// One set of inputs that must fault. Boxes not named in inputs keep their defaults, and rowsAfter
// includes the header, so 2 means a fault in the first step. The name becomes part of the test's
// name and must be unique, without spaces or punctuation.
struct FaultCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> inputs;  // box, text
    const char* message;
    int rowsAfter;  // row count after the fault
};

class RunFaults : public WindowTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RunFaults, FaultEndsTheRunWithItsMessageAndWhatItLeaves) {
    const FaultCase& c = GetParam();
    Calculate();  // a good run first: its texts must survive the fault
    const std::string total = Total();
    const std::string w = Cell(4, 1);
    // boxes, names and the defaults further down are parallel and must keep the same order and
    // length. A name in a case that matches none of these is skipped silently and shows up only as
    // a missing fault.
    QLineEdit* boxes[] = {form->Edmed, form->Esigma, form->Edmax, form->Edelta, form->Evjaz,
                          form->EL,    form->EH,     form->EE,    form->EVG,    form->EditKW};
    const char* names[] = {"dmed", "sigma", "dmax", "delta", "vjaz", "L", "H", "E", "VG", "KW"};
    for (const auto& [name, text] : c.inputs)
        for (int i = 0; i < 10; ++i)
            if (std::string(names[i]) == name) Type(boxes[i], text);
    Calculate();
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_EQ(errors[0], std::string(c.message) + ".") << c.name;
    EXPECT_EQ(Total(), total) << c.name;
    EXPECT_EQ(form->SG1->RowCount(), c.rowsAfter) << c.name;
    // The faulting step's row exists but this run wrote nothing into it.
    EXPECT_EQ(Cell(0, c.rowsAfter - 1), "") << c.name;
    EXPECT_EQ(Cell(4, 1), w) << c.name;
    // The buttons come back after a fault.
    EXPECT_TRUE(form->Button1->isEnabled()) << c.name;
    EXPECT_TRUE(form->Button2->isEnabled()) << c.name;
    // And the window goes on: a default run gives the default row again.
    for (int i = 0; i < 10; ++i) {
        const char* defaults[] = {"2", "2", "2", "2", "1.75", "15", "0.5", "100", "1", "0.5"};
        Type(boxes[i], defaults[i]);
    }
    // errors collects over all runs, so the expected fault has to go before the default run is
    // judged.
    errors.clear();
    Calculate();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Cell(0, 1), "   2.00");
    EXPECT_EQ(Total(), total);
}

// The messages stand without the final period, which the tests append.
const char* const kDivZero = "Floating point division by zero";
const char* const kInvalid = "Invalid floating point operation";
const char* const kOverflow = "Floating point overflow";

// The progress d * 100 / dmax explains several cases: dmax 0 gives 200 / 0, a division by zero;
// with delta 0 as well it is 0 / 0, an invalid operation; dmax 1e-300 gives 2e302, finite as a
// double but far beyond an int. 1e400 does not fit a double at all, whereas -1e300 does and
// overflows only in the exponential.
INSTANTIATE_TEST_SUITE_P(Inputs, RunFaults,
                         ::testing::Values(FaultCase{"delta0", {{"delta", "0"}}, kDivZero, 2},
                                           FaultCase{"dmax0", {{"dmax", "0"}}, kDivZero, 2},
                                           FaultCase{"dmax0delta0", {{"dmax", "0"}, {"delta", "0"}}, kInvalid, 2},
                                           FaultCase{"dmaxTiny", {{"dmax", "1e-300"}}, kInvalid, 2},
                                           FaultCase{"dmed0", {{"dmed", "0"}}, kDivZero, 2},
                                           FaultCase{"dmedNegative", {{"dmed", "-2"}}, kInvalid, 2},
                                           FaultCase{"deltaNegative", {{"delta", "-2"}}, kInvalid, 2},
                                           FaultCase{"vjaz0", {{"vjaz", "0"}}, kDivZero, 2},
                                           FaultCase{"H0", {{"H", "0"}}, kDivZero, 2},
                                           FaultCase{"VG0", {{"VG", "0"}}, kDivZero, 2},
                                           FaultCase{"H0VG0", {{"H", "0"}, {"VG", "0"}}, kDivZero, 2},
                                           FaultCase{"overflowInput", {{"L", "1e400"}}, kOverflow, 2},
                                           FaultCase{"overflowNegative", {{"E", "-1e400"}}, kOverflow, 2},
                                           FaultCase{"expOverflow", {{"L", "-1e300"}}, kOverflow, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, FaultAtALaterStepKeepsTheRowsWrittenSoFar) {
    // With a negative length the efficiency's exponent grows with the
    // velocity; it overflows only once d is large enough.
    Type(form->EL, "-2.2e5");
    Type(form->Edmax, "30");
    Type(form->Edelta, "1");
    Calculate();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::string(kOverflow) + ".");
    const int rows = form->SG1->RowCount();
    // At least one finished row is needed, or rows - 2 below would be the header.
    ASSERT_GT(rows, 2);
    EXPECT_NE(Cell(0, rows - 2), "");
    EXPECT_EQ(Cell(0, rows - 1), "");
    // With delta 1 the faulting step has d = rows - 1, and the bar moved before the fault. With 11
    // rows, for example, d is 10 and the bar shows 33.
    EXPECT_EQ(form->G1->Progress(), static_cast<int>(std::lround((rows - 1) * 100.0 / 30)));
}

TEST_F(WindowTest, SpinEditTypedBeyondItsLimitsReachesTheRunUntilItLosesTheFocus) {
    Type(form->SEtd, "17");
    // Enter leaves the focus in the box, so the run gets 17 although the maximum is 15, and prints
    // 17 decimals.
    EnterIn(form->SEtd->Edit());
    EXPECT_EQ(form->Session().State().td, 17);
    EXPECT_EQ(Cell(0, 1), "   2.00000000000000000");
    form->Edmed->setFocus();  // leaving the box clamps what it shows
    EXPECT_EQ(form->SEtd->text().toStdString(), "15");
    Type(form->SEpint, "0");
    EnterIn(form->SEpint->Edit());
    // 0 is below the box's minimum of 1 and still reaches the run, which then works with this eps.
    EXPECT_EQ(form->Session().State().eps, 1e-6);
}

TEST_F(WindowTest, EnterInALabelMemoInsertsALineInsteadOfCalculating) {
    const QString before = form->Memo1->toPlainText();
    form->Memo1->setFocus();
    form->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    EXPECT_EQ(form->Memo1->toPlainText(), before + "\n");
    // Even a rejected run writes a total, so an empty one proves that no run started.
    EXPECT_EQ(Total(), "");
}

// Ten million steps are refused without a fault: errors stays empty and the table does not grow.
TEST_F(WindowTest, HugeSweepIsRefusedWithAPage) {
    Type(form->Edmax, "1e7");
    Type(form->Edelta, "1");
    Calculate();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(form->LB1->isVisible());
    EXPECT_EQ(ShownPage().at(1), "     Слишком много шагов:");
    EXPECT_EQ(form->SG1->RowCount(), 2);
}

// dmed is negative too, so that d / dmed = -1 / -2 = 0.5 has a logarithm and the first step
// finishes without a fault. In the second case d = -1 is already above dmax = -5 after that step,
// yet the page appears as well.
TEST_F(WindowTest, SweepThatStopsAdvancingEndsAfterTheStepWithAPage) {
    struct {
        const char* dmed;
        const char* dmax;
        const char* delta;
    } const cases[] = {{"-2", "2", "-1"}, {"-2", "-5", "-1"}};
    for (const auto& c : cases) {
        Type(form->Edmed, c.dmed);
        Type(form->Edmax, c.dmax);
        Type(form->Edelta, c.delta);
        Calculate();
        EXPECT_EQ(errors, std::vector<std::string>{}) << c.dmax;
        EXPECT_TRUE(form->LB1->isVisible()) << c.dmax;
        EXPECT_EQ(ShownPage().at(1), "     Шаг delta") << c.dmax;
        EXPECT_EQ(form->SG1->RowCount(), 2) << c.dmax;
        EXPECT_EQ(Cell(0, 1), "  -1.00") << c.dmax;
    }
}

}  // namespace
