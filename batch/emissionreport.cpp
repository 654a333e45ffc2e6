#include "batch/emissionreport.h"

#include "design/emission.h"
#include "calc/textbits.h"

namespace batch {

EmissionReport EmissionOf(const Options& options, std::optional<double> etaTotal, double totalBound) {
    return design::EmissionOf(options.inlet ? design::ReadPositive(*options.inlet) : std::nullopt,
                              options.limit ? design::ReadPositive(*options.limit) : std::nullopt, etaTotal,
                              totalBound);
}

std::string EmissionMembers(const EmissionReport& e) {
    const auto number = [](const std::optional<double>& v) { return v ? calc::ShortestText(*v) : "null"; };
    const std::optional<bool> meets = e.Meets();
    std::string m = "\"outlet\": " + number(e.outlet);
    if (e.outletBound > 0) m += ",\n  \"outlet_bound\": " + calc::ShortestText(e.outletBound);
    m += ",\n  \"limit\": " + number(e.limit) + ",\n  \"meets\": " + (meets ? (*meets ? "true" : "false") : "null");
    m += ",\n  \"verdict\": " + (e.verdict ? "\"" + std::string(design::VerdictName(*e.verdict)) + "\"" : "null");
    return m;
}

std::string LimitTargetText(const Options& options) { return *design::LimitTargetText(*options.inlet, *options.limit); }

std::optional<design::LimitGoal> LimitGoalOf(const Options& options) {
    if (!options.inlet || !options.limit) return std::nullopt;
    const std::optional<double> inlet = design::ReadPositive(*options.inlet),
                                limit = design::ReadPositive(*options.limit);
    if (!inlet || !limit) return std::nullopt;
    return design::LimitGoal{*inlet, *limit};
}

}  // namespace batch
