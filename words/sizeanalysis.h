#pragma once
// Why a text is no size analysis, or why its points have no fit, in
// English: the messages esp-batch prints. No Qt here.

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/sizeanalysis.h"

namespace words {

// What the problem's lines are called: a file's lines, or the rows of a
// table read as one.
enum class SizePlace { Line, Row };

// "line 3: the share '40' is below '45' on line 2: cumulative shares must not
// fall as the diameter grows"; no "line N: " for a problem of line 0.
std::string English(const calc::SizeAnalysisProblem& problem, SizePlace place = SizePlace::Line);

}  // namespace words

namespace words {

// The same in Russian for the size analysis dialog: "строка 3: …" for a
// file's line, "ряд 3: …" for the table's row. A text quoted from a cell
// or a line is shortened to its first and last characters when long, so
// that a pasted number of thousands of digits never widens the dialog.
std::string Russian(const calc::SizeAnalysisProblem& problem, SizePlace place = SizePlace::Line);

// A text as a message quotes it: «...», its middle left out beyond `most`
// characters (UTF-8 characters, not bytes).
std::string QuotedShort(std::string_view text, std::size_t most = 40);

}  // namespace words
