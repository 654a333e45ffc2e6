#pragma once
// The model's inputs that a Monte Carlo draws, besides the boxes and the
// inlet: the sneakage, the rapping, a part of the dust ("rosin-rammler-n"),
// and the numbers of the gas and the charging by their option's name. A
// drawn text is typed into a sample's copy of the model here. No Qt here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calc/physics.h"
#include "design/modeltext.h"

namespace design {

// A part of a dust's kind, as a drawn name names it: KIND-PART.
struct DustPartName {
    const calc::DustKindInfo* kind = nullptr;
    std::size_t part = 0;
};
std::optional<DustPartName> FindDustPart(std::string_view name);

// The number of the gas or the charging a drawn name names.
std::optional<ModelText> DrawnModelText(std::string_view name);

// Whether a drawn name is one of the model's inputs.
bool IsModelDrawName(std::string_view name);

// Types a drawn text of such an input into the model (a part of a dust the
// model does not have is left alone; a drawn ion or current density is
// every field's).
void PutModelDraw(std::string_view name, const std::string& text, calc::Model& model);

}  // namespace design
