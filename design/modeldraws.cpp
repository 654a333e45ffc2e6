/*
 * Matches a drawn name to a place in the model and writes the drawn text there. FindDustPart and
 * DrawnModelText each look up one family of names, IsModelDrawName asks both, and PutModelDraw
 * uses the same lookups to choose where the value goes. A name that none of them knows changes
 * nothing.
 */
#include "design/modeldraws.h"

#include "calc/numtext.h"

namespace design {

namespace {

// The numbers of the gas and the charging that can be drawn.
constexpr ModelText kDrawnModelTexts[] = {ModelText::GasTemperature, ModelText::GasPressure,    ModelText::Permittivity,
                                          ModelText::IonDensity,     ModelText::CurrentDensity, ModelText::VelocitySd};

}  // namespace

std::optional<DustPartName> FindDustPart(std::string_view name) {
    for (const calc::DustKindInfo& k : calc::DustKinds())
        for (std::size_t i = 0; i < k.parts.size(); ++i)
            if (name.size() == k.name.size() + 1 + k.parts[i].name.size() && name.starts_with(k.name) &&
                name[k.name.size()] == '-' && name.ends_with(k.parts[i].name))
                return DustPartName{&k, i};
    return std::nullopt;
}

std::optional<ModelText> DrawnModelText(std::string_view name) {
    for (ModelText input : kDrawnModelTexts)
        if (ModelTextOption(input) == name) return input;
    return std::nullopt;
}

bool IsModelDrawName(std::string_view name) {
    return name == "sneakage" || name == "rapping" || FindDustPart(name).has_value() ||
           DrawnModelText(name).has_value();
}

void PutModelDraw(std::string_view name, const std::string& text, calc::Model& model) {
    const double value = calc::ParseReal(text);
    if (name == "sneakage") {
        model.sneakage = value;
        model.sneakageText = text;
    } else if (name == "rapping") {
        model.rapping = value;
        model.rappingText = text;
    } else if (const std::optional<DustPartName> part = FindDustPart(name)) {
        // The part's index has a meaning only within its own kind, so another kind's dust is left
        // untouched.
        if (model.dust.kind != part->kind->kind || part->part >= model.dust.parts.size()) return;
        model.dust.parts[part->part] = value;
        model.dust.partTexts[part->part] = text;
    } else if (const std::optional<ModelText> input = DrawnModelText(name)) {
        ReadModelText(*input, text, model);
    }
}

}  // namespace design
