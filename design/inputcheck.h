#pragma once
// The strict reading of what a user gave: a text the window would read
// otherwise than written (a number only in part, a spin box's text that is
// no whole number), and a value the calculation cannot mean (a length of
// zero, a sigma of 1, a Kw above 1, a box beyond its range, a limit no
// precipitator is needed for). esp-batch refuses such a text unless asked
// to read as the window does; a study's line with one does not run. The
// fault is told as a value; its English is made in one place here. No Qt.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/run.h"
#include "design/warnings.h"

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

// The faults in English, naming the box or the loading by `label`:
// "--kw '0,5' is not a number as written: the window would read it as 0;
// write 0.5".
std::string FaultText(const InputFault& fault, InputLabel label = OptionLabel);
std::string FaultText(const LimitFault& fault, InputLabel label = OptionLabel);

// The label of a study's column in a line's error: "the kw".
std::string StudyLabel(std::string_view name);

// The error of a study's line whose own texts (`texts[i]` for the box
// `boxes[i]`; a column without a box is not checked) or whose inlet and limit
// hold a fault, ending "; the line does not run"; "" when none does.
std::string StudyLineError(std::span<const std::optional<calc::Input>> boxes, std::span<const std::string> texts,
                           std::optional<double> inlet, std::optional<double> limit);

}  // namespace design
