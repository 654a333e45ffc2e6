#pragma once
// The table as CSV (RFC 4180): one record per row, the titles first, each
// cell's text without the blanks that align it, CRLF line ends.

#include <string>
#include <string_view>

#include "tabletext/cells.h"
#include "tabletext/out.h"

namespace tabletext {

void WriteCsv(const Cells& cells, Out& out);

// One field: quoted only when it holds a comma, a quote or a line end.
std::string CsvField(std::string_view text);

}  // namespace tabletext
