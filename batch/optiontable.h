#pragma once
// The options of the batch program besides the input boxes (those are
// calc::kInputs): each with its names, its value's name, its place and text
// in the help, and how it stores its value. An option is added here (and
// its field in Options); the parser and the help text follow.

#include <span>
#include <string>
#include <string_view>

#include "batch/options.h"

namespace batch {

// The groups of the help text after the inputs, in their order there.
enum class Section { Dust, Physics, Design, Limit, Graph, Output };
inline constexpr std::string_view kSectionHeadings[] = {"Measured dust:",
                                                        "Physics beyond the window's model (esp-batch only):",
                                                        "Solving and studies:",
                                                        "Emission limit and uncertainty:",
                                                        "Graph:",
                                                        "Output:"};

// Stores an option's value (a switch gets ""); returns the usage error, if any.
using Apply = Refusal (*)(Options& o, std::string_view value);

struct OptionEntry {
    char shortName;          // '\0' for none
    std::string_view name;   // without the leading "--"
    std::string_view value;  // the value's name in the help text; "" for a switch
    Section section;
    std::string_view help;  // '\n' starts a further line
    Apply apply;
};

// Every option besides the boxes, in the order of the help text within a section.
std::span<const OptionEntry> OptionTable();

}  // namespace batch
