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

namespace {}  // namespace

std::string JsonString(std::string_view text) { return json::Value::String(text).Text(); }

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

void WriteJson(const Snapshot& s, Out& out, const json::Members& lead, const json::Members& trail) {
    using json::Value;
    const tabletext::Cells& t = *s.table;
    const std::int32_t cols = t.ColCount();
    const auto row = [&](std::int32_t r) {
        Value cells = Value::Array();
        for (std::int32_t c = 0; c < cols; ++c) cells.Push(Value::String(t.CellView(c, r)));
        return cells;
    };
    json::Document doc(out);
    doc.Add(lead);
    doc.Add("header", row(0));
    doc.BeginRows("rows");
    for (std::int32_t r = 1; r < t.RowCount(); ++r) doc.Row(row(r));
    doc.EndRows();
    doc.Add("total", Value::String(s.total));
    doc.Add("coverage", Value::Number(s.coverage));
    doc.Add("gauge", Value::Integer(s.gauge));
    doc.Add("page", s.page ? Value::Strings(*s.page) : Value());
    doc.Add("error", Value::OptionalString(s.error));
    doc.Add("xmax", Value::Integer(s.xmax));
    doc.Add("ymax", Value::Integer(s.ymax));
    doc.Add("lx", Value::String(s.lx));
    doc.Add("ly", Value::String(s.ly));
    doc.Add(trail);
    doc.End();
}

void Write(const Snapshot& s, Format format, Out& out, const json::Members& jsonLead, const json::Members& jsonTrail) {
    switch (format) {
    case Format::Table: WriteTable(s, out); break;
    case Format::Csv: WriteCsv(s, out); break;
    case Format::CsvDecimalComma: tabletext::Write(*s.table, tabletext::Kind::CsvDecimalComma, out); break;
    case Format::Json: WriteJson(s, out, jsonLead, jsonTrail); break;
    }
    out.Flush();
}

json::Value WarningsValue(std::span<const std::string> warnings) { return json::Value::Strings(warnings); }

json::Value InputsValue(const calc::InputTexts& texts) {
    json::Value inputs = json::Value::Object();
    for (const calc::InputInfo& input : calc::kInputs)
        inputs.Add(input.option, json::Value::String(texts[static_cast<std::size_t>(input.box)]));
    return inputs;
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
