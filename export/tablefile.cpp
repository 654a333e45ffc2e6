/*
 * Turns the result table into text, either whole in a string or piece by piece into a file; both
 * ways go through the same tabletext::Write.
 */
#include "export/tablefile.h"

#include <QIODevice>

#include "export/savefile.h"
#include "tabletext/out.h"

namespace exports {

bool HasRows(const tabletext::Cells& table) {
    for (std::int32_t row = 1; row < table.RowCount(); ++row)
        for (std::int32_t col = 0; col < table.ColCount(); ++col)
            if (!table.CellView(col, row).empty()) return true;
    return false;
}

std::string TableText(const tabletext::Cells& table, tabletext::Kind kind) {
    std::string text;
    {
        // The block ends the life of out before text is returned, so whatever its destructor might
        // still write is in the result.
        tabletext::Out out(&text);
        tabletext::Write(table, kind, out);
    }
    return text;
}

Saved SaveTable(const tabletext::Cells& table, tabletext::Kind kind, const QString& path) {
    return SaveAtomically(path, [&](QIODevice& device) -> Saved {
        // In pieces, so that a million rows never sit in memory as text.
        tabletext::Out out([&device](std::string_view piece) {
            // A short write counts as a failure, not only an error.
            return device.write(piece.data(), static_cast<qint64>(piece.size())) == static_cast<qint64>(piece.size());
        });
        tabletext::Write(table, kind, out);
        // Flushed before Ok is asked, so that a failure in the last piece is still reported.
        out.Flush();
        return out.Ok() ? Saved() : Failed(device.errorString());
    });
}

}  // namespace exports
