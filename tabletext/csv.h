#pragma once
// The table as delimited text for other programs: one line per row, the
// titles first, each cell's text without the blanks that align it.

#include <string>
#include <string_view>
#include <vector>

#include "tabletext/cells.h"
#include "tabletext/out.h"

namespace tabletext {

enum class Kind {
    // RFC 4180: comma between fields, the point as the decimal separator,
    // CRLF line ends, UTF-8.
    Csv,
    // For spreadsheets set to a decimal comma: semicolon between fields, the
    // comma as the decimal separator in numbers, CRLF line ends, UTF-8 after
    // a byte-order mark (without one such programs take the Cyrillic titles
    // for a single-byte code page).
    CsvDecimalComma,
    // Tab between fields, LF line ends: what a paste into a spreadsheet
    // splits into columns.
    Tabs,
};

// Every row as a line of this kind, after what opens the kind (the
// byte-order mark). A field that holds the separator, a quote or a line
// break is quoted, its quotes doubled.
void Write(const Cells& cells, Kind kind, Out& out);
inline void WriteCsv(const Cells& cells, Out& out) { Write(cells, Kind::Csv, out); }

// One line of this kind, with its line end: the fields as Write writes
// cells (for CsvDecimalComma, a number's point becomes a comma).
std::string Record(const std::vector<std::string>& fields, Kind kind);

// What opens a text of this kind: the byte-order mark, or nothing.
std::string_view Preamble(Kind kind);

// One CSV field: quoted only when it holds a comma, a quote or a line end.
std::string CsvField(std::string_view text);

// One RFC 4180 line of fields as they are (no blanks trimmed), with its CRLF.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace tabletext
