#pragma once
// The design layer's warnings in English, each input named by its option
// ("--field"), each warning one sentence without a line end. No Qt here.

#include <span>
#include <string>
#include <vector>

#include "design/warnings.h"

namespace words {

std::string English(const design::Warning& warning);
std::vector<std::string> English(std::span<const design::Warning> warnings);

// A study line's field: the sentences joined by " | ".
std::string JoinedEnglish(std::span<const design::Warning> warnings);

}  // namespace words
