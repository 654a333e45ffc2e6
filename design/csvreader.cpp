#include "design/csvreader.h"

#include <ios>
#include <sstream>

namespace design {

bool CsvReader::Next(CsvRecord& record) {
    record.fields.clear();
    record.unclosedQuote = false;
    std::streambuf& in = *in_.rdbuf();
    // A file buffer throws when the system cannot read (a folder, a failing
    // disk): the input ends there, and the stream says it is bad.
    try {
        if (!started_) {
            started_ = true;
            return ReadFirst(in, record);
        }
        if (!SkipEmptyLines(in)) return false;
        ReadFields(in, record);
        return true;
    } catch (const std::ios_base::failure&) {
        in_.setstate(std::ios::badbit);
        record.fields.clear();
        return false;
    }
}

bool CsvReader::SkipEmptyLines(std::streambuf& in) {
    for (;;) {
        int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) return false;
        if (c == '\r' && in.sgetc() == '\n') c = in.sbumpc();
        if (c != '\n') {
            in.sungetc();
            return true;
        }
        ++line_;
    }
}

// The separator is not known until the first record has been read through,
// so its text is taken first (a quote opens a field after any of the
// candidate separators) and then read as fields.
bool CsvReader::ReadFirst(std::streambuf& in, CsvRecord& record) {
    std::string text;
    for (const unsigned char b : {0xEF, 0xBB, 0xBF}) {
        if (in.sgetc() != b) break;
        text.push_back(static_cast<char>(in.sbumpc()));
    }
    if (text.size() == 3) text.clear();
    if (text.empty() && !SkipEmptyLines(in)) return false;
    bool quoted = false, fieldStart = text.empty(), semicolon = false, tab = false;
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        text.push_back(static_cast<char>(c));
        if (quoted) {
            if (c == '"') {
                if (in.sgetc() == '"')
                    text.push_back(static_cast<char>(in.sbumpc()));
                else
                    quoted = false;
            }
            continue;
        }
        if (c == '\n') break;
        if (c == '"' && fieldStart) quoted = true;
        semicolon = semicolon || c == ';';
        tab = tab || c == '\t';
        fieldStart = c == ',' || c == ';' || c == '\t';
    }
    separator_ = semicolon ? ';' : tab ? '\t' : ',';
    std::istringstream first(text);
    ReadFields(*first.rdbuf(), record);
    return true;
}

void CsvReader::ReadFields(std::streambuf& in, CsvRecord& record) {
    record.line = line_;
    std::string field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            record.unclosedQuote = quoted;
            record.fields.push_back(std::move(field));
            return;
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
        } else if (c == separator_) {
            record.fields.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && in.sgetc() == '\n') {
            // CRLF ends the record below
        } else if (c == '\n') {
            ++line_;
            record.fields.push_back(std::move(field));
            return;
        } else {
            field.push_back(static_cast<char>(c));
        }
    }
}

}  // namespace design
