#include "batch/output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace batch {
namespace {

Snapshot Sample() {
    Snapshot s;
    s.header = {"Диаметр d,мкм", "Пл.вер. f,1/мкм", "Проход R", "Доля dR", "Ск.др. W, м/с", "Эффект. eta"};
    s.rows = CellTable(6);
    const std::vector<std::string_view> row1 = {"   1.00", " 0.12345", " 0.10000", " 0.10000", " 0.00100", " 0.05000"};
    const std::vector<std::string_view> row2 = {"  10.00", "", " 0.20000", " 0.10000", "", "12.50000"};
    s.rows.AddRow(row1);
    s.rows.AddRow(row2);
    s.total = "   0.02944";
    s.gauge = 100;
    s.xmax = 2;
    s.ymax = 288;
    s.lx = "2";
    s.ly = "0.288";
    return s;
}

std::string Written(const Snapshot& s, Format format) {
    std::string text;
    Out out(&text);
    Write(s, format, out);
    return text;
}

TEST(BatchOutput, CsvQuotesOnlyFieldsThatNeedIt) {
    struct Case {
        std::string_view text, field;
    };
    const Case cases[] = {
        {"", ""},
        {"0.5", "0.5"},
        {"Ск.др. W, м/с", "\"Ск.др. W, м/с\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"tab\there", "tab\there"},
        {" blank ", " blank "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(BatchOutput, JsonEscapesQuoteBackslashAndControlsOnly) {
    struct Case {
        std::string_view text, json;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"   2.00", R"("   2.00")"},
        {"a\"b", R"("a\"b")"},
        {"a\\b", R"("a\\b")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string_view("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f/", "\"\x7f/\""},
        {"Среднеквадратическое", "\"Среднеквадратическое\""},
        {"€ 𝄞", "\"€ 𝄞\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

TEST(BatchOutput, TextWidthCountsCharactersNotBytes) {
    EXPECT_EQ(TextWidth(""), 0u);
    EXPECT_EQ(TextWidth("   2.00"), 7u);
    EXPECT_EQ(TextWidth("Доля dR"), 7u);
    EXPECT_EQ(TextWidth("€𝄞"), 2u);
}

TEST(BatchOutput, TableRightAlignsEachColumnToItsWidestText) {
    const std::string expected =
        "Диаметр d,мкм  Пл.вер. f,1/мкм  Проход R   Доля dR  Ск.др. W, м/с  Эффект. eta\n"
        "         1.00          0.12345   0.10000   0.10000        0.00100      0.05000\n"
        "        10.00                    0.20000   0.10000                    12.50000\n"
        "Total efficiency:    0.02944\n";
    EXPECT_EQ(Written(Sample(), Format::Table), expected);
}

TEST(BatchOutput, TableWidensAColumnToItsLongestCell) {
    Snapshot s = Sample();
    s.header = {"d", "f", "R", "dR", "W", "eta"};
    const std::string expected =
        "      d         f         R        dR         W       eta\n"
        "   1.00   0.12345   0.10000   0.10000   0.00100   0.05000\n"
        "  10.00             0.20000   0.10000            12.50000\n"
        "Total efficiency:    0.02944\n";
    EXPECT_EQ(Written(s, Format::Table), expected);
}

TEST(BatchOutput, TableShowsThePageInsteadOfTheCells) {
    Snapshot s = Sample();
    s.page = std::vector<std::string>{"", "     Среднеквадратическое", "     больше единицы!"};
    EXPECT_EQ(Written(s, Format::Table),
              "\n     Среднеквадратическое\n     больше единицы!\nTotal efficiency:    0.02944\n");
}

TEST(BatchOutput, CsvTrimsAlignmentBlanksAndEndsRecordsWithCrLf) {
    const std::string expected =
        "\"Диаметр d,мкм\",\"Пл.вер. f,1/мкм\",Проход R,Доля dR,\"Ск.др. W, м/с\",Эффект. eta\r\n"
        "1.00,0.12345,0.10000,0.10000,0.00100,0.05000\r\n"
        "10.00,,0.20000,0.10000,,12.50000\r\n";
    EXPECT_EQ(Written(Sample(), Format::Csv), expected);
}

TEST(BatchOutput, CsvQuotesHeaderTextsWithACommaOrAQuote) {
    Snapshot s = Sample();
    s.header = {"d,µm", "f", "R", "dR", "W", " \"eta\" "};
    const std::string text = Written(s, Format::Csv);
    EXPECT_TRUE(text.starts_with("\"d,µm\",f,R,dR,W,")) << text;
    EXPECT_NE(text.find(",\"\"\"eta\"\"\"\r\n"), std::string::npos) << text;
}

TEST(BatchOutput, JsonHoldsEveryFieldInOrder) {
    const std::string expected =
        "{\n"
        "  \"header\": [\"Диаметр d,мкм\", \"Пл.вер. f,1/мкм\", \"Проход R\", \"Доля dR\", \"Ск.др. W, м/с\", "
        "\"Эффект. eta\"],\n"
        "  \"rows\": [\n"
        "    [\"   1.00\", \" 0.12345\", \" 0.10000\", \" 0.10000\", \" 0.00100\", \" 0.05000\"],\n"
        "    [\"  10.00\", \"\", \" 0.20000\", \" 0.10000\", \"\", \"12.50000\"]\n"
        "  ],\n"
        "  \"total\": \"   0.02944\",\n"
        "  \"gauge\": 100,\n"
        "  \"page\": null,\n"
        "  \"error\": null,\n"
        "  \"xmax\": 2,\n"
        "  \"ymax\": 288,\n"
        "  \"lx\": \"2\",\n"
        "  \"ly\": \"0.288\"\n"
        "}\n";
    EXPECT_EQ(Written(Sample(), Format::Json), expected);
}

TEST(BatchOutput, JsonWithAPageAnErrorAndNoRows) {
    Snapshot s = Sample();
    s.rows = CellTable(6);
    s.page = std::vector<std::string>{"", "  \"quoted\"\\"};
    s.error = "Floating point division by zero.";
    s.gauge = 0;
    s.xmax = -5;
    const std::string text = Written(s, Format::Json);
    EXPECT_NE(text.find("  \"rows\": [],\n  \"total\""), std::string::npos) << text;
    EXPECT_NE(text.find("  \"page\": [\"\", \"  \\\"quoted\\\"\\\\\"],\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  \"error\": \"Floating point division by zero.\",\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  \"gauge\": 0,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  \"xmax\": -5,\n"), std::string::npos) << text;
}

TEST(BatchOutput, ManyRowsStreamOutWhole) {
    Snapshot s = Sample();
    s.rows = CellTable(6);
    constexpr int kRows = 200000;
    for (int r = 0; r < kRows; ++r) {
        const std::string d = std::to_string(r);
        const std::vector<std::string_view> row = {d, "a", "b", "c", "d", "e"};
        s.rows.AddRow(row);
    }
    ASSERT_EQ(s.rows.Rows(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(s.rows.Cell(kRows - 1, 0), std::to_string(kRows - 1));
    EXPECT_EQ(s.rows.Cell(kRows - 1, 5), "e");

    const std::string csv = Written(s, Format::Csv);
    std::size_t lines = 0;
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, static_cast<std::size_t>(kRows) + 1);
    EXPECT_TRUE(csv.ends_with("\r\n199999,a,b,c,d,e\r\n"));

    const std::string json = Written(s, Format::Json);
    EXPECT_NE(json.find("    [\"199998\", \"a\", \"b\", \"c\", \"d\", \"e\"],\n    [\"199999\","), std::string::npos);
}

TEST(BatchOutput, CellTableFillsMissingCellsAndDropsExtraOnes) {
    CellTable t(3);
    const std::vector<std::string_view> shortRow = {"x"};
    const std::vector<std::string_view> longRow = {"1", "2", "3", "4"};
    t.AddRow(shortRow);
    t.AddRow(longRow);
    ASSERT_EQ(t.Rows(), 2u);
    EXPECT_EQ(t.Cell(0, 0), "x");
    EXPECT_EQ(t.Cell(0, 1), "");
    EXPECT_EQ(t.Cell(0, 2), "");
    EXPECT_EQ(t.Cell(1, 0), "1");
    EXPECT_EQ(t.Cell(1, 2), "3");
}

}  // namespace
}  // namespace batch
