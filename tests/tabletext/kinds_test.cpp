// The two CSV kinds and the clipboard's tab-separated lines.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tabletext/csv.h"
#include "tests/support/csvreader.h"
#include "tests/support/texttable.h"

namespace tabletext {
namespace {

// Three of the six titles hold a comma and none a semicolon or a tab, so only Kind::Csv has to
// quote any of them.
const std::vector<std::string> kTitles = {"Диаметр d,мкм", "Пл.вер. f,1/мкм", "Проход R",
                                          "Доля dR",       "Ск.др. W, м/с",   "Эффект. eta"};

std::string Text(const TextTable& table, Kind kind) {
    std::string text;
    Out out(&text);
    Write(table, kind, out);
    out.Flush();
    return text;
}

// One row's line, without the kind's opening.
std::string Line(std::vector<std::string> cells, Kind kind) {
    // The one row is also row 0, so its own length sets the column count. The opening is cut off
    // by its length alone, without a look at its bytes; the byte order mark has its own test
    // below.
    return Text(TextTable{cells}, kind).substr(Preamble(kind).size());
}

TEST(TextKinds, TitleLineOfEachKind) {
    EXPECT_EQ(Line(kTitles, Kind::Csv),
              "\"Диаметр d,мкм\",\"Пл.вер. f,1/мкм\",Проход R,Доля dR,\"Ск.др. W, м/с\",Эффект. eta\r\n");
    // The titles' points and commas are text, not decimal separators.
    EXPECT_EQ(Line(kTitles, Kind::CsvDecimalComma),
              "Диаметр d,мкм;Пл.вер. f,1/мкм;Проход R;Доля dR;Ск.др. W, м/с;Эффект. eta\r\n");
    // The tab-separated lines end in a bare LF, where both CSV kinds end in CRLF.
    EXPECT_EQ(Line(kTitles, Kind::Tabs),
              "Диаметр d,мкм\tПл.вер. f,1/мкм\tПроход R\tДоля dR\tСк.др. W, м/с\tЭффект. eta\n");
}

TEST(TextKinds, CellsLoseTheirAlignmentBlanks) {
    // An empty cell and one of blanks only both come out as empty fields with their separators
    // kept, so later cells stay in their columns. Blanks after a number go as well as those before
    // it.
    const std::vector<std::string> row = {"   2.00", " 0.28778", "", "  ", "12.50000 ", "-0.5"};
    EXPECT_EQ(Line(row, Kind::Csv), "2.00,0.28778,,,12.50000,-0.5\r\n");
    EXPECT_EQ(Line(row, Kind::CsvDecimalComma), "2,00;0,28778;;;12,50000;-0,5\r\n");
    EXPECT_EQ(Line(row, Kind::Tabs), "2.00\t0.28778\t\t\t12.50000\t-0.5\n");
}

TEST(TextKinds, DecimalCommaOnlyInNumbers) {
    struct Case {
        std::string_view cell, written;
    };
    // The point changes only when the whole trimmed cell reads as a number with digits on both
    // sides of it: "1." and ".5" stay as they are, and so does "1.5E", whose exponent has no
    // digits.
    const Case cases[] = {
        {" 1.23456789012345E+0123", "1,23456789012345E+0123"},
        {"-4.5E-0007", "-4,5E-0007"},
        {"+0.5", "+0,5"},
        {"250", "250"},
        {"Nan", "Nan"},
        {"+Inf", "+Inf"},
        {"1.2.3", "1.2.3"},
        {"1.", "1."},
        {".5", ".5"},
        {"1.5E", "1.5E"},
        {"v1.5", "v1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Line({std::string(c.cell)}, Kind::CsvDecimalComma), std::string(c.written) + "\r\n") << c.cell;
}

TEST(TextKinds, FieldsWithTheSeparatorQuoteOrLineBreakAreQuoted) {
    struct Case {
        Kind kind;
        std::string_view cell, written;
    };
    // What needs quotes depends on the kind's own separator: "a;b" is plain under Csv and quoted
    // under CsvDecimalComma, while "a,b" is the reverse of a number there and keeps its comma
    // unquoted.
    const Case cases[] = {
        {Kind::Csv, "a;b", "a;b"},
        {Kind::CsvDecimalComma, "a;b", "\"a;b\""},
        {Kind::CsvDecimalComma, "a,b", "a,b"},
        {Kind::CsvDecimalComma, "say \"hi\"", "\"say \"\"hi\"\"\""},
        {Kind::CsvDecimalComma, "two\nlines", "\"two\nlines\""},
        {Kind::Tabs, "a\tb", "\"a\tb\""},
        {Kind::Tabs, "a,b;c", "a,b;c"},
        {Kind::Tabs, "cr\rhere", "\"cr\rhere\""},
    };
    for (const Case& c : cases) {
        const std::string line = Line({std::string(c.cell), "x"}, c.kind);
        // Only the start of the line is compared, as the second cell follows. A needless quote
        // would still show, because it would be the first character.
        EXPECT_EQ(line.substr(0, c.written.size()), c.written) << c.cell;
    }
}

TEST(TextKinds, OnlyTheDecimalCommaKindOpensWithAByteOrderMark) {
    const TextTable table = {{"a"}};
    // The literal is split because a hex escape takes in every hex digit after it, and the letter
    // a is one.
    EXPECT_EQ(Text(table, Kind::CsvDecimalComma),
              "\xEF\xBB\xBF"
              "a\r\n");
    EXPECT_EQ(Text(table, Kind::Csv), "a\r\n");
    EXPECT_EQ(Text(table, Kind::Tabs), "a\n");
}

TEST(TextKinds, ReadBackAsTheTrimmedCells) {
    const TextTable table = {
        kTitles,
        {"   1.00", " 0.12345", " 0.10000", " 0.10000", " 0.00100", " 0.05000"},
        {"  10.00", "", "a \"b\", c", "x;y", "Nan", "12.50000"},
    };
    const std::vector<std::vector<std::string>> trimmed = {
        kTitles,
        {"1.00", "0.12345", "0.10000", "0.10000", "0.00100", "0.05000"},
        {"10.00", "", "a \"b\", c", "x;y", "Nan", "12.50000"},
    };
    // Only cells that are numbers differ from the trimmed table; the titles and the text cells
    // must read back unchanged.
    std::vector<std::vector<std::string>> commas = trimmed;
    commas[1] = {"1,00", "0,12345", "0,10000", "0,10000", "0,00100", "0,05000"};
    commas[2][0] = "10,00";
    commas[2][5] = "12,50000";

    struct Case {
        Kind kind;
        char separator;
        const std::vector<std::vector<std::string>>& expected;
    };
    for (const Case& c :
         {Case{Kind::Csv, ',', trimmed}, Case{Kind::CsvDecimalComma, ';', commas}, Case{Kind::Tabs, '\t', trimmed}}) {
        // ReadDelimited knows no byte order mark and would take it as part of the first title, so
        // the opening is removed first.
        const std::string text = Text(table, c.kind).substr(Preamble(c.kind).size());
        EXPECT_EQ(testsupport::ReadDelimited(text, c.separator), c.expected) << text;
    }
}

}  // namespace
}  // namespace tabletext
