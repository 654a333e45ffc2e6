#pragma once
// The texts of the window's boxes as the command line leaves them, for the
// trials that run without the window, and the study's columns. No Qt here.

#include <vector>

#include "batch/options.h"
#include "calc/run.h"
#include "design/study.h"

namespace batch {

// Every box's text: the option's, or the window's stored text.
calc::InputTexts BaseTexts(const Options& options);

// The input options a study's header may name.
const std::vector<design::Column>& StudyColumns();

}  // namespace batch
