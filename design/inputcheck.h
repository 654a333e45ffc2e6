#pragma once
// The strict reading of what a user gave: a text the window would read
// otherwise than written (a number only in part, a spin box's text that is
// no whole number), and a value the calculation cannot mean (a length of
// zero, a sigma of 1, a Kw above 1, a box beyond its range, a limit no
// precipitator is needed for). esp-batch refuses such a text unless asked
// to read as the window does; a study's line with one does not run. The
// fault is told as a value; words/ says it. No Qt.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "calc/run.h"

namespace design {

struct InputFault {
    enum class Kind : std::uint8_t {
        NotANumber,        // an edit box's text not read whole (empty, "0,5", "4OO", "1e")
        NotPositive,       // zero or less where only a positive value means something
        SigmaNotAboveOne,  // the window stops on its page
        KwOutside,         // Kw outside (0, 1]
        NotWholeNumber,    // a spin box's text the window reads as the box's lowest value
        OutOfRange,        // a spin box's whole number beyond the box's limits
    };
    calc::Input box;
    Kind kind;
    std::string text;     // as given
    std::string readsAs;  // the value the window reads from it, as text
};

// The fault of a box's text, or nullopt when the window reads the text whole
// (blanks around it aside) and its value is one the box means.
std::optional<InputFault> CheckInput(calc::Input box, std::string_view text);

// An emission limit no cleaning is needed for: at or above the inlet loading
// itself, 1000 x inlet (g/m³) in mg/m³.
struct LimitFault {
    double inlet;  // g/m³
    double limit;  // mg/m³
};
std::optional<LimitFault> CheckLimit(double inlet, double limit);

// The first fault of a study's line: in its own texts (`texts[i]` for the
// box `boxes[i]`; a column without a box is not checked), else in its inlet
// and limit; nullopt when none has one.
std::optional<std::variant<InputFault, LimitFault>> StudyLineFault(std::span<const std::optional<calc::Input>> boxes,
                                                                   std::span<const std::string> texts,
                                                                   std::optional<double> inlet,
                                                                   std::optional<double> limit);

}  // namespace design
