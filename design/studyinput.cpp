/*
 * Turns a study's header into a layout of its fields and rewrites decimal commas as points. Header
 * names are matched first against the caller's box columns, then against inlet, limit and the
 * caller's extra names, and last against the result columns, so a box column wins over a result
 * column of the same name. The layout keeps two numberings apart: names and boxes run over the
 * input columns, while input has an entry for each field of a line. The first bad name ends the
 * reading, and the layout is then filled just up to it.
 */
#include "design/studyinput.h"
#include "calc/textbits.h"

#include <algorithm>

namespace design {

namespace {

constexpr std::string_view kResultColumns[] = {
    "value",          "total",
    "neighbour",      "neighbour_total",
    "coverage",       "rows",
    "status",         "error",
    "warnings",       "outlet",
    "meets",          "converged_max_diameter",
    "converged_step", "converged_tolerance",
    "converged_tail", "converged_step_change",
    "converged_runs", "converged_bound",
    "field_totals",
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::span<const std::string_view> ResultColumnNames() { return kResultColumns; }

bool IsResultColumn(std::string_view name) {
    return std::find(std::begin(kResultColumns), std::end(kResultColumns), name) != std::end(kResultColumns);
}

std::optional<StudyProblem> ReadStudyHeader(std::vector<std::string> names, std::span<const Column> columns,
                                            StudyLayout& layout, std::span<const std::string_view> extra) {
    layout = {};
    const auto problem = [](StudyProblem::Kind kind, const std::string& name) {
        StudyProblem p;
        p.kind = kind;
        p.text = name;
        return p;
    };
    // The size test keeps a header that is one empty field, which is then looked up like a name.
    if (names.size() > 1 && names.back().empty()) names.pop_back();
    for (const std::string& name : names) {
        const Column* column = nullptr;
        for (const Column& c : columns)
            if (c.name == name) column = &c;
        if (!column && (name == kInletColumn || name == kLimitColumn ||
                        std::find(extra.begin(), extra.end(), name) != extra.end())) {
            if (std::find(layout.names.begin(), layout.names.end(), name) != layout.names.end())
                return problem(StudyProblem::Kind::NamedTwice, name);
            // The index is taken before the name is pushed, so it is that of the entry added next.
            layout.input.emplace_back(layout.names.size());
            layout.names.push_back(name);
            // An empty box keeps boxes parallel to names.
            layout.boxes.emplace_back();
            continue;
        }
        if (!column) {
            if (IsResultColumn(name)) {
                // The size before the push is this field's own position in the line.
                if (name == "status") layout.statusField = layout.input.size();
                if (name == "error") layout.errorField = layout.input.size();
                layout.input.emplace_back();
                continue;
            }
            StudyProblem unknown = problem(StudyProblem::Kind::UnknownColumn, name);
            for (const Column& c : columns) unknown.columns.push_back(c.name);
            return unknown;
        }
        // Compared by box, not by name, so two names of one box count as a repeat.
        if (std::find(layout.boxes.begin(), layout.boxes.end(), column->box) != layout.boxes.end())
            return problem(StudyProblem::Kind::NamedTwice, name);
        layout.input.emplace_back(layout.boxes.size());
        layout.names.push_back(name);
        layout.boxes.push_back(column->box);
    }
    return std::nullopt;
}

std::string PointDecimal(std::string_view field) {
    std::string text(field);
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        return i - start;
    };
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i == text.size() || text[i] != ',') return text;
    const std::size_t comma = i++;
    mantissa += digits();
    // A lone comma, as in "-,", has no digits and is no number.
    if (mantissa == 0) return text;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return text;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    // Anything left over, as the second comma of "1,234,5", leaves the text untouched.
    if (i != text.size()) return text;
    text[comma] = '.';
    return text;
}

}  // namespace design
