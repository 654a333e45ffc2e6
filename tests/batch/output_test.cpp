/*
 * Checks how a Snapshot of results is written as text: aligned table, CSV or JSON, along with the
 * string escaping, character counting and document layout this rests on. Sample supplies a small
 * filled snapshot that a test may alter, and Written passes it through Write into a string for
 * comparison. Expected texts are mostly spelled out in full, so a changed space, comma or field
 * order fails a test. The last test builds a json::Document directly, without a snapshot.
 */
#include "batch/json.h"
#include "batch/output.h"
#include "calc/textbits.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/texttable.h"

namespace batch {
namespace {

// The window's table after a run of two rows, and the rest of what it shows.
struct Sample {
    // Row 0 holds the headings and the rest are result rows. Cells are texts that carry their own
    // leading blanks, and some are empty, so the writers have to keep both.
    TextTable table = {
        {"Диаметр d,мкм", "Пл.вер. f,1/мкм", "Проход R", "Доля dR", "Ск.др. W, м/с", "Эффект. eta"},
        {"   1.00", " 0.12345", " 0.10000", " 0.10000", " 0.00100", " 0.05000"},
        {"  10.00", "", " 0.20000", " 0.10000", "", "12.50000"},
    };
    Snapshot s;

    Sample() {
        // The snapshot refers to the table by address, so the Sample must outlive any use of s,
        // and later changes to the table show through it.
        s.table = &table;
        s.total = "   0.02944";
        s.gauge = 100;
        s.xmax = 2;
        s.ymax = 288;
        s.lx = "2";
        s.ly = "0.288";
    }
    // A copy's snapshot would still point at the table of the original, so copying is ruled out.
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;
};

std::string Written(const Snapshot& s, Format format) {
    // The text is declared before the Out that writes into it, so it is destroyed after it.
    std::string text;
    Out out(&text);
    Write(s, format, out);
    return text;
}

TEST(BatchOutput, JsonEscapesQuoteBackslashAndControlsOnly) {
    struct Case {
        std::string_view text, json;
    };
    // The case with a zero byte needs its explicit length of 3, because a plain literal would end
    // at that byte. Byte 0x7f, the slash and whole multi-byte characters pass through unescaped.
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
        {"\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},  // U+10FFFF, the last code point
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

// A byte that is no part of well-formed UTF-8 is written as U+FFFD, so that
// a typed text or a file name in another encoding leaves the document valid
// (Qt's reader, which refuses such bytes, reads it back).
TEST(BatchOutput, JsonReplacesEachByteOfIllFormedUtf8) {
    struct Case {
        std::string_view text, json;
    };
    // One replacement is expected per bad byte, not per bad sequence: the three bytes of the
    // surrogate give three. The literal "a\x80" is split from "b" because a hex escape takes in
    // every hex digit that follows, and b is one.
    const Case cases[] = {
        {"\xff\xfe", R"("\ufffd\ufffd")"},  // never in UTF-8
        {"a\x80"
         "b",
         R"("a\ufffdb")"},                                      // a lone continuation byte
        {"\xc0\xaf", R"("\ufffd\ufffd")"},                      // an overlong '/'
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},            // a surrogate, U+D800
        {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
        {"\xe2\x82", R"("\ufffd\ufffd")"},                      // cut short at the end
        {"\xe2\x82x\xe2\x82\xac", "\"\\ufffd\\ufffdx€\""},      // cut short, then a whole euro
        {"\xd0\x9c\xff\xd0\x9c", "\"М\\ufffdМ\""},
    };
    for (const Case& c : cases) {
        const std::string json = JsonString(c.text);
        EXPECT_EQ(json, c.json) << c.text;
        QJsonParseError error;
        // The string is wrapped in brackets because a QJsonDocument holds an array or an object,
        // not a bare string.
        QJsonDocument::fromJson(QByteArray::fromStdString("[" + json + "]"), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    }
}

// Column alignment needs characters, not bytes. "Доля dR" takes 11 bytes, two for each of its four
// Cyrillic letters, but counts as 7; the euro and the clef take 7 bytes and count as 2.
TEST(TextBits, Utf8WidthCountsCharactersNotBytes) {
    EXPECT_EQ(calc::Utf8Width(""), 0u);
    EXPECT_EQ(calc::Utf8Width("   2.00"), 7u);
    EXPECT_EQ(calc::Utf8Width("Доля dR"), 7u);
    EXPECT_EQ(calc::Utf8Width("€𝄞"), 2u);
}

// A column is as wide as its widest text, heading included, with two blanks between columns. The
// first heading has 13 characters, so the 7 characters of "   1.00" get 6 more blanks in front.
TEST(BatchOutput, TableRightAlignsEachColumnToItsWidestText) {
    const std::string expected =
        "Диаметр d,мкм  Пл.вер. f,1/мкм  Проход R   Доля dR  Ск.др. W, м/с  Эффект. eta\n"
        "         1.00          0.12345   0.10000   0.10000        0.00100      0.05000\n"
        "        10.00                    0.20000   0.10000                    12.50000\n"
        "Total efficiency:    0.02944\n";
    // The temporary Sample lives until the end of this statement, so the table its snapshot points
    // to is still there while Written runs.
    EXPECT_EQ(Written(Sample().s, Format::Table), expected);
}

// With short headings the cells set the widths: the first column shrinks to the 7 characters of "
// 1.00", and its heading d is pushed right by 6 blanks.
TEST(BatchOutput, TableWidensAColumnToItsLongestCell) {
    Sample sample;
    sample.table.rows[0] = {"d", "f", "R", "dR", "W", "eta"};
    const std::string expected =
        "      d         f         R        dR         W       eta\n"
        "   1.00   0.12345   0.10000   0.10000   0.00100   0.05000\n"
        "  10.00             0.20000   0.10000            12.50000\n"
        "Total efficiency:    0.02944\n";
    EXPECT_EQ(Written(sample.s, Format::Table), expected);
}

// Page lines are written as they are, without alignment, so the empty first line becomes a bare
// line break. The total line still follows.
TEST(BatchOutput, TableShowsThePageInsteadOfTheCells) {
    Sample sample;
    sample.s.page = std::vector<std::string>{"", "     Среднеквадратическое", "     больше единицы!"};
    EXPECT_EQ(Written(sample.s, Format::Table),
              "\n     Среднеквадратическое\n     больше единицы!\nTotal efficiency:    0.02944\n");
}

// Cells, total, lx and ly stay strings with their blanks, while gauge, xmax and ymax are numbers.
// Values that are not set are written as null, not left out, so a reader finds the same members
// each time.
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
        "  \"coverage\": null,\n"
        "  \"gauge\": 100,\n"
        "  \"page\": null,\n"
        "  \"error\": null,\n"
        "  \"xmax\": 2,\n"
        "  \"ymax\": 288,\n"
        "  \"lx\": \"2\",\n"
        "  \"ly\": \"0.288\"\n"
        "}\n";
    EXPECT_EQ(Written(Sample().s, Format::Json), expected);
}

TEST(BatchOutput, JsonWithAPageAnErrorAndNoRows) {
    Sample sample;
    // Keeps the headings alone, which must give an empty list on one line.
    sample.table.rows.resize(1);
    Snapshot& s = sample.s;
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

// Uses enough rows to make the output several megabytes long, then checks the count, the joins and
// the end, where a lost or doubled piece would show.
TEST(BatchOutput, ManyRowsStreamOutWhole) {
    Sample sample;
    constexpr int kRows = 200000;
    sample.table.rows.resize(1);
    for (int r = 0; r < kRows; ++r) sample.table.rows.push_back({std::to_string(r), "a", "b", "c", "d", "e"});

    const std::string csv = Written(sample.s, Format::Csv);
    std::size_t lines = 0;
    // Steps over both characters of each line break; the headings add one line to the row count.
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, static_cast<std::size_t>(kRows) + 1);
    EXPECT_TRUE(csv.ends_with("\r\n199999,a,b,c,d,e\r\n"));

    const std::string json = Written(sample.s, Format::Json);
    // Spans the join between the last two rows, where a comma is due; the check after it shows
    // that none follows the final row.
    EXPECT_NE(json.find("    [\"199998\", \"a\", \"b\", \"c\", \"d\", \"e\"],\n    [\"199999\","), std::string::npos);
    EXPECT_TRUE(json.ends_with(
        "[\"199999\", \"a\", \"b\", \"c\", \"d\", \"e\"]\n  ],\n  \"total\": \"   0.02944\",\n"
        "  \"coverage\": null,\n  \"gauge\": 100,\n  \"page\": null,\n  \"error\": null,\n  \"xmax\": 2,\n"
        "  \"ymax\": 288,\n  \"lx\": \"2\",\n  \"ly\": \"0.288\"\n}\n"));
}

// A document as every esp-batch JSON output lays it out: a member a line,
// values inline with ", " and ": ", rows a line each; numbers that are not
// finite become null, as JSON has no nan or inf.
TEST(Json, DocumentsKeepTheLayoutAndOrderTheyAreWrittenIn) {
    using json::Value;
    std::string text;
    {
        // The inner block ends the Out before the text is compared.
        tabletext::Out out(&text);
        json::Document doc(out);
        doc.Add("z", Value::Number(0.1));
        // A whole number is written without a decimal point, so 1.0 becomes 1, and the infinite
        // value becomes null.
        doc.Add("a", Value::Object({{"n", Value::Number(1.0)},
                                    {"inf", Value::Number(1.0 / 0.0)},
                                    {"list", Value::Array({Value::Bool(true), Value::String("x\"y")})}}));
        // Rows opened and closed with nothing between them must collapse to [] on the same line.
        doc.BeginRows("rows");
        doc.EndRows();
        doc.BeginRows("more");
        doc.Row(Value::Strings(std::vector<std::string>{"   2.00", "b"}));
        doc.Row(Value::Array());
        doc.EndRows();
        doc.Add("none", Value::Number(std::nullopt));
        // End writes the closing brace, so it has to come before the flush.
        doc.End();
        out.Flush();
    }
    EXPECT_EQ(text,
              "{\n  \"z\": 0.1,\n  \"a\": {\"n\": 1, \"inf\": null, \"list\": [true, \"x\\\"y\"]},\n  \"rows\": [],"
              "\n  \"more\": [\n    [\"   2.00\", \"b\"],\n    []\n  ],\n  \"none\": null\n}\n");
}

}  // namespace
}  // namespace batch
