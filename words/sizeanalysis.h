#pragma once
// Why a text is no size analysis, or why its points have no fit, in
// English: the messages esp-batch prints. No Qt here.

#include <string>

#include "calc/sizeanalysis.h"

namespace words {

// What the problem's lines are called: a file's lines, or the rows of a
// table read as one.
enum class SizePlace { Line, Row };

// "line 3: the share '40' is below '45' on line 2: cumulative shares must not
// fall as the diameter grows"; no "line N: " for a problem of line 0.
std::string English(const calc::SizeAnalysisProblem& problem, SizePlace place = SizePlace::Line);

}  // namespace words
