#pragma once
// What the window shows after a run, as plain data, and its three printed
// forms. No Qt here.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/json.h"
#include "batch/options.h"
#include "batch/streamedtable.h"
#include "calc/run.h"
#include "tabletext/cells.h"
#include "tabletext/csv.h"
#include "tabletext/out.h"

namespace batch {

using tabletext::Out;

struct Snapshot {
    // The window's table read in place, titles in row 0, cells verbatim: it
    // must outlive the snapshot's printing.
    const tabletext::Cells* table = nullptr;
    std::string total;               // Eeta
    std::string totalBound;          // the bound of a converged total, as text; "" without
    std::optional<double> coverage;  // the passage R of the last row the run wrote
    std::string dmax;                // the text of Edmax
    std::int32_t gauge = 0;
    std::optional<std::vector<std::string>> page;  // LB1's lines when it is shown
    std::optional<std::string> error;              // the fault's shown text
    std::int32_t xmax = 0;
    std::int32_t ymax = 0;
    std::string lx;
    std::string ly;
};

// Header and rows, or the page's lines when one is shown, then the total.
void WriteTable(const Snapshot& s, Out& out);
// RFC 4180: header line and rows, blanks around cell texts trimmed, CRLF.
void WriteCsv(const Snapshot& s, Out& out);
// lead: members written before the run's own (the fit), trail: members
// written after them.
void WriteJson(const Snapshot& s, Out& out, const json::Members& lead = {}, const json::Members& trail = {});
void Write(const Snapshot& s, Format format, Out& out, const json::Members& jsonLead = {},
           const json::Members& jsonTrail = {});

// The rows of a table that streams (batch/streamedtable.h) printed as they
// come, in the format's form, and after the run the rest of what Write would
// print: the same bytes. The table format's widths are known only at the
// end, so its lines wait in a temporary file.
class StreamPrinter final : public RowPrinter {
public:
    StreamPrinter(Format format, Out& out, json::Members lead);
    ~StreamPrinter();
    StreamPrinter(const StreamPrinter&) = delete;
    StreamPrinter& operator=(const StreamPrinter&) = delete;

    void Titles(std::span<const std::string_view> cells) override;
    void Row(std::span<const std::string_view> cells) override;
    // After the run, once the table has sent its last row.
    void Finish(const Snapshot& s, const json::Members& trail);

private:
    tabletext::Kind CsvKind() const;

    Format format_;
    Out& out_;
    json::Members lead_;
    std::optional<json::Document> doc_;
    std::vector<std::string> fields_;
    std::vector<std::string> titles_;
    std::vector<std::size_t> widths_;
    std::FILE* spool_ = nullptr;
    bool spoolFailed_ = false;
    std::vector<std::string> held_;  // the lines, when no temporary file could be made
    std::string line_;
};

// The JSON values that let a result be checked and reproduced: the
// warnings, and the inputs {option: text, ...} in the options' order.
json::Value WarningsValue(std::span<const std::string> warnings);
json::Value InputsValue(const calc::InputTexts& texts, const calc::Model& model);

// Each warning on standard error, as a line "esp-batch: warning: ...".
void PrintWarnings(std::span<const std::string> warnings, std::string_view where = {});

// Flushes the output and says on standard error when it could not be
// written; returns status, or the status of a failed write.
int Finish(Out& out, int status);

// Pieces, exposed for their tests.
std::string JsonString(std::string_view text);

}  // namespace batch
