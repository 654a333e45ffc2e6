#pragma once
// What the window shows after a run, as plain data, and its three printed
// forms. No Qt here.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options.h"

namespace batch {

// Rows of cell texts packed in one buffer: a million-row sweep is copied
// without a string per cell.
class CellTable {
public:
    explicit CellTable(int cols) : cols_(cols) {}

    int Cols() const { return cols_; }
    std::size_t Rows() const { return cols_ > 0 ? ends_.size() / static_cast<std::size_t>(cols_) : 0; }
    void Reserve(std::size_t rows, std::size_t bytes);
    // Cells beyond Cols() are dropped, missing ones are empty.
    void AddRow(std::span<const std::string_view> cells);
    std::string_view Cell(std::size_t row, int col) const;

private:
    int cols_;
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

struct Snapshot {
    std::vector<std::string> header;       // row 0 of the table
    CellTable rows{0};                     // data rows 1 .. RowCount - 1, verbatim
    std::string total;                     // Eeta
    std::int32_t gauge = 0;
    std::optional<std::vector<std::string>> page;  // LB1's lines when it is shown
    std::optional<std::string> error;      // the fault's shown text
    std::int32_t xmax = 0;
    std::int32_t ymax = 0;
    std::string lx;
    std::string ly;
};

// Collects text and hands it on in large pieces, to a file or a string.
class Out {
public:
    explicit Out(std::FILE* file) : file_(file) {}
    explicit Out(std::string* target) : target_(target) {}
    ~Out() { Flush(); }
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;

    void Put(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kChunk)
            Flush();
    }
    void Put(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= kChunk)
            Flush();
    }
    void Flush();
    // Whether every byte reached the file so far.
    bool Ok() const { return ok_; }

private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::FILE* file_ = nullptr;
    std::string* target_ = nullptr;
    std::string buffer_;
    bool ok_ = true;
};

// Header and rows, or the page's lines when one is shown, then the total.
void WriteTable(const Snapshot& s, Out& out);
// RFC 4180: header line and rows, blanks around cell texts trimmed, CRLF.
void WriteCsv(const Snapshot& s, Out& out);
// lead: members written before the run's own ("\"fit\": {...}"), or empty.
void WriteJson(const Snapshot& s, Out& out, std::string_view lead = {});
void Write(const Snapshot& s, Format format, Out& out, std::string_view jsonLead = {});

// Pieces, exposed for their tests.
std::string CsvField(std::string_view text);
std::string JsonString(std::string_view text);
// Characters, not bytes, of UTF-8 text.
std::size_t TextWidth(std::string_view utf8);

}  // namespace batch
