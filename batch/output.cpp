/*
 * Prints a run's result as an aligned table, CSV or JSON, either from a finished Snapshot through
 * Write or row by row through StreamPrinter. The printer needs Titles once, then Row for each
 * line, then Finish. JSON and CSV rows are handed on as they come, while table rows wait until the
 * widths are known. Both ways share the same helpers for the end of a table and of a JSON
 * document, so a change there reaches both.
 */
#include "batch/output.h"

#include "batch/physicsoptions.h"
#include "calc/physics.h"

#include "batch/program.h"
#include "batch/trialtexts.h"
#include "calc/numtext.h"
#include "words/solvetext.h"
#include "design/trial.h"
#include "design/warnings.h"
#include "calc/textbits.h"

#include <algorithm>
#include <cstdio>

namespace batch {

namespace {}  // namespace

std::string JsonString(std::string_view text) { return json::Value::String(text).Text(); }

namespace {

// A table line: each cell right-aligned to its column's width, two blanks
// between the columns.
void PutAligned(Out& out, std::span<const std::string_view> cells, const std::vector<std::size_t>& widths,
                std::string& line) {
    // The buffer belongs to the caller and is cleared, not replaced, so its memory serves one line
    // after another.
    line.clear();
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c) line.append("  ");
        // The widths must already cover these cells, through WidenTo: the subtraction is unsigned,
        // and a cell wider than its column would wrap to an enormous padding.
        line.append(widths[c] - calc::Utf8Width(cells[c]), ' ');
        line.append(cells[c]);
    }
    line.push_back('\n');
    out.Put(line);
}

// widths needs at least as many entries as there are cells. Utf8Width is used and not size(),
// because "µm" takes three bytes in UTF-8.
void WidenTo(std::vector<std::size_t>& widths, std::span<const std::string_view> cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], calc::Utf8Width(cells[c]));
}

void PutPage(Out& out, const std::vector<std::string>& page) {
    for (const std::string& line : page) {
        out.Put(line);
        out.Put('\n');
    }
}

// What follows the table's lines: the total, and the coverage.
void WriteTableTail(const Snapshot& s, Out& out) {
    out.Put("Total efficiency: ");
    out.Put(s.total);
    if (!s.totalBound.empty()) out.Put(" ± " + s.totalBound);
    out.Put('\n');
    // The coverage note belongs to a finished table, so a page or an error suppresses it.
    if (!s.page && !s.error && s.coverage) out.Put(words::CoverageNote(*s.coverage, s.dmax));
}

json::Value RowValue(std::span<const std::string_view> cells) {
    json::Value row = json::Value::Array();
    for (std::string_view cell : cells) row.Push(json::Value::String(cell));
    return row;
}

// The members after the rows.
void WriteJsonTail(json::Document& doc, const Snapshot& s, const json::Members& trail) {
    using json::Value;
    doc.Add("total", Value::String(s.total));
    doc.Add("coverage", Value::Number(s.coverage));
    doc.Add("gauge", Value::Integer(s.gauge));
    // The key is written with or without a page, so a reader finds the same members in each
    // document.
    doc.Add("page", s.page ? Value::Strings(*s.page) : Value());
    doc.Add("error", Value::OptionalString(s.error));
    doc.Add("xmax", Value::Integer(s.xmax));
    doc.Add("ymax", Value::Integer(s.ymax));
    doc.Add("lx", Value::String(s.lx));
    doc.Add("ly", Value::String(s.ly));
    doc.Add(trail);
    doc.End();
}

// The cells are views that hold no text of their own, so they must not outlive the table.
std::vector<std::string_view> RowCells(const tabletext::Cells& t, std::int32_t r) {
    std::vector<std::string_view> cells(static_cast<std::size_t>(t.ColCount()));
    for (std::int32_t c = 0; c < t.ColCount(); ++c) cells[static_cast<std::size_t>(c)] = t.CellView(c, r);
    return cells;
}

}  // namespace

// A page takes the place of the table, and s.table is read only without one. Two passes are
// needed: the first finds the widths, the second prints.
void WriteTable(const Snapshot& s, Out& out) {
    if (s.page) {
        PutPage(out, *s.page);
    } else {
        const tabletext::Cells& t = *s.table;
        std::vector<std::size_t> widths(static_cast<std::size_t>(t.ColCount()), 0);
        for (std::int32_t r = 0; r < t.RowCount(); ++r) WidenTo(widths, RowCells(t, r));
        std::string line;
        for (std::int32_t r = 0; r < t.RowCount(); ++r) PutAligned(out, RowCells(t, r), widths, line);
    }
    WriteTableTail(s, out);
}

// A failed write outweighs the status passed in: a run that would have returned 0 returns
// kWriteFailed. Both buffers are flushed first, since an error may show only then.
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
    const tabletext::Cells& t = *s.table;
    json::Document doc(out);
    doc.Add(lead);
    doc.Add("header", RowValue(RowCells(t, 0)));
    doc.BeginRows("rows");
    // Row 0 holds the titles and went out as "header", so the rows start at 1.
    for (std::int32_t r = 1; r < t.RowCount(); ++r) doc.Row(RowValue(RowCells(t, r)));
    doc.EndRows();
    WriteJsonTail(doc, s, trail);
}

StreamPrinter::StreamPrinter(Format format, Out& out, json::Members lead)
    : format_(format), out_(out), lead_(std::move(lead)) {}

