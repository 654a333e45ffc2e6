// A long table is printed as it is swept, without being held; with --plot
// the program keeps every row for the picture and prints the table after
// the run. The two must print the same bytes, whatever the format and
// however the run ends, on either side of the rows kept before streaming.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/streamedtable.h"
#include "tests/batch/runbatch.h"

namespace {

using runbatch::Result;
using runbatch::RunBatch;

TEST(Streaming, PrintsWhatTheKeptTablePrints) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::string kept = std::to_string(batch::StreamedTable::kKeptRows);
    const std::string beyond = std::to_string(batch::StreamedTable::kKeptRows + 1);
    const Case cases[] = {
        // Rows up to the kept ones and one beyond (dmax / step rows, the
        // header aside).
        {{"--max-diameter", std::to_string(batch::StreamedTable::kKeptRows - 1), "--step", "1"}, 0},
        {{"--max-diameter", kept, "--step", "1"}, 0},
        {{"--max-diameter", beyond, "--step", "1"}, 0},
        {{"--max-diameter", "20000", "--step", "0.5", "--inlet", "10", "--limit", "50"}, 0},
        // A fault in the sweep after the kept rows: the rows before it, and
        // the row it stopped in, unwritten.
        {{"--as-typed", "--length", "-10", "--max-diameter", "30000", "--step", "2"}, 3},
        // Faults of the graph's walk after the run, at its first row.
        {{"--max-diameter", "20000", "--step", "1", "--xmax", "0"}, 3},
        {{"--max-diameter", "20000", "--step", "1", "--ymax", "0", "--graph", "3"}, 3},
        // Widths that the last rows decide.
        {{"--max-diameter", "20000", "--step", "2.5", "--diameter-decimals", "9", "--decimals", "12"}, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases)
        for (const char* format : {"table", "csv", "csv-decimal-comma", "json"}) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--format", format});
            std::string shown;
            for (const std::string& a : args) shown += a + " ";
            const Result streamed = RunBatch(args);
            args.insert(args.end(), {"--plot", dir.filePath("graph.png").toStdString()});
            const Result whole = RunBatch(args);
            EXPECT_EQ(streamed.status, c.status) << shown << streamed.err;
            EXPECT_EQ(whole.status, c.status) << shown << whole.err;
            EXPECT_EQ(streamed.out, whole.out) << shown;
            EXPECT_EQ(streamed.err, whole.err) << shown;
        }
}

// The rows a table sends once it streams: in order, each once, the rows
// added at once as empty ones, and the last one at the end.
TEST(Streaming, SendsEveryRowOnceInOrder) {
    struct Printer final : batch::RowPrinter {
        std::vector<std::string> titles, rows;
        void Titles(std::span<const std::string_view> cells) override { titles.emplace_back(cells[0]); }
        void Row(std::span<const std::string_view> cells) override { rows.emplace_back(cells[0]); }
    } printer;
    batch::StreamedTable table(2, printer);
    table.SetRowCount(2);
    table.SetCell(0, 0, "title");
    const std::int32_t last = batch::StreamedTable::kKeptRows + 10;
    for (std::int32_t row = 1; row <= last; ++row) {
        table.SetRowCount(row + 1);
        const std::string text = std::to_string(row);
        const std::string_view cells[] = {text, "x"};
        table.SetRow(row, cells);
        EXPECT_EQ(table.CellView(0, row), text);
    }
    EXPECT_TRUE(table.Streaming());
    table.SetRowCount(last + 4);  // three rows at once, never written
    EXPECT_EQ(table.RowCount(), last + 4);
    table.Finish();
    ASSERT_EQ(printer.titles, std::vector<std::string>{"title"});
    ASSERT_EQ(printer.rows.size(), static_cast<std::size_t>(last + 3));
    for (std::int32_t row = 1; row <= last; ++row)
        EXPECT_EQ(printer.rows[static_cast<std::size_t>(row - 1)], std::to_string(row));
    for (std::size_t i = static_cast<std::size_t>(last); i < printer.rows.size(); ++i) EXPECT_EQ(printer.rows[i], "");
    // The walk reads the first row as written, the rows sent as empty.
    EXPECT_EQ(table.CellView(0, 1), "1");
    EXPECT_EQ(table.CellView(0, 2), "");
}

}  // namespace
