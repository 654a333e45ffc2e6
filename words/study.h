#pragma once
// The words of a study's fields and messages in English, with option names.

#include "design/study.h"

namespace words {

design::StudyWords StudyEnglish();

}  // namespace words
