/*
 * Checks the comma-separated writer at two levels: CsvField on single strings for its quoting, and
 * WriteCsv on whole tables for trimming, short rows and record ends.
 */
#include "tabletext/csv.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/texttable.h"

namespace tabletext {
namespace {

std::string Csv(const Cells& cells) {
    std::string text;
    Out out(&text);
    WriteCsv(cells, out);
    // Flushed before text is read, so that nothing Out may still hold is missing from the result.
    out.Flush();
    return text;
}

TEST(Csv, QuotesOnlyFieldsThatNeedIt) {
    struct Case {
        std::string_view text, field;
    };
    // A lone quote becomes four: the doubled quote inside an enclosing pair. Outer blanks stay
    // here, as trimming belongs to WriteCsv.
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
    for (const Case& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(Csv, TrimsAlignmentBlanksAndEndsRecordsWithCrLf) {
    const TextTable table = {
        {"Диаметр d,мкм", "Пл.вер. f,1/мкм", "Проход R", "Доля dR", "Ск.др. W, м/с", "Эффект. eta"},
        {"   1.00", " 0.12345", " 0.10000", " 0.10000", " 0.00100", " 0.05000"},
        {"  10.00", "", " 0.20000", " 0.10000", "", "12.50000"},
        {"   ", "x"},  // blanks only, and cells never written
    };
    // The two-cell last row is filled up to the six columns of row 0, so it ends in four empty
    // fields.
    EXPECT_EQ(Csv(table),
              "\"Диаметр d,мкм\",\"Пл.вер. f,1/мкм\",Проход R,Доля dR,\"Ск.др. W, м/с\",Эффект. eta\r\n"
              "1.00,0.12345,0.10000,0.10000,0.00100,0.05000\r\n"
              "10.00,,0.20000,0.10000,,12.50000\r\n"
              ",x,,,,\r\n");
}

TEST(Csv, QuotesTitlesWithACommaOrAQuote) {
    const TextTable table = {{"d,µm", "f", "R", "dR", "W", " \"eta\" "}};
    EXPECT_EQ(Csv(table), "\"d,µm\",f,R,dR,W,\"\"\"eta\"\"\"\r\n");
}

}  // namespace
}  // namespace tabletext
