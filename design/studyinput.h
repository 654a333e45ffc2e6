#pragma once
// Reading a study's lines as spreadsheets write them: the header's input
// and result columns, and numbers written with a decimal comma.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/run.h"
#include "design/problems.h"
#include "design/study.h"

namespace design {

// The names of the columns a study writes after the input columns. A study's
// output may be read back as a study: these columns are not inputs, and their
// fields are ignored.
std::span<const std::string_view> ResultColumnNames();
bool IsResultColumn(std::string_view name);

// The columns a study's lines may give besides the boxes: the inlet loading
// in g/m³ and the emission limit in mg/m³.
inline constexpr std::string_view kInletColumn = "inlet";
inline constexpr std::string_view kLimitColumn = "limit";

// What a study's header makes of its lines.
struct StudyLayout {
    std::vector<std::string> names;                 // the input columns, in order
    std::vector<std::optional<calc::Input>> boxes;  // and their boxes; none for inlet and limit
    std::vector<std::optional<std::size_t>> input;  // for each field, its input column; none for a result column
    // The fields of the result columns status and error, when the header
    // names them: a line a study wrote invalid reads back invalid.
    std::optional<std::size_t> statusField, errorField;
};

// The layout the header's fields give (a trailing empty field ignored), or
// the problem when a name is no column or an input is named twice.
// `extra` names the further columns the caller reads itself (as inlet and limit).
std::optional<StudyProblem> ReadStudyHeader(std::vector<std::string> names, std::span<const Column> columns,
                                            StudyLayout& layout, std::span<const std::string_view> extra = {});

// The text a number written with a decimal comma ("15,5", "-0,5", "1,5e-3":
// one comma, digits on at least one side of it) means, with a point; any
// other text as it is.
std::string PointDecimal(std::string_view field);

}  // namespace design
