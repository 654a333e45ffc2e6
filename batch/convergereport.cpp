/*
 * Words the outcome of a convergence search in three ways: a line for success, a line for failure,
 * and a JSON object that serves both. They only read the ConvergeResult, and the two text forms
 * share one spelling of the settings, written as the options a user can type back. Neither text
 * function looks at c.ok, so the caller has to choose between them.
 */
#include "batch/convergereport.h"

#include <cmath>

#include "batch/output.h"
#include "design/emission.h"
#include "design/trial.h"
#include "calc/textbits.h"
#include "words/problems.h"

namespace batch {

namespace {

std::string ThreeDigits(double v) { return calc::SignificantText(v, 3); }

std::string Settings(const design::ConvergeSettings& s) {
    return "--max-diameter " + s.maxDiameter + " --step " + s.step + " --tolerance " + s.tolerance;
}

}  // namespace

std::string ConvergeLine(const design::ConvergeResult& c, double tol) {
    // With c.floor set, the accuracy named is the constant kConvergeFloor and tol is left out of
    // the line altogether; otherwise tol is what the line quotes.
    const std::string within =
        c.floor ? "Converged to " + ThreeDigits(design::kConvergeFloor) +
                      " of the dust, the floor of the arithmetic (the penetration is below what it resolves): "
                : "Converged within " + ThreeDigits(tol) + " of the penetration: ";
    return within + Settings(c.settings) + ", bound " + design::BoundText(c.bound) + " (the dust beyond dmax " +
           ThreeDigits(c.tail) + ", the step " + ThreeDigits(c.stepError) + ", the integration " +
           ThreeDigits(c.integration) + "; " + std::to_string(c.runs) + " runs)\n";
}

// c.problem is optional, so it is tested before it is read.
std::string NotConvergedText(const design::ConvergeResult& c) {
    return "could not converge: " + (c.problem ? words::English(*c.problem) : std::string()) +
           "; the best settings reached: " + Settings(c.settings);
}

json::Value ConvergedValue(const design::ConvergeResult& c) {
    using json::Value;
    // Covers the seven estimates written below. Value::Number turns a nan or an infinity into
    // null, and this flag lets "error" explain such nulls even when c.ok is true.
    const bool finite = std::isfinite(c.tail) && std::isfinite(c.uncounted) && std::isfinite(c.stepChange) &&
                        std::isfinite(c.coarserChange) && std::isfinite(c.stepError) && std::isfinite(c.integration) &&
                        std::isfinite(c.bound);
    // A failed search comes first: its own problem is told even if some estimates are not finite
    // as well. An empty text here becomes a null "error" below.
    const std::string error = !c.ok    ? (c.problem ? words::English(*c.problem) : std::string())
                              : finite ? std::string()
                                       : "the arithmetic gave no finite number for the members that are null";
    // The settings go out as strings, the same texts Settings prints, while the estimates are
    // numbers.
    return Value::Object({{"max_diameter", Value::String(c.settings.maxDiameter)},
                          {"step", Value::String(c.settings.step)},
                          {"tolerance", Value::String(c.settings.tolerance)},
                          {"tail", Value::Number(c.tail)},
                          {"uncounted", Value::Number(c.uncounted)},
                          {"step_change", Value::Number(c.stepChange)},
                          {"coarser_change", Value::Number(c.coarserChange)},
                          {"step_error", Value::Number(c.stepError)},
                          {"integration", Value::Number(c.integration)},
                          {"bound", Value::Number(c.bound)},
                          {"floor", Value::Bool(c.floor)},
                          {"runs", Value::Integer(c.runs)},
                          {"error", error.empty() ? Value() : Value::String(error)}});
}

}  // namespace batch
