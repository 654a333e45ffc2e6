#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    {"CommaWithHeaderAndCrLf", "d_um,undersize_pct\r\n1,4.2\r\n2,12.8\r\n5,38.5\r\n", ',', ShareUnit::Percent, {2, 3, 4}, {}},
    {"SemicolonFractions", "1;0.1\n2;0.5\n4;0.9\n", ';', ShareUnit::Fraction, {1, 2, 3}, {}},
    {"TabAndBlanksAroundValues", "d\tshare\n 1 \t 0.2\n2\t0.7 \n", '\t', ShareUnit::Fraction, {2, 3}, {}},
    {"RunsOfBlanks", "  0.5    0.01\n1   0.3\n3e0 +0.8", ' ', ShareUnit::Fraction, {1, 2, 3}, {}},
    {"ByteOrderMarkBlankAndEmptyRows", "\xEF\xBB\xBF" "Diameter;Share\n\n1;10\n;\n2;60\n  \n", ';', ShareUnit::Percent,
     {3, 5}, {}},
    {"ZeroAndHundredPercentLeftOut", "0.5,0\n1,0\n2,20\n5,70\n50,100\n100,100\n", ',', ShareUnit::Percent, {3, 4},
     {1, 2, 5, 6}},
    {"ZeroAndOneLeftOut", "0.5 0\n2 0.5\n3 0.75\n10 1\n", ' ', ShareUnit::Fraction, {2, 3}, {1, 4}},
    {"EqualSharesAreAllowed", "1,0.2\n2,0.2\n3,0.6\n", ',', ShareUnit::Fraction, {1, 2, 3}, {}},
    {"OneIsAFractionWhenNothingExceedsIt", "1,0.5\n2,0.9\n3,1\n", ',', ShareUnit::Fraction, {1, 2}, {3}},
};

std::vector<int> Lines(const std::vector<SizePoint>& points) {
    std::vector<int> lines;
    for (const SizePoint& p : points)
        lines.push_back(p.line);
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
    {"SecondTextLine", "d,share\nfrom the lab,\n1,0.5\n", 2,
     "line 2: the diameter 'from the lab' is not a number (the decimal separator is the point)"},
    {"ShareNotANumber", "1,0.2\n2,abc\n", 2, "line 2: the share 'abc' is not a number (the decimal separator is the point)"},
    {"ShareMissing", "1,0.2\n2,\n", 2, "line 2: the share is missing"},
    {"DecimalCommaWithSemicolons", "1;0,2\n", 1,
     "line 1: both a semicolon and a comma appear: the columns are separated by one of comma, semicolon, tab or "
     "blanks, and the decimal separator is the point"},
    {"DecimalCommaWithCommas", "1,5,20,5\n", 1,
     "line 1: 2 columns expected (the diameter and the share), found 4 (the decimal separator is the point)"},
    {"ThreeColumns", "1 0.2 7\n", 1, "line 1: 2 columns expected (the diameter and the share), found 3"},
    {"OneColumn", "1\n", 1, "line 1: 2 columns expected (the diameter and the share), found 1"},
    {"SeparatorChanges", "1;0.2\n2,0.5\n", 2, "line 2: the columns are separated by a comma here but by a semicolon on line 1"},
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
