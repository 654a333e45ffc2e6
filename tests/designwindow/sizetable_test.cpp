// The dialog's table as the reader's text: a file's data lines typed into the
// table read back as the same points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designwindow/sizetable.h"

namespace {

using designwindow::SizeRow;

// Takes each sample file text through two readings that must agree: calc::ReadSizeAnalysis reads
// the text directly, while FileRows cuts the same text into rows of strings and ReadTable reads
// those rows back. The first test compares the rows with the expected texts, then the units and
// points of the two readings. The second starts from rows written by hand, some of them empty, and
// checks their text form, the test for an empty table and the numbering in the messages about a
// falling share.
struct FileCase {
    const char* name;
    const char* text;
    // Headers and empty lines give no row here. A % split off by blanks is joined to its number,
    // "0.5 %" giving "0.5%", while the semicolon case keeps "2,1 %" as it stands.
    std::vector<std::pair<std::string, std::string>> rows;  // the texts the table gets
};

TEST(SizeTable, FileRowsReadBackAsTheFilesPoints) {
    const FileCase cases[] = {
        {"commas, a header and units",
         "d,D\num,%\n1,0\n2.5,12.8\n10,70\n",
         {{"1", "0"}, {"2.5", "12.8"}, {"10", "70"}}},
        {"semicolons, decimal commas, a byte-order mark and CRLF",
         "\xEF\xBB\xBF"
         "d;D\r\n0,5;2,1 %\r\n\r\n1;8,4%\r\n4;60,2 %;\r\n",
         {{"0,5", "2,1 %"}, {"1", "8,4%"}, {"4", "60,2 %"}}},
        {"blanks, the % a field of its own",
         "  1   0.5 %\n2 20 %\n8  90 %\n",
         {{"1", "0.5%"}, {"2", "20%"}, {"8", "90%"}}},
        {"tabs, fractions, a trailing tab", "1\t0.1\t\n3\t0.5\n9\t1\n", {{"1", "0.1"}, {"3", "0.5"}, {"9", "1"}}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = calc::ReadSizeAnalysis(c.text);
        ASSERT_TRUE(read);
        const calc::SizeAnalysis& file = *read;
        const std::vector<SizeRow> rows = designwindow::FileRows(c.text, file);
        // Must stop the test on a mismatch, as the loop below indexes c.rows by the size of rows.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].diameter, c.rows[i].first);
            EXPECT_EQ(rows[i].share, c.rows[i].second);
        }
        const auto readTable = designwindow::ReadTable(rows);
        ASSERT_TRUE(readTable);
        const calc::SizeAnalysis& table = *readTable;
        // ReadTable gets no header line, so the cells alone must lead to the file's unit.
        EXPECT_EQ(table.unit, file.unit);
        ASSERT_EQ(table.used.size(), file.used.size());
        ASSERT_EQ(table.leftOut.size(), file.leftOut.size());
        for (std::size_t i = 0; i < table.used.size(); ++i) {
            EXPECT_EQ(table.used[i].diameter, file.used[i].diameter);
            EXPECT_EQ(table.used[i].share, file.used[i].share);
        }
    }
}

TEST(SizeTable, EmptyRowsKeepTheRowNumbersAndMessagesNameRows) {
    // Rows count from one, empty ones included: {"3", "20"} is row 4 and falls below the 30 of row
    // 3. Dropping the empty second row would report 3 and 2.
    const std::vector<SizeRow> rows = {{"1", "10"}, {"", " "}, {"2", "30"}, {"3", "20"}, {"", ""}};
    // An empty row still writes its newline, which keeps line n of the text equal to row n of the
    // table.
    EXPECT_EQ(designwindow::TableText(rows), "1\t10\n\n2\t30\n3\t20\n\n");
    EXPECT_FALSE(designwindow::TableEmpty(rows));
    EXPECT_TRUE(designwindow::TableEmpty({{" ", ""}, {"", ""}}));
    const auto read = designwindow::ReadTable(rows);
    ASSERT_FALSE(read) << "a falling share was read";
    EXPECT_EQ(read.problem().kind, calc::SizeAnalysisProblem::Kind::ShareFalls);
    EXPECT_EQ(read.problem().line, 4);
    EXPECT_EQ(read.problem().otherLine, 3);
    EXPECT_EQ(designwindow::RowMessage(read.problem()),
              "ряд 4: доля «20» меньше «30» (ряд 3): накопленные доли не убывают с ростом диаметра");
    EXPECT_EQ(designwindow::LineMessage(read.problem()),
              "строка 4: доля «20» меньше «30» (строка 3): накопленные доли не убывают с ростом диаметра");
}

}  // namespace
