#include "batch/options.h"

#include <charconv>

namespace batch {

namespace {

enum class Other { Graph, Xmax, Ymax, Format, Plot };

struct OtherOption {
    Other which;
    std::string_view name;
};

constexpr OtherOption kOtherOptions[] = {
    {Other::Graph, "graph"}, {Other::Xmax, "xmax"}, {Other::Ymax, "ymax"},
    {Other::Format, "format"}, {Other::Plot, "plot"},
};

// Pads with blanks to a width in characters (the texts are UTF-8).
void PadTo(std::string& text, std::size_t width) {
    std::size_t chars = 0;
    for (char c : text)
        chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (chars < width)
        text.append(width - chars, ' ');
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::optional<int> ParseGraph(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value >= kGraphCount)
        return std::nullopt;
    return value;
}

std::optional<Format> ParseFormat(std::string_view text) {
    if (text == "table")
        return Format::Table;
    if (text == "csv")
        return Format::Csv;
    if (text == "json")
        return Format::Json;
    return std::nullopt;
}

// Stores one option's value; returns the usage error, or "".
std::string Apply(Options& o, Other which, std::string_view value) {
    switch (which) {
    case Other::Graph:
        if (const auto graph = ParseGraph(value)) {
            o.graph = *graph;
            return {};
        }
        return "--graph takes an integer from 0 to " + std::to_string(kGraphCount - 1) + ", not " + Quoted(value);
    case Other::Xmax:
        o.xmax = std::string(value);
        return {};
    case Other::Ymax:
        o.ymax = std::string(value);
        return {};
    case Other::Format:
        if (const auto format = ParseFormat(value)) {
            o.format = *format;
            return {};
        }
        return "--format takes table, csv or json, not " + Quoted(value);
    case Other::Plot:
        if (value.empty())
            return "--plot takes a file name";
        o.plot = std::string(value);
        return {};
    }
    return {};
}

}  // namespace

ParseResult ParseArguments(std::span<const std::string_view> args) {
    ParseResult result;
    Options& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") {
            o.help = true;
            return result;
        }
        if (arg.size() < 3 || !arg.starts_with("--")) {
            result.error = arg.starts_with("-") ? "unknown option " + Quoted(arg) : "unexpected argument " + Quoted(arg);
            return result;
        }
        std::string_view name = arg.substr(2);
        std::optional<std::string_view> value;
        if (const auto eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "help") {
            result.error = "--help takes no value";
            return result;
        }

        const BoxOption* box = nullptr;
        for (const BoxOption& b : kBoxOptions)
            if (b.name == name)
                box = &b;
        const OtherOption* other = nullptr;
        for (const OtherOption& x : kOtherOptions)
            if (x.name == name)
                other = &x;
        if (!box && !other) {
            result.error = "unknown option " + Quoted("--" + std::string(name));
            return result;
        }

        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = "--" + std::string(name) + " needs a value";
                return result;
            }
            value = args[++i];
        }
        if (box) {
            o.texts[static_cast<std::size_t>(box->box)] = std::string(*value);
        } else if (std::string error = Apply(o, other->which, *value); !error.empty()) {
            result.error = std::move(error);
            return result;
        }
    }
    return result;
}

std::string UsageText() {
    std::string text =
        "Usage: esp-batch [options]\n"
        "Runs one calculation of the precipitator's collection efficiency, as the\n"
        "window would with the given texts typed into its boxes, and prints the result.\n"
        "Each input takes the text a user would type; a box left out keeps its stored text.\n"
        "\n";
    std::string heading = "Inputs:";
    PadTo(heading, 60);
    text += heading + "box     stored\n";
    for (const BoxOption& b : kBoxOptions) {
        std::string line = "  --" + std::string(b.name) + " TEXT";
        PadTo(line, 28);
        line += b.meaning;
        PadTo(line, 60);
        line += b.widget;
        PadTo(line, 68);
        text += line + std::string(b.storedText) + "\n";
    }
    text +=
        "\n"
        "Graph:\n"
        "  --graph N                 the column drawn, chosen in CB1 (0):\n"
        "                            0 f, 1 R, 2 dR, 3 W, 4 eta\n"
        "  --xmax TEXT               X maximum typed into SEXm (automatic X off)\n"
        "  --ymax TEXT               Y maximum x 1000 typed into SEYm (automatic Y off)\n"
        "  --plot FILE.png           save the graph's bitmap as the run left it\n"
        "\n"
        "Output:\n"
        "  --format table|csv|json   (table)\n"
        "  -h, --help                this text\n"
        "\n"
        "Options may be written --name value or --name=value.\n"
        "\n"
        "Exit status: 0 the sweep completed; 1 the run ended on a message page;\n"
        "2 usage error; 3 a floating-point fault ended the run (message on standard\n"
        "error, the output still printed); 4 the plot or the output could not be written.\n";
    return text;
}

}  // namespace batch
