#include "batch/convergereport.h"

#include <cmath>

#include "batch/output.h"
#include "design/emission.h"
#include "design/trial.h"
#include "calc/textbits.h"

namespace batch {

namespace {

std::string ThreeDigits(double v) { return calc::SignificantText(v, 3); }

// A number of the JSON member: null where the arithmetic gave none.
std::string Member(double v) { return std::isfinite(v) ? calc::ShortestText(v) : "null"; }

std::string Settings(const design::ConvergeSettings& s) {
    return "--max-diameter " + s.maxDiameter + " --step " + s.step + " --tolerance " + s.tolerance;
}

}  // namespace

std::string ConvergeLine(const design::ConvergeResult& c, double tol) {
    const std::string within =
        c.floor ? "Converged to " + ThreeDigits(design::kConvergeFloor) +
                      " of the dust, the floor of the arithmetic (the penetration is below what it resolves): "
                : "Converged within " + ThreeDigits(tol) + " of the penetration: ";
    return within + Settings(c.settings) + ", bound " + design::BoundText(c.bound) + " (the dust beyond dmax " +
           ThreeDigits(c.tail) + ", the step " + ThreeDigits(c.stepError) + ", the integration " +
           ThreeDigits(c.integration) + "; " + std::to_string(c.runs) + " runs)\n";
}

std::string NotConvergedText(const design::ConvergeResult& c) {
    return "could not converge: " + c.error + "; the best settings reached: " + Settings(c.settings);
}

std::string ConvergedMember(const design::ConvergeResult& c) {
    std::string m = "\"converged\": {\"max_diameter\": " + JsonString(c.settings.maxDiameter) +
                    ", \"step\": " + JsonString(c.settings.step) +
                    ", \"tolerance\": " + JsonString(c.settings.tolerance) + ", \"tail\": " + Member(c.tail) +
                    ", \"uncounted\": " + Member(c.uncounted) + ", \"step_change\": " + Member(c.stepChange) +
                    ", \"coarser_change\": " + Member(c.coarserChange) + ", \"step_error\": " + Member(c.stepError) +
                    ", \"integration\": " + Member(c.integration) + ", \"bound\": " + Member(c.bound) +
                    ", \"floor\": " + (c.floor ? "true" : "false") + ", \"runs\": " + std::to_string(c.runs);
    const bool finite = std::isfinite(c.tail) && std::isfinite(c.uncounted) && std::isfinite(c.stepChange) &&
                        std::isfinite(c.coarserChange) && std::isfinite(c.stepError) && std::isfinite(c.integration) &&
                        std::isfinite(c.bound);
    const std::string error = !c.ok    ? c.error
                              : finite ? std::string()
                                       : "the arithmetic gave no finite number for the members that are null";
    m += ", \"error\": " + (error.empty() ? std::string("null") : JsonString(error));
    return m + "}";
}

}  // namespace batch
