/*
 * Carries the inlet and limit options, kept as typed text, over to the design code as numbers, and
 * turns the resulting emission into JSON members. Text that ReadPositive gives no number for is
 * treated like an option not given.
 */
#include "batch/emissionreport.h"

#include "design/emission.h"
#include "calc/modelrun.h"
#include "calc/textbits.h"

namespace batch {

EmissionReport EmissionOf(const Options& options, std::optional<double> etaTotal, double totalBound) {
    return design::EmissionOf(
        calc::DescribedShare(options.model), options.inlet ? design::ReadPositive(*options.inlet) : std::nullopt,
        options.limit ? design::ReadPositive(*options.limit) : std::nullopt, etaTotal, totalBound);
}

json::Members EmissionMembers(const EmissionReport& e) {
    using json::Value;
    json::Members m = {{"outlet", Value::Number(e.outlet)}};
    // A bound of 0 means none was given, so the member is left out rather than written as 0.
    if (e.outletBound > 0) m.emplace_back("outlet_bound", Value::Number(e.outletBound));
    m.emplace_back("limit", Value::Number(e.limit));
    m.emplace_back("meets", Value::Bool(e.Meets()));
    m.emplace_back("verdict", e.verdict ? Value::String(design::VerdictName(*e.verdict)) : Value());
    return m;
}

// Reads both options without a test: call it only when inlet and limit are given.
std::string LimitTargetText(const Options& options) { return *design::LimitTargetText(*options.inlet, *options.limit); }

std::optional<design::LimitGoal> LimitGoalOf(const Options& options) {
    if (!options.inlet || !options.limit) return std::nullopt;
    const std::optional<double> inlet = design::ReadPositive(*options.inlet),
                                limit = design::ReadPositive(*options.limit);
    // A goal needs both numbers; one alone gives none.
    if (!inlet || !limit) return std::nullopt;
    return design::LimitGoal{*inlet, *limit};
}

}  // namespace batch
