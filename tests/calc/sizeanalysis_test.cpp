#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calc/lognormalfit.h"
#include "calc/sizeanalysis.h"

using namespace calc;

namespace {

struct Accepted {
    const char* name;
    std::string text;
    char separator;
    ShareUnit unit;
    std::vector<int> usedLines;
    std::vector<int> leftOutLines;
};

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

std::vector<int> Lines(const std::vector<SizePoint>& points) {
    std::vector<int> lines;
    for (const SizePoint& p : points) lines.push_back(p.line);
    return lines;
}

TEST(SizeAnalysis, ReadsTheFormsALabReportComesIn) {
    for (const Accepted& c : kAccepted) {
        SCOPED_TRACE(c.name);
        const SizeAnalysis a = ReadSizeAnalysis(c.text);
        EXPECT_EQ(a.separator, c.separator);
        EXPECT_EQ(a.unit, c.unit);
        EXPECT_EQ(Lines(a.used), c.usedLines);
        EXPECT_EQ(Lines(a.leftOut), c.leftOutLines);
    }
}

TEST(SizeAnalysis, PercentIsReadAsAFraction) {
    const SizeAnalysis a = ReadSizeAnalysis("1,4.2\n2.5,12.8\n");
    ASSERT_EQ(a.used.size(), 2u);
    EXPECT_EQ(a.used[1].diameter, 2.5);
    EXPECT_DOUBLE_EQ(a.used[0].share, 0.042);
    EXPECT_DOUBLE_EQ(a.used[1].share, 0.128);

    const SizeAnalysis comma = ReadSizeAnalysis("1;0,5 %\n2,5;12,8%\n");
    ASSERT_EQ(comma.used.size(), 2u);
    EXPECT_EQ(comma.used[1].diameter, 2.5);
    EXPECT_DOUBLE_EQ(comma.used[0].share, 0.005);
    EXPECT_DOUBLE_EQ(comma.used[1].share, 0.128);
}

// A spreadsheet set to a decimal comma writes the lab's table with
// semicolons, decimal commas, a byte-order mark and CRLF; it must give the
// very points, and so the very fit, of the table written with points.
TEST(SizeAnalysis, ADecimalCommaFileFitsAsItsPointTwin) {
    const SizeAnalysis point = ReadSizeAnalysis(
        "Diameter, um,Cumulative undersize\n0.5,0\n1,4.2\n2,12.8\n5,38.5\n10,62.0\n20,84.1\n50,97.6\n100,100\n");
    const SizeAnalysis comma = ReadSizeAnalysis(
        "\xEF\xBB\xBF"
        "Диаметр;Проход\r\nмкм;%\r\n0,5;0;\r\n1;4,2;\r\n2;12,8;\r\n5;38,5;\r\n10;62,0;\r\n"
        "20;84,1;\r\n50;97,6;\r\n100;100;\r\n");
    const auto values = [](const std::vector<SizePoint>& points) {
        std::vector<std::pair<double, double>> v;
        for (const SizePoint& p : points) v.emplace_back(p.diameter, p.share);
        return v;
    };
    EXPECT_EQ(values(comma.used), values(point.used));
    EXPECT_EQ(values(comma.leftOut), values(point.leftOut));
    EXPECT_EQ(comma.unit, point.unit);

    const LogNormalFit a = FitLogNormal(point), b = FitLogNormal(comma);
    EXPECT_EQ(b.median, a.median);
    EXPECT_EQ(b.sigma, a.sigma);
    EXPECT_EQ(b.r2, a.r2);
    EXPECT_EQ(b.maxDeviation, a.maxDeviation);
    EXPECT_EQ(b.medianText, a.medianText);
    EXPECT_EQ(b.sigmaText, a.sigmaText);
}

struct Refused {
    const char* name;
    std::string text;
    int line;
    std::string message;  // what() in full
};

const Refused kRefused[] = {
    {"Empty", "", 0, "the file holds no data"},
    {"OnlyBlankLines", "\n \n;;\n", 0, "the file holds no data"},
    {"OnlyAHeader", "diameter,share\n", 0, "the file holds a header line but no data"},
    {"OnlyHeaders", "Диаметр;Проход\nмкм;%\n", 0, "the file holds 2 header lines but no data"},
    {"TextLineAfterTheData", "d,share\n1,0.2\nfrom the lab,\n2,0.5\n", 3,
     "line 3: the diameter 'from the lab' is not a number (the decimal separator is the point)"},
    {"ShareNotANumber", "1,0.2\n2,abc\n", 2,
     "line 2: the share 'abc' is not a number (the decimal separator is the point)"},
    {"ShareMissing", "1,0.2\n2,\n", 2, "line 2: the share is missing"},
    {"SemicolonAndTab", "1;0,2\t\n", 1,
     "line 1: both a semicolon and a tab appear: the columns are separated by one of comma, semicolon, tab or "
     "blanks, the same in every line"},
    {"DecimalCommaWithCommas", "1,5,20,5\n", 1,
     "line 1: 2 columns expected (the diameter and the share), found 4 (in a comma-separated file the point is the "
     "only decimal separator; separate the columns with semicolons to write decimal commas)"},
    {"OneDecimalCommaWithCommas", "d,R\n1,0.2\n2,0,5\n", 3,
     "line 3: 2 columns expected (the diameter and the share), found 3 (in a comma-separated file the point is the "
     "only decimal separator; separate the columns with semicolons to write decimal commas)"},
    {"TwoDecimalSeparators", "1;0,2.5\n", 1,
     "line 1: the share '0,2.5' is not a number (the decimal separator is the point or the comma)"},
    {"TwoDecimalCommas", "1\t0,2,5\n", 1,
     "line 1: the share '0,2,5' is not a number (the decimal separator is the point or the comma)"},
    {"PercentSignOnTheDiameter", "1%;10\n", 1,
     "line 1: the diameter '1%' is not a number (the decimal separator is the point or the comma)"},
    {"PercentSignAboveHundred", "1;50 %\n2;100,5 %\n", 2,
     "line 2: the share '100,5' lies outside [0, 100] (read as percent, since a share is written with %)"},
    {"OnlyTheTrailingFieldIsIgnored", "1;0,2;;\n", 1,
     "line 1: 2 columns expected (the diameter and the share), found 3"},
    {"ThreeColumns", "1 0.2 7\n", 1, "line 1: 2 columns expected (the diameter and the share), found 3"},
    {"OneColumn", "1\n", 1, "line 1: 2 columns expected (the diameter and the share), found 1"},
    {"SeparatorChanges", "1;0.2\n2,0.5\n", 2,
     "line 2: the columns are separated by a comma here but by a semicolon on line 1"},
    {"OutOfRange", "1e999,0.5\n", 1, "line 1: the diameter '1e999' is beyond the range of a double"},
    {"NotANumberWord", "1,nan\n", 1, "line 1: the share 'nan' is not a number (the decimal separator is the point)"},
    {"ZeroDiameter", "0,0.1\n1,0.5\n", 1, "line 1: the diameter '0' is not positive"},
    {"NegativeDiameter", "d,R\n-1,0.1\n", 2, "line 2: the diameter '-1' is not positive"},
    {"DiametersRepeat", "1,0.1\n2,0.3\n2,0.5\n", 3,
     "line 3: the diameter '2' does not exceed '2' on line 2: diameters must increase from line to line"},
    {"DiametersFall", "1,0.1\n5,0.3\n\n3,0.5\n", 4,
     "line 4: the diameter '3' does not exceed '5' on line 2: diameters must increase from line to line"},
    {"SharesFall", "1,10\n2,45\n3,40\n", 3,
     "line 3: the share '40' is below '45' on line 2: cumulative shares must not fall as the diameter grows"},
    {"NegativeFraction", "1,-0.1\n2,0.5\n", 1, "line 1: the share '-0.1' lies outside [0, 1]"},
    {"PercentAboveHundred", "1,50\n2,100.5\n", 2,
     "line 2: the share '100.5' lies outside [0, 100] (read as percent, since a share exceeds 1)"},
    {"NoUsablePoint", "1,0\n2,100\n", 0,
     "no point has a share strictly between 0 and 100 %, and a fit needs at least two such points"},
    {"OneUsablePoint", "1,0\n2,0.4\n3,1\n", 2,
     "line 2: only this point has a share strictly between 0 and 1, and a fit needs at least two such points"},
};

TEST(SizeAnalysis, RefusesABadFileNamingTheLine) {
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.name);
        try {
            ReadSizeAnalysis(c.text);
            ADD_FAILURE() << "read without complaint";
        } catch (const SizeAnalysisError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
