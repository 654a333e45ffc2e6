#include "batch/convergereport.h"

#include "batch/output.h"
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
    return "Converged within " + ShortText(tol) + " of the penetration: " + Settings(c.settings) +
           " (the dust beyond dmax " + ShortText(c.tail) + ", the change from halving the step " +
           ShortText(c.stepChange) + ", from a finer integral tolerance " + ShortText(c.toleranceChange) + "; " +
           std::to_string(c.runs) + " runs)\n";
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
        ", \"tolerance_change\": " + design::NumberText(c.toleranceChange) + ", \"runs\": " + std::to_string(c.runs);
    m += ", \"error\": " + (c.ok ? std::string("null") : JsonString(c.error));
    return m + "}";
}

}  // namespace batch
