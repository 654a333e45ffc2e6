#include "design/csvreader.h"

namespace design {

bool CsvReader::Next(CsvRecord& record) {
    record.fields.clear();
    record.unclosedQuote = false;
    std::streambuf& in = *in_.rdbuf();
    for (;;) {
        int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) return false;
        if (c == '\r' && in.sgetc() == '\n') c = in.sbumpc();
        if (c == '\n') {  // an empty line
            ++line_;
            continue;
        }
        in.sungetc();
        break;
    }
    record.line = line_;
    std::string field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            record.unclosedQuote = quoted;
            record.fields.push_back(std::move(field));
            return true;
        }
        if (quoted) {
            if (c == '"') {
                if (in.sgetc() == '"') {
                    in.sbumpc();
                    field.push_back('"');
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line_;
                field.push_back(static_cast<char>(c));
            }
            continue;
        }
        if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            record.fields.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && in.sgetc() == '\n') {
            // CRLF ends the record below
        } else if (c == '\n') {
            ++line_;
            record.fields.push_back(std::move(field));
            return true;
        } else {
            field.push_back(static_cast<char>(c));
        }
    }
}

}  // namespace design
