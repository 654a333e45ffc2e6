/*
 * Checks how a table of diameters and cumulative shares is read from text, and that an equivalent
 * table gives the same log-normal fit. One table lists texts that must be accepted, with the
 * separator, unit and lines expected; the other lists texts that must be refused, with the
 * complete problem expected. Read and Fit record a failure and hand back an empty object when they
 * are refused, so tests that index into the points first assert how many there are. PrintTo sits
 * in the namespace of the problem type because GoogleTest finds it by argument-dependent lookup.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/lognormalfit.h"
#include "calc/sizeanalysis.h"
#include "tests/calc/readfit.h"

namespace calc {

// What a failed comparison shows of a problem.
void PrintTo(const SizeAnalysisProblem& p, std::ostream* os) {
    *os << "{kind " << static_cast<int>(p.kind) << ", line " << p.line << ", field " << static_cast<int>(p.field)
        << ", text '" << p.text << "', otherText '" << p.otherText << "', otherLine " << p.otherLine << ", separator "
        << static_cast<int>(p.separator) << ", otherSeparator " << static_cast<int>(p.otherSeparator) << ", count "
        << p.count << ", unit " << static_cast<int>(p.unit) << ", percentBecause " << static_cast<int>(p.percentBecause)
        << ", share " << p.share << "}";
}

}  // namespace calc

using namespace calc;
using readfit::Fit;
using readfit::Read;

namespace {

// Line numbers start at 1 and count every line of the text, headers and blank lines included, so
// that they match what an editor shows. A row whose share is exactly nothing or the whole is left
// out of the used points but is still recorded.
struct Accepted {
    const char* name;
    std::string text;
    char separator;
    ShareUnit unit;
    std::vector<int> usedLines;
    std::vector<int> leftOutLines;
};

// The separator decides what a comma means: with semicolons, tabs or blanks between the columns it
// is a decimal comma, otherwise it separates. A tab wins over the blanks around it. The unit holds
// for the whole table: one share above 1 or a percent sign makes it percent, so "1;0,5 %" is half
// a percent, while shares that reach exactly 1 remain fractions. One empty field at the end of a
// row is ignored, and text lines are skipped only before the first data row.
const Accepted kAccepted[] = {
    {"CommaWithHeaderAndCrLf",
     "d_um,undersize_pct\r\n1,4.2\r\n2,12.8\r\n5,38.5\r\n",
     ',',
     ShareUnit::Percent,
     {2, 3, 4},
     {}},
    {"SemicolonFractions", "1;0.1\n2;0.5\n4;0.9\n", ';', ShareUnit::Fraction, {1, 2, 3}, {}},
    {"TabAndBlanksAroundValues", "d\tshare\n 1 \t 0.2\n2\t0.7 \n", '\t', ShareUnit::Fraction, {2, 3}, {}},
    {"RunsOfBlanks", "  0.5    0.01\n1   0.3\n3e0 +0.8", ' ', ShareUnit::Fraction, {1, 2, 3}, {}},
    {"ByteOrderMarkBlankAndEmptyRows",
     "\xEF\xBB\xBF"
     "Diameter;Share\n\n1;10\n;\n2;60\n  \n",
     ';',
     ShareUnit::Percent,
     {3, 5},
     {}},
    {"ZeroAndHundredPercentLeftOut",
     "0.5,0\n1,0\n2,20\n5,70\n50,100\n100,100\n",
     ',',
     ShareUnit::Percent,
     {3, 4},
     {1, 2, 5, 6}},
    {"ZeroAndOneLeftOut", "0.5 0\n2 0.5\n3 0.75\n10 1\n", ' ', ShareUnit::Fraction, {2, 3}, {1, 4}},
    {"EqualSharesAreAllowed", "1,0.2\n2,0.2\n3,0.6\n", ',', ShareUnit::Fraction, {1, 2, 3}, {}},
    {"OneIsAFractionWhenNothingExceedsIt", "1,0.5\n2,0.9\n3,1\n", ',', ShareUnit::Fraction, {1, 2}, {3}},
    // As spreadsheets write them.
    {"SemicolonsAndDecimalCommas", "1;0,1\n2,5;0,5\n4;9e-1\n", ';', ShareUnit::Fraction, {1, 2, 3}, {}},
    {"TabPasteWithDecimalCommas", "0,5\t0,01\n1\t0,3\n3,0\t0.8\n", '\t', ShareUnit::Fraction, {1, 2, 3}, {}},
    {"TrailingSemicolons", "d;R;\n1;4,2;\n2;12,8;\n", ';', ShareUnit::Percent, {2, 3}, {}},
    {"TrailingCommas", "1,0.1,\n2,0.5,\n", ',', ShareUnit::Fraction, {1, 2}, {}},
    {"NamesThenUnits", "Диаметр;Проход\nмкм;%\n\n1;4,2\n2;12,8\n", ';', ShareUnit::Percent, {4, 5}, {}},
    {"TextLinesBeforeTheData", "d,share\nfrom the lab,\n1,0.5\n2,0.6\n", ',', ShareUnit::Fraction, {3, 4}, {}},
    {"PercentSignMakesPercentEvenBelowOne", "1;0,5 %\n2;0,9%\n", ';', ShareUnit::Percent, {1, 2}, {}},
    {"PercentSignAfterBlanks", "1 3.5 %\n2 40%\n4 100 %\n", ' ', ShareUnit::Percent, {1, 2}, {3}},
    {"LeadingDecimalComma", ",5;0,1\n1;0,3\n", ';', ShareUnit::Fraction, {1, 2}, {}},
};

// Reduces points to their line numbers, so that a failed comparison prints two short lists of
// integers.
std::vector<int> Lines(const std::vector<SizePoint>& points) {
    std::vector<int> lines;
    for (const SizePoint& p : points) lines.push_back(p.line);
    return lines;
}

TEST(SizeAnalysis, ReadsTheFormsALabReportComesIn) {
    for (const Accepted& c : kAccepted) {
        SCOPED_TRACE(c.name);
        const SizeAnalysis a = Read(c.text);
        EXPECT_EQ(a.separator, c.separator);
        EXPECT_EQ(a.unit, c.unit);
        EXPECT_EQ(Lines(a.used), c.usedLines);
        EXPECT_EQ(Lines(a.leftOut), c.leftOutLines);
    }
}

TEST(SizeAnalysis, PercentIsReadAsAFraction) {
    const SizeAnalysis a = Read("1,4.2\n2.5,12.8\n");
    // Stops the test here if the count is wrong, because the lines below index into the points.
    ASSERT_EQ(a.used.size(), 2u);
    EXPECT_EQ(a.used[1].diameter, 2.5);
    // The diameter is compared exactly, but the share only to within a few units in the last
    // place, since it has been converted from percent and need not be the very double that 0.042
    // is.
    EXPECT_DOUBLE_EQ(a.used[0].share, 0.042);
    EXPECT_DOUBLE_EQ(a.used[1].share, 0.128);

    // The same shares written with decimal commas and percent signs. 0,5 is below 1, so only the
    // sign tells that it means 0.005 and not one half.
    const SizeAnalysis comma = Read("1;0,5 %\n2,5;12,8%\n");
    ASSERT_EQ(comma.used.size(), 2u);
    EXPECT_EQ(comma.used[1].diameter, 2.5);
    EXPECT_DOUBLE_EQ(comma.used[0].share, 0.005);
    EXPECT_DOUBLE_EQ(comma.used[1].share, 0.128);
}

// A spreadsheet set to a decimal comma writes the lab's table with
// semicolons, decimal commas, a byte-order mark and CRLF; it must give the
// very points, and so the very fit, of the table written with points.
TEST(SizeAnalysis, ADecimalCommaFileFitsAsItsPointTwin) {
    // The header splits into three fields at its commas while the data has two columns. It passes
    // because the column count isn't applied to text lines before the data.
    const SizeAnalysis point =
        Read("Diameter, um,Cumulative undersize\n0.5,0\n1,4.2\n2,12.8\n5,38.5\n10,62.0\n20,84.1\n50,97.6\n100,100\n");
    const SizeAnalysis comma = Read(
        "\xEF\xBB\xBF"
        "Диаметр;Проход\r\nмкм;%\r\n0,5;0;\r\n1;4,2;\r\n2;12,8;\r\n5;38,5;\r\n10;62,0;\r\n"
        "20;84,1;\r\n50;97,6;\r\n100;100;\r\n");
    // Leaves out the line number on purpose. The second text has two header lines and the first
    // has one, so the same point stands one line lower there.
    const auto values = [](const std::vector<SizePoint>& points) {
        std::vector<std::pair<double, double>> v;
        for (const SizePoint& p : points) v.emplace_back(p.diameter, p.share);
        return v;
    };
    // Compared with exact equality: "38,5" and "38.5" must parse to the same double, not merely to
    // close ones.
    EXPECT_EQ(values(comma.used), values(point.used));
    // The rows with shares 0 and 100 must be set aside in both texts, or the fits would rest on
    // different points.
    EXPECT_EQ(values(comma.leftOut), values(point.leftOut));
    EXPECT_EQ(comma.unit, point.unit);

    const LogNormalFit a = Fit(point), b = Fit(comma);
    // No tolerance is needed, as equal points in equal order go through the same arithmetic. A
    // difference in any of these would mean that something other than the points, such as the
    // separator or the line numbers, reaches the fit.
    EXPECT_EQ(b.median, a.median);
    EXPECT_EQ(b.sigma, a.sigma);
    EXPECT_EQ(b.r2, a.r2);
    EXPECT_EQ(b.maxDeviation, a.maxDeviation);
    EXPECT_EQ(b.medianText, a.medianText);
    EXPECT_EQ(b.sigmaText, a.sigmaText);
}

using Kind = SizeAnalysisProblem::Kind;
using Field = SizeAnalysisProblem::Field;
using Because = SizeAnalysisProblem::PercentBecause;

// The expected problem is compared as a whole, so a field set by mistake for a kind that doesn't
// use it fails the test as well.
struct Refused {
    const char* name;
    std::string text;
    SizeAnalysisProblem problem;  // whole: the fields its kind does not use keep their defaults
};

const Refused kRefused[] = {
    {"Empty", "", {.kind = Kind::NoData}},
    {"OnlyBlankLines", "\n \n;;\n", {.kind = Kind::NoData}},
    {"OnlyAHeader", "diameter,share\n", {.kind = Kind::NoData, .count = 1}},
    {"OnlyHeaders", "Диаметр;Проход\nмкм;%\n", {.kind = Kind::NoData, .count = 2}},
    {"TextLineAfterTheData",
     "d,share\n1,0.2\nfrom the lab,\n2,0.5\n",
     {.kind = Kind::NotANumber, .line = 3, .field = Field::Diameter, .text = "from the lab", .separator = ','}},
    {"ShareNotANumber",
     "1,0.2\n2,abc\n",
     {.kind = Kind::NotANumber, .line = 2, .field = Field::Share, .text = "abc", .separator = ','}},
    {"ShareMissing", "1,0.2\n2,\n", {.kind = Kind::ValueMissing, .line = 2, .field = Field::Share}},
    {"SemicolonAndTab", "1;0,2\t\n", {.kind = Kind::SemicolonAndTab, .line = 1}},
    {"DecimalCommaWithCommas", "1,5,20,5\n", {.kind = Kind::ColumnCount, .line = 1, .separator = ',', .count = 4}},
    {"OneDecimalCommaWithCommas",
     "d,R\n1,0.2\n2,0,5\n",
     {.kind = Kind::ColumnCount, .line = 3, .separator = ',', .count = 3}},
    {"TwoDecimalSeparators",
     "1;0,2.5\n",
     {.kind = Kind::NotANumber, .line = 1, .field = Field::Share, .text = "0,2.5", .separator = ';'}},
    {"TwoDecimalCommas",
     "1\t0,2,5\n",
     {.kind = Kind::NotANumber, .line = 1, .field = Field::Share, .text = "0,2,5", .separator = '\t'}},
    {"PercentSignOnTheDiameter",
     "1%;10\n",
     {.kind = Kind::NotANumber, .line = 1, .field = Field::Diameter, .text = "1%", .separator = ';'}},
    {"PercentSignAboveHundred",
     "1;50 %\n2;100,5 %\n",
     {.kind = Kind::ShareOutside,
      .line = 2,
      .text = "100,5",
      .unit = ShareUnit::Percent,
      .percentBecause = Because::PercentSign}},
    {"OnlyTheTrailingFieldIsIgnored",
     "1;0,2;;\n",
     {.kind = Kind::ColumnCount, .line = 1, .separator = ';', .count = 3}},
    {"ThreeColumns", "1 0.2 7\n", {.kind = Kind::ColumnCount, .line = 1, .separator = ' ', .count = 3}},
    {"OneColumn", "1\n", {.kind = Kind::ColumnCount, .line = 1, .separator = ' ', .count = 1}},
    {"SeparatorChanges",
     "1;0.2\n2,0.5\n",
     {.kind = Kind::SeparatorChanges, .line = 2, .otherLine = 1, .separator = ',', .otherSeparator = ';'}},
    {"SeparatorChangesAfterHeadersAndBlanks",
     "d\tR\n\n1\t0.2\n\n2 0.5\n",
     {.kind = Kind::SeparatorChanges, .line = 5, .otherLine = 3, .separator = ' ', .otherSeparator = '\t'}},
    {"OutOfRange", "1e999,0.5\n", {.kind = Kind::BeyondDouble, .line = 1, .field = Field::Diameter, .text = "1e999"}},
    {"ShareOutOfRange",
     "1;0,1\n2;-1e400\n",
     {.kind = Kind::BeyondDouble, .line = 2, .field = Field::Share, .text = "-1e400"}},
    {"NotANumberWord",
     "1,nan\n",
     {.kind = Kind::NotANumber, .line = 1, .field = Field::Share, .text = "nan", .separator = ','}},
    {"ZeroDiameter", "0,0.1\n1,0.5\n", {.kind = Kind::DiameterNotPositive, .line = 1, .text = "0"}},
    {"NegativeDiameter", "d,R\n-1,0.1\n", {.kind = Kind::DiameterNotPositive, .line = 2, .text = "-1"}},
    {"DiametersRepeat",
     "1,0.1\n2,0.3\n2,0.5\n",
     {.kind = Kind::DiameterNotIncreasing, .line = 3, .text = "2", .otherText = "2", .otherLine = 2}},
    {"DiametersFall",
     "1,0.1\n5,0.3\n\n3,0.5\n",
     {.kind = Kind::DiameterNotIncreasing, .line = 4, .text = "3", .otherText = "5", .otherLine = 2}},
    {"SharesFall",
     "1,10\n2,45\n3,40\n",
     {.kind = Kind::ShareFalls, .line = 3, .text = "40", .otherText = "45", .otherLine = 2}},
    {"NegativeFraction", "1,-0.1\n2,0.5\n", {.kind = Kind::ShareOutside, .line = 1, .text = "-0.1"}},
    {"PercentAboveHundred",
     "1,50\n2,100.5\n",
     {.kind = Kind::ShareOutside,
      .line = 2,
      .text = "100.5",
      .unit = ShareUnit::Percent,
      .percentBecause = Because::ShareAboveOne}},
    {"NoUsablePoint", "1,0\n2,100\n", {.kind = Kind::NoPointBetween, .unit = ShareUnit::Percent}},
    {"OneUsablePoint", "1,0\n2,0.4\n3,1\n", {.kind = Kind::OnlyOnePoint, .line = 2}},
};

// Each text must be refused with exactly the problem listed, because the kind, line and quoted
// text are all a user has for finding the bad row.
TEST(SizeAnalysis, RefusesABadFileNamingTheLine) {
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.name);
        // Calls the reader directly, since the Read helper would record a failure for the very
        // refusal that is expected here.
        const Result<SizeAnalysis, SizeAnalysisProblem> read = ReadSizeAnalysis(c.text);
        if (read) {
            ADD_FAILURE() << "read without complaint";
            // A successful read holds no problem to compare, so the loop goes on to the next case.
            continue;
        }
        EXPECT_EQ(read.problem(), c.problem);
    }
}

}  // namespace
