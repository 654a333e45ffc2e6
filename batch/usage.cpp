// The help text, made from the table of the inputs and the option table.

#include <iterator>
#include <string>

#include "batch/optiontable.h"
#include "batch/options.h"
#include "calc/inputs.h"
#include "calc/textbits.h"
#include "version.h"

namespace batch {

namespace {

// Pads with blanks to a width in characters.
void PadTo(std::string& text, std::size_t width) {
    // Counts characters and not bytes, as a letter such as µ takes two bytes and would shift the
    // columns. A text already at the width or past it is left as it is, with no blank added.
    if (const std::size_t chars = calc::Utf8Width(text); chars < width) text.append(width - chars, ' ');
}

// Shared by the input lines and the option lines, so both kinds of description line up.
constexpr std::size_t kDescriptionColumn = 28;

// The option's names and value, then its description in its column (on a
// line of its own after a long name).
std::string HelpLines(const OptionEntry& x) {
    std::string line = "  ";
    // An option without a short name starts with its long name right after the indent; no room is
    // kept for the missing letter.
    if (x.shortName) line += std::string("-") + x.shortName + ", ";
    line += "--" + std::string(x.name);
    if (!x.value.empty()) line += " " + std::string(x.value);
    std::string text;
    // At least two blanks must part the name from its description: a line of 26 characters still
    // shares its line with it, one of 27 goes on a line of its own.
    if (calc::Utf8Width(line) + 2 > kDescriptionColumn) {
        text += line + "\n";
        line.clear();
    }
    // Runs once for each line of the help, and at least once, so an option with an empty help is
    // still listed.
    for (std::string_view help = x.help;;) {
        const std::size_t end = help.find('\n');
        // On the first pass this fills up after the name; on later passes, or after a long name,
        // line is empty and becomes 28 blanks of indent.
        PadTo(line, kDescriptionColumn);
        text += line;
        text += help.substr(0, end);
        text += '\n';
        line.clear();
        // Must come before the step below: npos + 1 wraps to 0, which would take the same text
        // again without end.
        if (end == std::string_view::npos) return text;
        help = help.substr(end + 1);
    }
}

}  // namespace

std::string UsageText() {
    std::string text =
        "Usage: esp-batch [options]\n"
        "Runs one calculation of the precipitator's collection efficiency, as the\n"
        "window would with the given texts typed into its boxes, and prints the result.\n"
        "Each input takes the text a user would type into the box named on its line;\n"
        "a box left out keeps the stored text that ends the line.\n"
        "\n"
        "Inputs:\n";
    for (const calc::InputInfo& b : calc::kInputs) {
        // Unlike HelpLines, this has no line break for long names. The fixed parts take 9
        // characters, so an option name of 19 or more would touch its meaning.
        std::string line = "  --" + std::string(b.option) + " TEXT";
        PadTo(line, kDescriptionColumn);
        line += b.meaning;
        if (!b.unit.empty()) line += ", " + std::string(b.unit);
        // The box's name starts after 60 characters and its stored text after 68. A meaning with
        // its unit that reaches 60, or a box name of 8 or more, runs into the next column.
        PadTo(line, 60);
        line += b.widget;
        PadTo(line, 68);
        text += line + std::string(b.storedText) + "\n";
    }
    // The section's value serves as the index into kSectionHeadings, so the two must keep the same
    // order, and an option whose section has no heading would not be listed. Within a section the
    // options keep the order of the table.
    for (std::size_t section = 0; section < std::size(kSectionHeadings); ++section) {
        text += "\n" + std::string(kSectionHeadings[section]) + "\n";
        for (const OptionEntry& x : OptionTable())
            if (static_cast<std::size_t>(x.section) == section) text += HelpLines(x);
    }
    // Everything from here on is fixed text, not built from the tables. A change to the strict
    // reading, the warnings or an exit status has to be made here by hand as well.
    text +=
        "\n"
        "Options may be written --name value or --name=value.\n"
        "\n"
        "Input texts are read strictly: a text not read whole ('0,5', '4OO'), a\n"
        "length, spacing, gas velocity, field, viscosity, median, dmax or step of zero\n"
        "or less, a sigma of 1 or less, a Kw outside (0, 1], a decimals or tolerance\n"
        "text outside its box, or a limit at or above 1000 x the inlet is a usage\n"
        "error; --as-typed reads them as the window does, with warnings instead.\n"
        "\n"
        "Decisions (the outlet, meets, --solve) are taken on the full-precision total;\n"
        "the five decimals of Eeta are for reading.\n"
        "\n"
        "Warnings, each a line on standard error beginning 'esp-batch: warning:' (and\n"
        "in JSON the member warnings, in a study the column warnings), say when an\n"
        "answer may be wrong although every digit is as defined: with --as-typed, a\n"
        "text the window reads only in part ('4OO' reads as 4), a length, spacing, gas\n"
        "velocity, field, viscosity, median or Kw of zero or less, or Kw above 1; a\n"
        "table that leaves out, or a step that costs (estimated from the run), more\n"
        "than 1 % of the penetration (1 - total, or 1 - target for --solve); a\n"
        "calibrated Kw above 1; and a run that ended on a message page (whose lines go\n"
        "to standard error with CSV). They change no result and no exit status.\n"
        "\n"
        "Exit status:\n"
        "  0  the sweep completed\n"
        "  1  the run ended on a message page\n"
        "  2  usage error, or a size analysis that cannot be read or fitted (message on\n"
        "     standard error, naming the file's line)\n"
        "  3  a floating-point fault ended the run (message on standard error, the\n"
        "     output still printed)\n"
        "  4  the plot, the report or the output could not be written\n"
        "  5  --solve found no answer (why on standard error; JSON still printed)\n"
        "  6  a study had lines that could not run or designs that did not complete\n"
        "     (status column and standard error say which), or samples of --vary did\n"
        "     not complete (counted as not meeting the limit)\n"
        "  7  --converge could not converge (why, and the best settings reached, on\n"
        "     standard error)\n";
    return text;
}

// Ends its own line, as UsageText does, so both can be printed as they are.
std::string VersionText() { return "esp-batch " + std::string(esp::kVersion) + "\n"; }

}  // namespace batch
