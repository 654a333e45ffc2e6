#pragma once
// Reads delimited records one at a time, as RFC 4180 with the separator of
// the first record: a semicolon there (outside quotes) makes the file
// semicolon-separated, else a tab tab-separated, else it is comma-separated.
// Quoted fields with doubled quotes inside, line ends CRLF or LF (also inside
// quotes); a byte-order mark at the start is skipped. Holds one record at a
// time.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace design {

struct CsvRecord {
    std::vector<std::string> fields;
    std::uint64_t line = 0;      // the line the record begins on, from 1
    bool unclosedQuote = false;  // the input ended inside a quoted field
};

class CsvReader {
public:
    explicit CsvReader(std::istream& in) : in_(in) {}
    // The next record; false at the end of the input, or where it could not
    // be read (the stream then bad). Empty lines are skipped.
    bool Next(CsvRecord& record);
    // The line after the last one read.
    std::uint64_t Line() const { return line_; }
    // ',', ';' or '\t': settled by the first record.
    char Separator() const { return separator_; }

private:
    // Skips empty lines; false at the end of the input.
    bool SkipEmptyLines(std::streambuf& in);
    void ReadFields(std::streambuf& in, CsvRecord& record);
    bool ReadFirst(std::streambuf& in, CsvRecord& record);

    std::istream& in_;
    std::uint64_t line_ = 1;
    char separator_ = ',';
    bool started_ = false;
};

}  // namespace design