StreamPrinter::~StreamPrinter() {
    // Closing a file made by tmpfile also deletes it.
    if (spool_) std::fclose(spool_);
}

tabletext::Kind StreamPrinter::CsvKind() const {
    return format_ == Format::CsvDecimalComma ? tabletext::Kind::CsvDecimalComma : tabletext::Kind::Csv;
}

void StreamPrinter::Titles(std::span<const std::string_view> cells) {
    switch (format_) {
    case Format::Json:
        doc_.emplace(out_);
        doc_->Add(lead_);
        doc_->Add("header", RowValue(cells));
        doc_->BeginRows("rows");
        break;
    case Format::Csv:
    case Format::CsvDecimalComma:
        out_.Put(tabletext::Preamble(CsvKind()));
        Row(cells);
        break;
    case Format::Table:
        // The titles are copied because the caller's views may be gone by the time Finish prints
        // them.
        titles_.assign(cells.begin(), cells.end());
        widths_.assign(cells.size(), 0);
        WidenTo(widths_, cells);
        // The widths are known only at the end: the lines wait in a file.
        spool_ = std::tmpfile();
        break;
    }
}

void StreamPrinter::Row(std::span<const std::string_view> cells) {
    switch (format_) {
    case Format::Json: doc_->Row(RowValue(cells)); break;
    case Format::Csv:
    case Format::CsvDecimalComma:
        fields_.assign(cells.begin(), cells.end());
        out_.Put(tabletext::Record(fields_, CsvKind()));
        break;
    case Format::Table:
        WidenTo(widths_, cells);
        line_.clear();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Tabs part the cells and a newline ends the line until Finish splits them again, so a
            // table cell must contain neither.
            if (c) line_.push_back('\t');
            line_.append(cells[c]);
        }
        line_.push_back('\n');
        // Without a temporary file the lines are held in memory instead. A short write is only
        // noted here and reported in Finish.
        if (spool_) {
            if (std::fwrite(line_.data(), 1, line_.size(), spool_) != line_.size()) spoolFailed_ = true;
        } else {
            held_.push_back(line_);
        }
        break;
    }
}

void StreamPrinter::Finish(const Snapshot& s, const json::Members& trail) {
    switch (format_) {
    case Format::Json:
        doc_->EndRows();
        WriteJsonTail(*doc_, s, trail);
        break;
    case Format::Csv:
    case Format::CsvDecimalComma: break;
    case Format::Table: {
        if (s.page) {
            PutPage(out_, *s.page);
        } else {
            std::vector<std::string_view> cells(titles_.begin(), titles_.end());
            PutAligned(out_, cells, widths_, line_);
            const auto put = [&](std::string_view text) {
                cells.clear();
                std::size_t from = 0;
                for (std::size_t tab; (tab = text.find('\t', from)) != std::string_view::npos; from = tab + 1)
                    cells.push_back(text.substr(from, tab - from));
                // The last cell stops before the newline: for "a\tbc\n" the size is 5 and from is
                // 2, which leaves 5 - 1 - 2 = 2 characters, "bc".
                cells.push_back(text.substr(from, text.size() - 1 - from));
                PutAligned(out_, cells, widths_, line_);
            };
            if (spool_) {
                // The flush comes before reading back, because buffered lines may fail only now.
                // Fail marks the output as bad even if the rest prints.
                if (std::fflush(spool_) != 0 || spoolFailed_) out_.Fail();
                std::rewind(spool_);
                // Read back in large pieces, a line at a time out of each.
                std::string pending;
                std::vector<char> piece(1 << 16);
                for (std::size_t n; (n = std::fread(piece.data(), 1, piece.size(), spool_)) > 0;) {
                    std::string_view text(piece.data(), n);
                    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
                        if (pending.empty()) {
                            put(text.substr(0, end + 1));
                        } else {
                            // A line cut by the end of a piece is joined here. pending may be
                            // cleared only after put, whose cells are views into it.
                            pending.append(text.substr(0, end + 1));
                            put(pending);
                            pending.clear();
                        }
                        text.remove_prefix(end + 1);
                    }
                    // Keeps the start of an unfinished line for the next piece. As each spooled
                    // line ends in a newline, nothing remains after the last.
                    pending.append(text);
                }
            } else {
                for (const std::string& text : held_) put(text);
            }
        }
        WriteTableTail(s, out_);
        break;
    }
    }
    out_.Flush();
}

// The extra members go to JSON alone; the other formats ignore jsonLead and jsonTrail.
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

json::Value InputsValue(const calc::InputTexts& texts, const calc::Model& model) {
    json::Value inputs = json::Value::Object();
    for (const calc::InputInfo& input : calc::kInputs)
        inputs.Add(input.option, json::Value::String(texts[static_cast<std::size_t>(input.box)]));
    // A plain model adds nothing, so its inputs are the boxes alone.
    if (!model.Plain()) AddPhysicsInputs(inputs, model);
    return inputs;
}

void PrintWarnings(std::span<const std::string> warnings, std::string_view where) {
    for (const std::string& w : warnings) {
        std::string line = "esp-batch: warning: ";
        line += where;
        line += w;
        line += '\n';
        // Warnings go to standard error, which keeps the data on standard output readable by
        // programs. where is joined directly to the text, so it must bring its own separator.
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

}  // namespace batch
