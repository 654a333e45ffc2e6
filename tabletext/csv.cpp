/*
 * Turns a table or a list of texts into delimited lines. Write and Record pass each cell through
 * AppendCell, which trims it, swaps the decimal point where the kind asks for that and leaves
 * quoting to AppendField. CsvField and CsvLine go straight to AppendField, so their texts keep
 * their blanks and points.
 */
#include "tabletext/csv.h"

#include "calc/textbits.h"

namespace tabletext {

namespace {

using calc::TrimBlanks;

char Separator(Kind kind) {
    switch (kind) {
    case Kind::Csv: return ',';
    case Kind::CsvDecimalComma: return ';';
    case Kind::Tabs: return '\t';
    }
    return ',';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the decimal point of a number written as the table writes it lies
// ([sign] digits [point digits] [E sign digits]), or npos when the text is
// no such number: titles and "Nan" keep their points.
std::size_t DecimalPoint(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t intStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    // Digits must stand on both sides of the point: "5", ".5" and "5." all end in npos. For
    // "-1.25E-3" the result is 2.
    if (i == intStart || i == n || text[i] != '.') return std::string_view::npos;
    const std::size_t point = i++;
    const std::size_t fracStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i == fracStart) return std::string_view::npos;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t expStart = i;
        while (i < n && IsDigit(text[i])) ++i;
        if (i == expStart) return std::string_view::npos;
    }
    // Anything left after the number rules it out: "1.2.3" stops at its second point and gives
    // npos.
    return i == n ? point : std::string_view::npos;
}

void AppendField(std::string& line, std::string_view text, char separator);

// A cell's text as a field of this kind, after the separator if it is not the first.
void AppendCell(std::string& line, std::string_view cell, Kind kind, bool first, std::string& number) {
    const char separator = Separator(kind);
    if (!first) line.push_back(separator);
    std::string_view text = TrimBlanks(cell);
    if (kind == Kind::CsvDecimalComma) {
        if (const std::size_t point = DecimalPoint(text); point != std::string_view::npos) {
            // The changed text is built in the caller's buffer, which text then views, so number
            // must stay as it is until AppendField has copied it. "2.5" becomes "2,5" and needs no
            // quotes, since this kind separates by semicolons.
            number.assign(text);
            number[point] = ',';
            text = number;
        }
    }
    AppendField(line, text, separator);
}

std::string_view LineEnd(Kind kind) { return kind == Kind::Tabs ? "\n" : "\r\n"; }

void AppendField(std::string& line, std::string_view text, char separator) {
    // The closing zero ends the set, which find_first_of reads as a C string; a zero byte is not
    // itself searched for.
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    if (text.find_first_of(special) == std::string_view::npos) {
        line.append(text);
        return;
    }
    line.push_back('"');
    for (char c : text) {
        if (c == '"') line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

}  // namespace

std::string_view Preamble(Kind kind) {
    return kind == Kind::CsvDecimalComma ? std::string_view("\xEF\xBB\xBF") : std::string_view();
}

std::string CsvField(std::string_view text) {
    std::string field;
    AppendField(field, text, ',');
    return field;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line.push_back(',');
        AppendField(line, fields[i], ',');
    }
    line.append("\r\n");
    return line;
}

void Write(const Cells& cells, Kind kind, Out& out) {
    const std::int32_t cols = cells.ColCount();
    // Put before the loop, so a table without rows still yields what opens its kind.
    out.Put(Preamble(kind));
    std::string line;
    std::string number;
    for (std::int32_t r = 0; r < cells.RowCount(); ++r) {
        line.clear();
        for (std::int32_t c = 0; c < cols; ++c) AppendCell(line, cells.CellView(c, r), kind, c == 0, number);
        line.append(LineEnd(kind));
        out.Put(line);
    }
}

std::string Record(const std::vector<std::string>& fields, Kind kind) {
    std::string line;
    std::string number;
    for (std::size_t i = 0; i < fields.size(); ++i) AppendCell(line, fields[i], kind, i == 0, number);
    line.append(LineEnd(kind));
    return line;
}

}  // namespace tabletext
