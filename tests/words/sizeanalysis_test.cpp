/*
 * Checks the English sentences for problems in a size analysis, a list of diameters with
 * cumulative shares. No text is parsed here: each table entry fills in a problem by hand, and a
 * single loop passes it to words::English with a place and compares the whole sentence. The kind
 * selects the sentence, the other members supply the numbers and quoted text, and the place
 * decides whether a numbered line is called a line or a row. Any change of wording has to be made
 * in this table too.
 */
#include <gtest/gtest.h>

#include <string>

#include "calc/sizeanalysis.h"
#include "words/sizeanalysis.h"

namespace {

using calc::ShareUnit;
using words::SizePlace;
using Problem = calc::SizeAnalysisProblem;
using Kind = Problem::Kind;
using Field = Problem::Field;
using Because = Problem::PercentBecause;

// One table entry: a problem, the place it is worded for, and the sentence expected. A new case
// needs only another entry, since the loop below knows nothing of the single kinds.
struct Said {
    // Printed with a failure, to tell which entry it came from.
    const char* name;
    // Filled with designated initialisers, which have to follow the order in which the struct
    // declares its members. Members left out keep their defaults; an entry without a unit is
    // worded for fractions, between 0 and 1, and not for percent.
    Problem problem;
    // Matters only for sentences that name a line; one about the whole table carries no number and
    // no such word.
    SizePlace place;
    // Compared exactly, including quotes and brackets, and without a full stop at the end.
    std::string english;
};

const Said kSaid[] = {
    {"NoData", {.kind = Kind::NoData}, SizePlace::Line, "the file holds no data"},
    {"OneHeaderLine", {.kind = Kind::NoData, .count = 1}, SizePlace::Line, "the file holds a header line but no data"},
    {"HeaderLines", {.kind = Kind::NoData, .count = 2}, SizePlace::Line, "the file holds 2 header lines but no data"},
    {"ValueMissing",
     {.kind = Kind::ValueMissing, .line = 2, .field = Field::Share},
     SizePlace::Line,
     "line 2: the share is missing"},
    {"DiameterNotANumberWithCommas",
     {.kind = Kind::NotANumber, .line = 3, .field = Field::Diameter, .text = "from the lab", .separator = ','},
     SizePlace::Line,
     "line 3: the diameter 'from the lab' is not a number (the decimal separator is the point)"},
    {"ShareNotANumberWithBlanks",
     {.kind = Kind::NotANumber, .line = 2, .field = Field::Share, .text = "abc", .separator = ' '},
     SizePlace::Line,
     "line 2: the share 'abc' is not a number (the decimal separator is the point)"},
    {"NotANumberWithSemicolons",
     {.kind = Kind::NotANumber, .line = 1, .field = Field::Share, .text = "0,2.5", .separator = ';'},
     SizePlace::Line,
     "line 1: the share '0,2.5' is not a number (the decimal separator is the point or the comma)"},
    {"NotANumberWithTabs",
     {.kind = Kind::NotANumber, .line = 1, .field = Field::Diameter, .text = "1%", .separator = '\t'},
     SizePlace::Line,
     "line 1: the diameter '1%' is not a number (the decimal separator is the point or the comma)"},
    {"BeyondDouble",
     {.kind = Kind::BeyondDouble, .line = 1, .field = Field::Diameter, .text = "1e999"},
     SizePlace::Line,
     "line 1: the diameter '1e999' is beyond the range of a double"},
    {"SemicolonAndTab",
     {.kind = Kind::SemicolonAndTab, .line = 1},
     SizePlace::Line,
     "line 1: both a semicolon and a tab appear: the columns are separated by one of comma, semicolon, tab or "
     "blanks, the same in every line"},
    {"SeparatorChanges",
     {.kind = Kind::SeparatorChanges, .line = 2, .otherLine = 1, .separator = ',', .otherSeparator = ';'},
     SizePlace::Line,
     "line 2: the columns are separated by a comma here but by a semicolon on line 1"},
    {"SeparatorChangesToBlanks",
     {.kind = Kind::SeparatorChanges, .line = 5, .otherLine = 3, .separator = ' ', .otherSeparator = '\t'},
     SizePlace::Line,
     "line 5: the columns are separated by blanks here but by a tab on line 3"},
    {"ColumnsWithDecimalCommas",
     {.kind = Kind::ColumnCount, .line = 1, .separator = ',', .count = 4},
     SizePlace::Line,
     "line 1: 2 columns expected (the diameter and the share), found 4 (in a comma-separated file the point is the "
     "only decimal separator; separate the columns with semicolons to write decimal commas)"},
    {"ThreeColumnsWithSemicolons",
     {.kind = Kind::ColumnCount, .line = 1, .separator = ';', .count = 3},
     SizePlace::Line,
     "line 1: 2 columns expected (the diameter and the share), found 3"},
    {"TooFewColumnsWithCommas",
     {.kind = Kind::ColumnCount, .line = 7, .separator = ',', .count = 1},
     SizePlace::Line,
     "line 7: 2 columns expected (the diameter and the share), found 1"},
    {"DiameterNotPositive",
     {.kind = Kind::DiameterNotPositive, .line = 2, .text = "-1"},
     SizePlace::Line,
     "line 2: the diameter '-1' is not positive"},
    {"DiameterNotIncreasing",
     {.kind = Kind::DiameterNotIncreasing, .line = 4, .text = "3", .otherText = "5", .otherLine = 2},
     SizePlace::Line,
     "line 4: the diameter '3' does not exceed '5' on line 2: diameters must increase from line to line"},
    {"ShareFalls",
     {.kind = Kind::ShareFalls, .line = 3, .text = "40", .otherText = "45", .otherLine = 2},
     SizePlace::Line,
     "line 3: the share '40' is below '45' on line 2: cumulative shares must not fall as the diameter grows"},
    {"FractionOutside",
     {.kind = Kind::ShareOutside, .line = 1, .text = "-0.1"},
     SizePlace::Line,
     "line 1: the share '-0.1' lies outside [0, 1]"},
    {"PercentOutsideForASign",
     {.kind = Kind::ShareOutside,
      .line = 2,
      .text = "100,5",
      .unit = ShareUnit::Percent,
      .percentBecause = Because::PercentSign},
     SizePlace::Line,
     "line 2: the share '100,5' lies outside [0, 100] (read as percent, since a share is written with %)"},
    {"PercentOutsideForAShareAboveOne",
     {.kind = Kind::ShareOutside,
      .line = 2,
      .text = "100.5",
      .unit = ShareUnit::Percent,
      .percentBecause = Because::ShareAboveOne},
     SizePlace::Line,
     "line 2: the share '100.5' lies outside [0, 100] (read as percent, since a share exceeds 1)"},
    {"NoPointBetweenPercent",
     {.kind = Kind::NoPointBetween, .unit = ShareUnit::Percent},
     SizePlace::Line,
     "no point has a share strictly between 0 and 100 %, and a fit needs at least two such points"},
    {"OnlyOnePointOfFractions",
     {.kind = Kind::OnlyOnePoint, .line = 2},
     SizePlace::Line,
     "line 2: only this point has a share strictly between 0 and 1, and a fit needs at least two such points"},
    {"FitTooFewPoints",
     {.kind = Kind::FitTooFewPoints},
     SizePlace::Line,
     "a fit needs at least two points with a share strictly between 0 and 1"},
    {"SharesDoNotRiseFractions",
     {.kind = Kind::SharesDoNotRise, .share = 0.3},
     SizePlace::Line,
     "the shares do not rise with the diameter (every share used is 0.3): no log-normal fits them"},
    {"SharesDoNotRisePercent",
     {.kind = Kind::SharesDoNotRise, .unit = ShareUnit::Percent, .share = 0.2},
     SizePlace::Line,
     "the shares do not rise with the diameter (every share used is 20 %): no log-normal fits them"},
    {"FitBeyondDouble",
     {.kind = Kind::FitBeyondDouble},
     SizePlace::Line,
     "the shares rise too little with the diameter: the fitted median or sigma lies beyond the range of a double"},
    // A table's rows: the line it names is a row, the text's own lines stay lines.
    {"RowShareFalls",
     {.kind = Kind::ShareFalls, .line = 4, .text = "20", .otherText = "30", .otherLine = 3},
     SizePlace::Row,
     "row 4: the share '20' is below '30' on row 3: cumulative shares must not fall as the diameter grows"},
    {"RowDiameterNotIncreasing",
     {.kind = Kind::DiameterNotIncreasing, .line = 3, .text = "2", .otherText = "2", .otherLine = 2},
     SizePlace::Row,
     "row 3: the diameter '2' does not exceed '2' on row 2: diameters must increase from line to line"},
    {"RowSemicolonAndTab",
     {.kind = Kind::SemicolonAndTab, .line = 6},
     SizePlace::Row,
     "row 6: both a semicolon and a tab appear: the columns are separated by one of comma, semicolon, tab or "
     "blanks, the same in every line"},
    {"RowQuotesATypedLineWordAsTyped",
     {.kind = Kind::NotANumber, .line = 1, .field = Field::Share, .text = "3 on line 2", .separator = '\t'},
     SizePlace::Row,
     "row 1: the share '3 on line 2' is not a number (the decimal separator is the point or the comma)"},
    {"RowOfTheWholeTable",
     {.kind = Kind::NoPointBetween},
     SizePlace::Row,
     "no point has a share strictly between 0 and 1, and a fit needs at least two such points"},
};

// The whole table runs as one test. EXPECT does not stop the loop, so one run reports each entry
// whose sentence differs.
TEST(SizeAnalysisWords, SaysEachProblemNamingItsLineOrRow) {
    for (const Said& c : kSaid) {
        // Lasts for one pass of the loop, so a failure carries the name of its own entry only.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(words::English(c.problem, c.place), c.english);
    }
}

}  // namespace
