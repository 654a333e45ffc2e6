#pragma once
// A measured particle size analysis as a lab report gives it: one point a
// line, the diameter in µm and the cumulative share of particles smaller
// than it.
//
// The file's rules:
// - Blank lines, and lines of nothing but separators, are skipped. The first
//   other line is a header when it does not begin with a number (a digit, a
//   sign or a point); it is not read further. No other line may be a header.
// - The two columns are separated by a comma, a semicolon, a tab or blanks,
//   the same in every line; blanks around a value are allowed. A line holding
//   two of comma, semicolon and tab is ambiguous and refused. The decimal
//   separator is the point, as in the window.
// - Values: an optional sign, digits with an optional point, an optional
//   exponent ("1.5", ".5", "2e-1"); nothing else.
// - Diameters are positive and increase from line to line.
// - Shares are fractions from 0 to 1, or percent from 0 to 100 when any
//   share exceeds 1. They never fall as the diameter grows; equal shares
//   (a size band the lab found empty) are allowed.
// - Shares of exactly 0 or 1 (0 or 100 percent) have no place on the
//   probability scale: they are left out of the fit and reported.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// A file that cannot be read as a size analysis. line() is the file's line
// (from 1) that shows the fault, 0 when the fault is the file's as a whole;
// what() begins with "line N: " when there is one.
class SizeAnalysisError : public std::runtime_error {
public:
    SizeAnalysisError(int line, const std::string& message);
    int line() const noexcept { return line_; }

private:
    int line_;
};

enum class ShareUnit { Fraction, Percent };

struct SizePoint {
    int line;         // in the file, from 1
    double diameter;  // µm
    double share;     // as a fraction, 0 to 1
};

struct SizeAnalysis {
    ShareUnit unit = ShareUnit::Fraction;
    char separator = ' ';             // ',', ';', '\t', or ' ' for blanks
    std::vector<SizePoint> used;      // shares strictly between 0 and 1
    std::vector<SizePoint> leftOut;   // shares of exactly 0 or 1
};

SizeAnalysis ReadSizeAnalysis(std::string_view text);

// "fractions" or "percent".
std::string_view ShareUnitName(ShareUnit unit);

}  // namespace calc
