#include "tabletext/csv.h"

namespace tabletext {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void AppendCsvField(std::string& line, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line.append(text);
        return;
    }
    line.push_back('"');
    for (char c : text) {
        if (c == '"')
            line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

}  // namespace

std::string CsvField(std::string_view text) {
    std::string field;
    AppendCsvField(field, text);
    return field;
}

void WriteCsv(const Cells& cells, Out& out) {
    const std::int32_t cols = cells.ColCount();
    std::string line;
    for (std::int32_t r = 0; r < cells.RowCount(); ++r) {
        line.clear();
        for (std::int32_t c = 0; c < cols; ++c) {
            if (c)
                line.push_back(',');
            AppendCsvField(line, TrimBlanks(cells.CellView(c, r)));
        }
        line.append("\r\n");
        out.Put(line);
    }
}

}  // namespace tabletext
