#pragma once
// The result table leaves the window: as tab-separated text for the
// clipboard, or as a CSV file of either kind.

#include <QString>

#include <string>

#include "export/savefile.h"
#include "tabletext/cells.h"
#include "tabletext/csv.h"

namespace exports {

// Whether any cell below the titles holds text: before the first run that
// writes a row there is nothing to offer.
bool HasRows(const tabletext::Cells& table);

// The titles and every data row as one text of this kind.
std::string TableText(const tabletext::Cells& table, tabletext::Kind kind);

// Writes the table as TableText would, atomically (export/savefile.h).
// Returns why it failed, or an empty text.
Saved SaveTable(const tabletext::Cells& table, tabletext::Kind kind, const QString& path);

}  // namespace exports
