#pragma once
// The size analysis dialog's table as the reader's text and back: the rows
// become lines the reader reads by its own rules, so that the table fits as
// esp-batch --size-analysis fits a file of the same points. No Qt here.

#include <string>
#include <string_view>
#include <vector>

#include "calc/sizeanalysis.h"

namespace designwindow {

struct SizeRow {
    std::string diameter;  // as typed, µm
    std::string share;     // as typed: percent, or fractions when no share exceeds 1 and none has "%"
};

// One line a row, the two cells separated by a tab (so a decimal comma is
// read as in a spreadsheet's file), an empty row as an empty line: the
// reader's line N is the table's row N.
std::string TableText(const std::vector<SizeRow>& rows);

// True when no row holds anything but blanks.
bool TableEmpty(const std::vector<SizeRow>& rows);

// The table's rows read as a size analysis: every row is data (no header);
// the reader's problem when they are none.
calc::Result<calc::SizeAnalysis, calc::SizeAnalysisProblem> ReadTable(const std::vector<SizeRow>& rows);

// The dialog's messages for a problem of the reader or the fit: of the
// table, its lines named as the table's rows ("row 4: ..."), and of an opened
// file, its lines as the file's ("line 4: ...", after the file's path).
std::string RowMessage(const calc::SizeAnalysisProblem& problem);
std::string LineMessage(const calc::SizeAnalysisProblem& problem);

// The data lines of a file the reader has accepted as `analysis`, each as
// the two texts written there (headers and blank lines left out), to be
// typed into the table: read back from the table they give the same points.
std::vector<SizeRow> FileRows(std::string_view text, const calc::SizeAnalysis& analysis);

}  // namespace designwindow
