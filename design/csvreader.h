#pragma once
// Reads RFC 4180 records one at a time: fields separated by commas, quoted
// fields with doubled quotes inside, line ends CRLF or LF (also inside
// quotes). Holds one record at a time.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace design {

struct CsvRecord {
    std::vector<std::string> fields;
    std::uint64_t line = 0;  // the line the record begins on, from 1
    bool unclosedQuote = false;  // the input ended inside a quoted field
};

class CsvReader {
public:
    explicit CsvReader(std::istream& in) : in_(in) {}
    // The next record; false at the end of the input. Empty lines are skipped.
    bool Next(CsvRecord& record);
    // The line after the last one read.
    std::uint64_t Line() const { return line_; }

private:
    std::istream& in_;
    std::uint64_t line_ = 1;
};

}  // namespace design
