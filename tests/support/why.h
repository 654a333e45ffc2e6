#pragma once
// Why a solve or a converge has no answer, in the words esp-batch prints:
// for a failed assertion's message and for tests of those words.

#include <string>

#include "design/converge.h"
#include "design/solve.h"
#include "words/problems.h"

inline std::string Why(const design::SolveAnswer& a) { return a.problem ? words::English(*a.problem) : std::string(); }
inline std::string Why(const design::ConvergeResult& c) {
    return c.problem ? words::English(*c.problem) : std::string();
}
