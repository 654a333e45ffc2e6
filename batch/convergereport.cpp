#include "batch/convergereport.h"

#include "batch/output.h"
#include "design/emission.h"
#include "design/trial.h"
#include "calc/textbits.h"

namespace batch {

namespace {

std::string ShortText(double v) { return calc::SignificantText(v, 3); }

std::string Settings(const design::ConvergeSettings& s) {
    return "--max-diameter " + s.maxDiameter + " --step " + s.step + " --tolerance " + s.tolerance;
}

}  // namespace

std::string ConvergeLine(const design::ConvergeResult& c, double tol) {
    const std::string within =
        c.floor ? "Converged to " + ShortText(design::kConvergeFloor) +
                      " of the dust, the floor of the arithmetic (the penetration is below what it resolves): "
                : "Converged within " + ShortText(tol) + " of the penetration: ";
    return within + Settings(c.settings) + ", bound " + design::BoundText(c.bound) + " (the dust beyond dmax " +
           ShortText(c.tail) + ", the step " + ShortText(c.stepError) + ", the integration " +
           ShortText(c.integration) + "; " + std::to_string(c.runs) + " runs)\n";
}

std::string NotConvergedText(const design::ConvergeResult& c) {
    return "could not converge: " + c.error + "; the best settings reached: " + Settings(c.settings);
}

std::string ConvergedMember(const design::ConvergeResult& c) {
    std::string m =
        "\"converged\": {\"max_diameter\": " + JsonString(c.settings.maxDiameter) +
        ", \"step\": " + JsonString(c.settings.step) + ", \"tolerance\": " + JsonString(c.settings.tolerance) +
        ", \"tail\": " + design::NumberText(c.tail) + ", \"uncounted\": " + design::NumberText(c.uncounted) +
        ", \"step_change\": " + design::NumberText(c.stepChange) +
        ", \"coarser_change\": " + design::NumberText(c.coarserChange) +
        ", \"step_error\": " + design::NumberText(c.stepError) +
        ", \"integration\": " + design::NumberText(c.integration) + ", \"bound\": " + design::NumberText(c.bound) +
        ", \"floor\": " + (c.floor ? "true" : "false") + ", \"runs\": " + std::to_string(c.runs);
    m += ", \"error\": " + (c.ok ? std::string("null") : JsonString(c.error));
    return m + "}";
}

}  // namespace batch
