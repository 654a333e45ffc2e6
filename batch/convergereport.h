#pragma once
// How --converge tells what it chose: a line of text, and the JSON member
// "converged". No Qt here.

#include <string>

#include "batch/json.h"
#include "design/converge.h"

namespace batch {

// "Converged within 0.01 of the penetration: --max-diameter 256 --step
// 0.125 --tolerance 50 (...; 9 runs)" and a line end.
std::string ConvergeLine(const design::ConvergeResult& c, double tol);

// "could not converge: ...; the best settings reached: ...", no line end.
std::string NotConvergedText(const design::ConvergeResult& c);

// The JSON value of "converged": the texts chosen, the estimates at them
// (null where the arithmetic gave none), the runs, and "error" when it
// could not converge.
json::Value ConvergedValue(const design::ConvergeResult& c);

}  // namespace batch
