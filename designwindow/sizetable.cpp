/*
 * Turns the table's rows into text for the size analysis reader, and the text of an accepted file
 * back into rows. ReadTable joins the cells with TableText and passes the result on, so the table
 * has no number parsing of its own. FileRows goes the other way by the line numbers and the
 * separator the reader noted, and copies the texts as written instead of formatting the parsed
 * numbers. Both ways depend on line numbers that start at 1 and count empty lines.
 */
#include "designwindow/sizetable.h"

#include <algorithm>

#include "calc/textbits.h"
#include "words/sizeanalysis.h"

namespace designwindow {

namespace {

// A cell holds one line; a line end typed into it would split the row.
std::string OneLine(std::string text) {
    // A blank takes the place of the line end, so that "12" and "5" on two lines do not run
    // together as 125.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

bool Blank(std::string_view text) { return calc::TrimBlanks(text).empty(); }

}  // namespace

std::string TableText(const std::vector<SizeRow>& rows) {
    std::string text;
    for (const SizeRow& r : rows) {
        // The tab is written even when one cell is blank, so a share without a diameter stays in
        // the second field.
        if (!Blank(r.diameter) || !Blank(r.share)) text += OneLine(r.diameter) + '\t' + OneLine(r.share);
        text += '\n';
    }
    return text;
}

bool TableEmpty(const std::vector<SizeRow>& rows) {
    return std::all_of(rows.begin(), rows.end(), [](const SizeRow& r) { return Blank(r.diameter) && Blank(r.share); });
}

calc::Result<calc::SizeAnalysis, calc::SizeAnalysisProblem> ReadTable(const std::vector<SizeRow>& rows) {
    return calc::ReadSizeAnalysis(TableText(rows), calc::Headers::None);
}

std::string RowMessage(const calc::SizeAnalysisProblem& problem) {
    return words::Russian(problem, words::SizePlace::Row);
}

std::string LineMessage(const calc::SizeAnalysisProblem& problem) { return words::Russian(problem); }

std::vector<SizeRow> FileRows(std::string_view text, const calc::SizeAnalysis& analysis) {
    std::vector<int> lines;
    for (const auto* points : {&analysis.used, &analysis.leftOut})
        for (const calc::SizePoint& p : *points) lines.push_back(p.line);
    // The two lists are merged back into file order; the walk below goes through the text once and
    // needs ascending numbers.
    std::sort(lines.begin(), lines.end());

    // The byte order mark would otherwise become part of the first line's diameter.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<SizeRow> rows;
    auto wanted = lines.begin();
    int line = 0;
    // A last line without a line end sets pos to size + 1, which ends the loop; it also ends once
    // the last wanted line is taken.
    for (std::size_t pos = 0; pos <= text.size() && wanted != lines.end();) {
        const std::size_t newline = text.find('\n', pos);
        std::string_view body =
            text.substr(pos, newline == std::string_view::npos ? std::string_view::npos : newline - pos);
        pos = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        if (++line != *wanted) continue;
        ++wanted;
        if (body.ends_with('\r')) body.remove_suffix(1);
        std::vector<std::string_view> fields;
        if (analysis.separator == ' ') {
            // Runs of blanks count as one separator: "0.5  12 %" gives the fields 0.5, 12 and %,
            // and the share becomes "12%".
            for (std::size_t i = 0; (i = body.find_first_not_of(' ', i)) != std::string_view::npos;) {
                const std::size_t end = std::min(body.find(' ', i), body.size());
                fields.push_back(body.substr(i, end - i));
                i = end;
            }
        } else {
            for (std::size_t start = 0;;) {
                const std::size_t end = body.find(analysis.separator, start);
                fields.push_back(
                    calc::TrimBlanks(body.substr(start, end == std::string_view::npos ? end : end - start)));
                if (end == std::string_view::npos) break;
                start = end + 1;
            }
        }
        // The reader accepted the line: the diameter, then the share, which
        // may be followed by its "%" as a field of its own (blanks).
        SizeRow row;
        if (!fields.empty()) row.diameter = fields[0];
        for (std::size_t i = 1; i < fields.size(); ++i) row.share += fields[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace designwindow
