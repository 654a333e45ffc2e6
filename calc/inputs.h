#pragma once
// The fourteen input boxes in one table: each box's name in the window, its
// option name in esp-batch and a study's header, its stored text, its limits
// (spin boxes only), its unit and its meaning. The window's construction,
// esp-batch's options and help, the study's columns and the tests read it,
// so each stored text is written here once. No Qt here.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/run.h"

namespace calc {

struct InputInfo {
    Input box;
    std::string_view widget;      // the box's name in the window
    std::string_view option;      // esp-batch's long option, without "--"
    std::string_view storedText;  // the window's own default
    bool spin;                    // a spin box rather than an edit box
    std::int32_t lowest;          // a spin box's limits (read for a text that is no integer)
    std::int32_t highest;
    std::string_view unit;
    std::string_view meaning;
};

inline constexpr std::array<InputInfo, kInputCount> kInputs = {{
    {Input::Edmed, "Edmed", "median", "2", false, 0, 0, "µm", "median diameter dmed"},
    {Input::Esigma, "Esigma", "sigma", "2", false, 0, 0, "", "geometric standard deviation"},
    {Input::Edmax, "Edmax", "max-diameter", "2", false, 0, 0, "µm", "largest diameter dmax"},
    {Input::Edelta, "Edelta", "step", "2", false, 0, 0, "µm", "diameter step delta"},
    {Input::Evjaz, "Evjaz", "viscosity", "1.75", false, 0, 0, "x100000 Pa s", "gas viscosity"},
    {Input::EL, "EL", "length", "15", false, 0, 0, "m", "active zone length L"},
    {Input::EH, "EH", "spacing", "0.5", false, 0, 0, "m", "electrode spacing H"},
    {Input::EE, "EE", "field", "100", false, 0, 0, "kV/m", "field strength E"},
    {Input::EVG, "EVG", "gas-velocity", "1", false, 0, 0, "m/s", "gas velocity VG"},
    {Input::EditKW, "EditKW", "kw", "0.5", false, 0, 0, "", "velocity reduction coefficient"},
    {Input::SEtd, "SEtd", "diameter-decimals", "2", true, kSEtdMin, 15, "", "decimals of d"},
    {Input::SEtf, "SEtf", "density-decimals", "5", true, kSEtfMin, 20, "", "decimals of f"},
    {Input::SEtR, "SEtR", "decimals", "5", true, kSEtRMin, 20, "", "decimals of R, dR, W, eta"},
    {Input::SEpint, "SEpint", "tolerance", "50", true, kSEpintMin, 1000000, "millionths", "integral tolerance"},
}};

consteval bool InBoxOrder() {
    for (std::size_t i = 0; i < kInputs.size(); ++i)
        if (static_cast<std::size_t>(kInputs[i].box) != i) return false;
    return true;
}
static_assert(InBoxOrder(), "kInputs is indexed by Input");

inline const InputInfo& InputInfoOf(Input box) { return kInputs[static_cast<std::size_t>(box)]; }

// Every box's stored text.
inline InputTexts StoredTexts() {
    InputTexts texts;
    for (const InputInfo& i : kInputs) texts[static_cast<std::size_t>(i.box)] = std::string(i.storedText);
    return texts;
}

}  // namespace calc
