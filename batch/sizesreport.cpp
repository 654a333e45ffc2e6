/*
 * Computes the facts of the requested sizes once and writes them as text, CSV or JSON members.
 * SizesOf does the reading and calculating; the three writers only format the PermitSizes they are
 * given. Text and CSV round to six significant digits through Six, while JSON gets the numbers
 * unrounded. All three add the PM facts only when withInlet is set.
 */
#include "batch/sizesreport.h"

#include "calc/textbits.h"
#include "design/emission.h"

namespace batch {

namespace {

std::string Six(double v) { return calc::SignificantText(v, 6); }

// Anything but exactly 10 is named PM2.5, so a third cut would need its own case here and in
// SizesMembers, which makes the same test.
const char* PmName(double aerodynamic) { return aerodynamic == 10 ? "PM10" : "PM2.5"; }

}  // namespace

std::optional<design::PermitSizes> SizesOf(const Options& options, const calc::InputTexts& texts) {
    if (options.sizes.empty()) return std::nullopt;
    // An inlet that cannot be read as positive becomes nullopt and does not prevent the sizes from
    // being computed.
    const std::optional<double> inlet = options.inlet ? design::ReadPositive(*options.inlet) : std::nullopt;
    return design::PermitSizesOf(options.model, texts, options.sizes, inlet);
}

std::string SizesLines(const design::PermitSizes& facts, bool withInlet) {
    std::string text;
    for (const design::SizeFact& f : facts.sizes) {
        text += "Size " + Six(f.d) + " µm:";
        // The charge is optional; without one the line goes straight from the size to the drift.
        if (f.charge) text += " charge " + Six(*f.charge) + " e,";
        text += " drift " + Six(f.drift) + " m/s, penetration " + Six(f.penetration) + ", efficiency " +
                Six(f.efficiency) + "\n";
    }
    // withInlet may be true only if the facts were computed with a readable inlet, since the
    // outlet and inlet are dereferenced here without a test. SizesCsv has the same precondition.
    if (withInlet)
        for (const design::PmFact& pm : facts.pm)
            text += std::string(PmName(pm.aerodynamic)) + " at the outlet: " + Six(*pm.outlet) + " mg/m³ of " +
                    Six(*pm.inlet) + " mg/m³ at the inlet, efficiency " + Six(pm.efficiency) + " (below " +
                    Six(pm.geometric) + " µm geometric)\n";
    return text;
}

std::string SizesCsv(const design::PermitSizes& facts, bool withInlet) {
    // A size without a charge keeps its empty cell, so that each line has five columns, as in
    // "0.3,,0.00612,0.0734,0.9266".
    std::string text = "diameter_um,charge_e,drift_m_s,penetration,efficiency\n";
    for (const design::SizeFact& f : facts.sizes)
        text += Six(f.d) + "," + (f.charge ? Six(*f.charge) : std::string()) + "," + Six(f.drift) + "," +
                Six(f.penetration) + "," + Six(f.efficiency) + "\n";
    if (withInlet) {
        // The PM facts have six columns of their own, so a second header starts a second table in
        // the same text.
        text += "pm,cut_um,geometric_um,inlet_mg_m3,outlet_mg_m3,efficiency\n";
        for (const design::PmFact& pm : facts.pm)
            text += std::string(PmName(pm.aerodynamic)) + "," + Six(pm.aerodynamic) + "," + Six(pm.geometric) + "," +
                    Six(*pm.inlet) + "," + Six(*pm.outlet) + "," + Six(pm.efficiency) + "\n";
    }
    return text;
}

json::Members SizesMembers(const design::PermitSizes& facts, bool withInlet) {
    using json::Value;
    // The charge, inlet and outlet go to Value::Number as optionals, without being dereferenced,
    // so a missing one needs no case of its own here.
    std::vector<Value> sizes;
    for (const design::SizeFact& f : facts.sizes)
        sizes.push_back(Value::Object({{"diameter", Value::Number(f.d)},
                                       {"charge", Value::Number(f.charge)},
                                       {"drift", Value::Number(f.drift)},
                                       {"penetration", Value::Number(f.penetration)},
                                       {"efficiency", Value::Number(f.efficiency)}}));
    json::Members m = {{"sizes", Value::Array(std::move(sizes))}};
    if (withInlet)
        for (const design::PmFact& pm : facts.pm)
            m.emplace_back(pm.aerodynamic == 10 ? "pm10" : "pm2_5",
                           Value::Object({{"cut", Value::Number(pm.aerodynamic)},
                                          {"geometric_cut", Value::Number(pm.geometric)},
                                          {"inlet", Value::Number(pm.inlet)},
                                          {"outlet", Value::Number(pm.outlet)},
                                          {"efficiency", Value::Number(pm.efficiency)}}));
    return m;
}

}  // namespace batch
