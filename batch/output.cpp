#include "batch/output.h"

#include "batch/program.h"
#include "batch/trialtexts.h"
#include "calc/numtext.h"
#include "design/solvetext.h"
#include "design/trial.h"
#include "design/warnings.h"
#include "calc/textbits.h"

#include <algorithm>
#include <cstdio>

namespace batch {

namespace {

bool NeedsJsonEscape(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

void AppendJsonString(std::string& line, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    line.push_back('"');
    std::size_t plain = 0;  // start of the run of characters that pass as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!NeedsJsonEscape(c)) continue;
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

void AppendJsonStrings(std::string& line, std::span<const std::string> texts) {
    line.push_back('[');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) line.append(", ");
        AppendJsonString(line, texts[i]);
    }
    line.push_back(']');
}

}  // namespace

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
        const tabletext::Cells& t = *s.table;
        const std::int32_t cols = t.ColCount();
        std::vector<std::size_t> widths(static_cast<std::size_t>(cols), 0);
        for (std::int32_t r = 0; r < t.RowCount(); ++r)
            for (std::int32_t c = 0; c < cols; ++c) {
                std::size_t& w = widths[static_cast<std::size_t>(c)];
                w = std::max(w, calc::Utf8Width(t.CellView(c, r)));
            }
        std::string line;
        for (std::int32_t r = 0; r < t.RowCount(); ++r) {
            line.clear();
            for (std::int32_t c = 0; c < cols; ++c) {
                const std::string_view text = t.CellView(c, r);
                if (c) line.append("  ");
                line.append(widths[static_cast<std::size_t>(c)] - calc::Utf8Width(text), ' ');
                line.append(text);
            }
            line.push_back('\n');
            out.Put(line);
        }
    }
    out.Put("Total efficiency: ");
    out.Put(s.total);
    if (!s.totalBound.empty()) out.Put(" ± " + s.totalBound);
    out.Put('\n');
    if (!s.page && !s.error && s.coverage) out.Put(design::CoverageNote(*s.coverage, s.dmax));
}

int Finish(Out& out, int status) {
    out.Flush();
    if (!out.Ok() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "esp-batch: the output could not be written\n");
        return kWriteFailed;
    }
    return status;
}

void WriteCsv(const Snapshot& s, Out& out) { tabletext::WriteCsv(*s.table, out); }

void WriteJson(const Snapshot& s, Out& out, std::string_view lead, std::string_view trail) {
    const tabletext::Cells& t = *s.table;
    const std::int32_t cols = t.ColCount();
    std::string line = "{\n  ";
    if (!lead.empty()) {
        line.append(lead);
        line.append(",\n  ");
    }
    line.append("\"header\": [");
    for (std::int32_t c = 0; c < cols; ++c) {
        if (c) line.append(", ");
        AppendJsonString(line, t.CellView(c, 0));
    }
    line.append("],\n  \"rows\": [");
    out.Put(line);
    for (std::int32_t r = 1; r < t.RowCount(); ++r) {
        line.assign(r > 1 ? ",\n    [" : "\n    [");
        for (std::int32_t c = 0; c < cols; ++c) {
            if (c) line.append(", ");
            AppendJsonString(line, t.CellView(c, r));
        }
        line.push_back(']');
        out.Put(line);
    }
    line.assign(t.RowCount() > 1 ? "\n  ],\n" : "],\n");
    line.append("  \"total\": ");
    AppendJsonString(line, s.total);
    line.append(",\n  \"coverage\": " + (s.coverage ? calc::ShortestText(*s.coverage) : std::string("null")));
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
    if (!trail.empty()) {
        line.append(",\n  ");
        line.append(trail);
    }
    line.append("\n}\n");
    out.Put(line);
}

void Write(const Snapshot& s, Format format, Out& out, std::string_view jsonLead, std::string_view jsonTrail) {
    switch (format) {
    case Format::Table: WriteTable(s, out); break;
    case Format::Csv: WriteCsv(s, out); break;
    case Format::CsvDecimalComma: tabletext::Write(*s.table, tabletext::Kind::CsvDecimalComma, out); break;
    case Format::Json: WriteJson(s, out, jsonLead, jsonTrail); break;
    }
    out.Flush();
}

std::string WarningsMember(std::span<const std::string> warnings) {
    std::string member = "\"warnings\": ";
    AppendJsonStrings(member, warnings);
    return member;
}

std::string InputsMember(const calc::InputTexts& texts) {
    std::string member = "\"inputs\": {";
    for (std::size_t i = 0; i < calc::kInputs.size(); ++i) {
        if (i) member += ", ";
        AppendJsonString(member, calc::kInputs[i].option);
        member += ": ";
        AppendJsonString(member, texts[static_cast<std::size_t>(calc::kInputs[i].box)]);
    }
    member += "}";
    return member;
}

void PrintWarnings(std::span<const std::string> warnings, std::string_view where) {
    for (const std::string& w : warnings) {
        std::string line = "esp-batch: warning: ";
        line += where;
        line += w;
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

}  // namespace batch
