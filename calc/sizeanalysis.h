#pragma once
// A measured particle size analysis as a lab report gives it: one point a
// line, the diameter in µm and the cumulative share of particles smaller
// than it.
//
// The file's rules (those of files as spreadsheets write them):
// - Blank lines, and lines of nothing but separators, are skipped. The lines
//   before the first one that begins with a number (a digit, a sign, a point,
//   or a comma and a digit) are headers, as many as there are (names, then
//   units); they are not read further. No later line may be a header.
// - The two columns are separated by a comma, a semicolon, a tab or blanks,
//   the same in every line; blanks around a value are allowed. A line
//   holding both a semicolon and a tab is ambiguous and refused. A trailing
//   empty field (a separator ending the line) is ignored.
// - The separator settles the decimal separator: with semicolons or tabs a
//   comma in a number is a decimal comma ("0,5" is 0.5), and the point is
//   read too; with commas or blanks the point is the only one.
// - Values: an optional sign, digits with an optional decimal separator, an
//   optional exponent ("1.5", ".5", "2e-1"); nothing else, but for a "%"
//   after a share.
// - Diameters are positive and increase from line to line.
// - Shares are fractions from 0 to 1, or percent from 0 to 100 when any
//   share exceeds 1 or any is written with "%". They never fall as the
//   diameter grows; equal shares (a size band the lab found empty) are
//   allowed.
// - Shares of exactly 0 or 1 (0 or 100 percent) have no place on the
//   probability scale: they are left out of the fit and reported.

#include <string>
#include <string_view>
#include <vector>

#include "calc/result.h"

namespace calc {

enum class ShareUnit { Fraction, Percent };

struct SizePoint {
    int line;         // in the file, from 1
    double diameter;  // µm
    double share;     // as a fraction, 0 to 1
};

struct SizeAnalysis {
    ShareUnit unit = ShareUnit::Fraction;
    char separator = ' ';            // ',', ';', '\t', or ' ' for blanks
    std::vector<SizePoint> used;     // shares strictly between 0 and 1
    std::vector<SizePoint> leftOut;  // shares of exactly 0 or 1
};

// Why a text is no size analysis, or why its points have no fit: the kind,
// the line, the texts and numbers concerned; words/ says it. A field a kind
// does not use keeps its default, so that problems compare whole.
struct SizeAnalysisProblem {
    enum class Kind {
        // The reader's, of one line.
        ValueMissing,           // field
        NotANumber,             // field, text, separator (which decimal separators are read)
        BeyondDouble,           // field, text
        SemicolonAndTab,        // the line alone
        SeparatorChanges,       // separator (this line's), otherSeparator and otherLine (the first data line's)
        ColumnCount,            // count (fields found), separator
        DiameterNotPositive,    // text
        DiameterNotIncreasing,  // text, otherText and otherLine (the data line before)
        // The reader's, of the file as a whole (line 0).
        NoData,  // count (header lines)
        // The reader's, of the shares.
        ShareOutside,    // text, unit, percentBecause
        ShareFalls,      // text, otherText and otherLine (the data line before)
        NoPointBetween,  // unit (line 0)
        OnlyOnePoint,    // unit; line is that point's
        // The fit's (line 0).
        FitTooFewPoints,  // nothing more
        SharesDoNotRise,  // share (every share used, as a fraction), unit
        FitBeyondDouble,  // nothing more
    };
    enum class Field { Diameter, Share };
    // Why shares are read as percent.
    enum class PercentBecause { NotPercent, PercentSign, ShareAboveOne };

    Kind kind{};
    int line = 0;  // in the file, from 1; 0 for the file as a whole
    Field field = Field::Diameter;
    std::string text{};       // as written
    std::string otherText{};  // as written on otherLine
    int otherLine = 0;
    char separator = 0;       // ',', ';', '\t', or ' ' for blanks
    char otherSeparator = 0;  // as separator
    int count = 0;
    ShareUnit unit = ShareUnit::Fraction;
    PercentBecause percentBecause = PercentBecause::NotPercent;
    double share = 0;

    bool operator==(const SizeAnalysisProblem&) const = default;
};

// Whether lines before the first one that begins with a number are headers
// (a file's, as above) or data like every other line (a table's rows, where a
// first row that is not a number is a fault of that row).
enum class Headers { Allowed, None };

// The analysis, or why the text is none (a problem with the line that shows
// it, or line 0 when it is the file's as a whole).
Result<SizeAnalysis, SizeAnalysisProblem> ReadSizeAnalysis(std::string_view text, Headers headers = Headers::Allowed);

// "fractions" or "percent".
std::string_view ShareUnitName(ShareUnit unit);

}  // namespace calc
