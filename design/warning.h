#pragma once
// What makes an answer one not to trust, as a value (design/warnings.h
// finds them). No Qt here.

#include <string>

#include "calc/inputs.h"
#include "calc/run.h"

namespace design {

// What makes an answer one not to trust, as a value: its kind, the input it
// concerns and its numbers. The words are the renderer's (words/).
enum class WarningKind {
    TextReadInPart,        // a box's text read only as far as its number goes
    SpinNotWhole,          // a spin box's text not a whole number: its lowest value
    NotPositive,           // a physical input of zero or less
    KwAboveOne,            // Kw above 1
    Tail,                  // the dust beyond the table is more than 1 % of the penetration
    Step,                  // the step moves the total by more than 1 % of the penetration
    EndedOnPage,           // the run ended on a message page
    CalibratedKwAboveOne,  // a solve calibrated Kw to above 1
    Sparkover,             // a field above the sparkover of air at the gas's density
    FewIons,               // the median size reaches less than a tenth of its field saturation charge
    UnevenFlow,            // a velocity-sd above 0.5
};

struct Warning {
    WarningKind kind{};
    std::string input;           // the option name of the input concerned ("field"), when one is
    calc::Input box{};           // and its box
    std::string text;            // its text as typed (the answer's value for a calibrated Kw)
    std::string readAs;          // TextReadInPart: the number read; SpinNotWhole: the value taken
    double amount = 0;           // Tail: the share beyond the table; Step: the estimated change
    double penetration = 0;      // Tail, Step: 1 - total, or 1 - target
    double coverage = 0;         // Tail: the passage of the last row
    bool againstTarget = false;  // Tail, Step: the penetration is 1 - target
    calc::RunEnd end{};          // EndedOnPage
    std::size_t field = 0;       // Sparkover: the field, from 1
    double limit = 0;            // Sparkover: the sparkover field, kV/m; FewIons: the median, µm

    friend bool operator==(const Warning&, const Warning&) = default;
};

}  // namespace design
