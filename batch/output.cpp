#include "batch/output.h"

#include <algorithm>

namespace batch {

void CellTable::Reserve(std::size_t rows, std::size_t bytes) {
    ends_.reserve(rows * static_cast<std::size_t>(cols_));
    bytes_.reserve(bytes);
}

void CellTable::AddRow(std::span<const std::string_view> cells) {
    for (int c = 0; c < cols_; ++c) {
        if (static_cast<std::size_t>(c) < cells.size())
            bytes_.append(cells[static_cast<std::size_t>(c)]);
        ends_.push_back(bytes_.size());
    }
}

std::string_view CellTable::Cell(std::size_t row, int col) const {
    const std::size_t i = row * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

void Out::Flush() {
    if (buffer_.empty())
        return;
    if (target_) {
        target_->append(buffer_);
    } else if (file_ && ok_) {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            ok_ = false;
    }
    buffer_.clear();
}

std::size_t TextWidth(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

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

bool NeedsJsonEscape(char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

void AppendJsonString(std::string& line, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    line.push_back('"');
    std::size_t plain = 0;  // start of the run of characters that pass as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!NeedsJsonEscape(c))
            continue;
        line.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case '"': line.append("\\\""); break;
        case '\\': line.append("\\\\"); break;
        case '\b': line.append("\\b"); break;
        case '\f': line.append("\\f"); break;
        case '\n': line.append("\\n"); break;
        case '\r': line.append("\\r"); break;
        case '\t': line.append("\\t"); break;
        default: {
            const auto u = static_cast<unsigned char>(c);
            line.append("\\u00");
            line.push_back(kHex[u >> 4]);
            line.push_back(kHex[u & 0xF]);
        }
        }
    }
    line.append(text.substr(plain));
    line.push_back('"');
}

std::string_view HeaderCell(const Snapshot& s, int col) {
    return static_cast<std::size_t>(col) < s.header.size() ? std::string_view(s.header[static_cast<std::size_t>(col)])
                                                           : std::string_view();
}

void AppendJsonStrings(std::string& line, std::span<const std::string> texts) {
    line.push_back('[');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i)
            line.append(", ");
        AppendJsonString(line, texts[i]);
    }
    line.push_back(']');
}

}  // namespace

std::string CsvField(std::string_view text) {
    std::string field;
    AppendCsvField(field, text);
    return field;
}

std::string JsonString(std::string_view text) {
    std::string json;
    AppendJsonString(json, text);
    return json;
}

void WriteTable(const Snapshot& s, Out& out) {
    if (s.page) {
        for (const std::string& line : *s.page) {
            out.Put(line);
            out.Put('\n');
        }
    } else {
        const int cols = s.rows.Cols();
        std::vector<std::size_t> widths(static_cast<std::size_t>(cols), 0);
        for (int c = 0; c < cols; ++c) {
            std::size_t& w = widths[static_cast<std::size_t>(c)];
            w = TextWidth(HeaderCell(s, c));
            for (std::size_t r = 0; r < s.rows.Rows(); ++r)
                w = std::max(w, TextWidth(s.rows.Cell(r, c)));
        }
        std::string line;
        const auto putRow = [&](auto cell) {
            line.clear();
            for (int c = 0; c < cols; ++c) {
                const std::string_view text = cell(c);
                if (c)
                    line.append("  ");
                line.append(widths[static_cast<std::size_t>(c)] - TextWidth(text), ' ');
                line.append(text);
            }
            line.push_back('\n');
            out.Put(line);
        };
        putRow([&](int c) { return HeaderCell(s, c); });
        for (std::size_t r = 0; r < s.rows.Rows(); ++r)
            putRow([&](int c) { return s.rows.Cell(r, c); });
    }
    out.Put("Total efficiency: ");
    out.Put(s.total);
    out.Put('\n');
}

void WriteCsv(const Snapshot& s, Out& out) {
    const int cols = s.rows.Cols();
    std::string line;
    const auto putRow = [&](auto cell) {
        line.clear();
        for (int c = 0; c < cols; ++c) {
            if (c)
                line.push_back(',');
            AppendCsvField(line, TrimBlanks(cell(c)));
        }
        line.append("\r\n");
        out.Put(line);
    };
    putRow([&](int c) { return HeaderCell(s, c); });
    for (std::size_t r = 0; r < s.rows.Rows(); ++r)
        putRow([&](int c) { return s.rows.Cell(r, c); });
}

void WriteJson(const Snapshot& s, Out& out, std::string_view lead) {
    std::string line = "{\n  ";
    if (!lead.empty()) {
        line.append(lead);
        line.append(",\n  ");
    }
    line.append("\"header\": ");
    AppendJsonStrings(line, s.header);
    line.append(",\n  \"rows\": [");
    out.Put(line);
    const int cols = s.rows.Cols();
    for (std::size_t r = 0; r < s.rows.Rows(); ++r) {
        line.assign(r ? ",\n    [" : "\n    [");
        for (int c = 0; c < cols; ++c) {
            if (c)
                line.append(", ");
            AppendJsonString(line, s.rows.Cell(r, c));
        }
        line.push_back(']');
        out.Put(line);
    }
    line.assign(s.rows.Rows() ? "\n  ],\n" : "],\n");
    line.append("  \"total\": ");
    AppendJsonString(line, s.total);
    line.append(",\n  \"gauge\": " + std::to_string(s.gauge));
    line.append(",\n  \"page\": ");
    if (s.page)
        AppendJsonStrings(line, *s.page);
    else
        line.append("null");
    line.append(",\n  \"error\": ");
    if (s.error)
        AppendJsonString(line, *s.error);
    else
        line.append("null");
    line.append(",\n  \"xmax\": " + std::to_string(s.xmax));
    line.append(",\n  \"ymax\": " + std::to_string(s.ymax));
    line.append(",\n  \"lx\": ");
    AppendJsonString(line, s.lx);
    line.append(",\n  \"ly\": ");
    AppendJsonString(line, s.ly);
    line.append("\n}\n");
    out.Put(line);
}

void Write(const Snapshot& s, Format format, Out& out, std::string_view jsonLead) {
    switch (format) {
    case Format::Table: WriteTable(s, out); break;
    case Format::Csv: WriteCsv(s, out); break;
    case Format::Json: WriteJson(s, out, jsonLead); break;
    }
    out.Flush();
}

}  // namespace batch
