#include "calc/sizeanalysis.h"

#include <charconv>
#include <cmath>
#include "calc/textbits.h"

namespace calc {

SizeAnalysisError::SizeAnalysisError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message), line_(line) {}

std::string_view ShareUnitName(ShareUnit unit) { return unit == ShareUnit::Percent ? "percent" : "fractions"; }

namespace {

std::string_view SeparatorName(char c) {
    switch (c) {
    case ',': return "a comma";
    case ';': return "a semicolon";
    case '\t': return "a tab";
    default: return "blanks";
    }
}

// The grammar of a value: [sign] digits [. digits] [e [sign] digits], with at
// least one digit before or after the point.
bool IsNumberText(std::string_view s) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - start;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

// Semicolons and tabs leave the comma free to be the decimal separator, as
// spreadsheets set to a decimal comma write their numbers.
bool DecimalComma(char separator) { return separator == ';' || separator == '\t'; }

double ReadValue(int line, std::string_view text, std::string_view what, char separator) {
    if (text.empty()) throw SizeAnalysisError(line, "the " + std::string(what) + " is missing");
    std::string number(text);
    const std::size_t comma = number.find(',');
    if (comma != std::string::npos && DecimalComma(separator)) number[comma] = '.';
    if (!IsNumberText(number))
        throw SizeAnalysisError(line, "the " + std::string(what) + " " + Quoted(text) + " is not a number (" +
                                          (DecimalComma(separator) ? "the decimal separator is the point or the comma"
                                                                   : "the decimal separator is the point") +
                                          ")");
    // from_chars takes no plus sign.
    const std::string_view digits = number.front() == '+' ? std::string_view(number).substr(1) : number;
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        throw SizeAnalysisError(line,
                                "the " + std::string(what) + " " + Quoted(text) + " is beyond the range of a double");
    return value;
}

// The separator of one line: a semicolon or a tab when it holds one (its
// commas are then decimal commas), else a comma, else blanks.
char LineSeparator(int line, std::string_view text) {
    const bool semicolon = text.find(';') != std::string_view::npos;
    const bool tab = text.find('\t') != std::string_view::npos;
    if (semicolon && tab)
        throw SizeAnalysisError(line,
                                "both a semicolon and a tab appear: the columns are separated by one of comma, "
                                "semicolon, tab or blanks, the same in every line");
    if (semicolon) return ';';
    if (tab) return '\t';
    return text.find(',') != std::string_view::npos ? ',' : ' ';
}

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    if (separator == ' ') {
        std::size_t i = 0;
        while ((i = text.find_first_not_of(' ', i)) != std::string_view::npos) {
            const std::size_t end = text.find(' ', i);
            fields.push_back(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
            i = end;
        }
        return fields;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        fields.push_back(
            TrimBlanks(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // A spreadsheet ends every line with a separator when a column beyond the
    // data ever held something.
    if (fields.size() > 2 && fields.back().empty()) fields.pop_back();
    return fields;
}

bool BeginsWithNumber(std::string_view text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char first = text.front();
    return digit(first) || first == '+' || first == '-' || first == '.' ||
           (first == ',' && text.size() > 1 && digit(text[1]));
}

struct RawPoint {
    int line;
    std::string_view diameterText, shareText;
    double diameter, share;
    bool percentSign;  // the share was written with "%"
};

std::vector<RawPoint> ReadLines(std::string_view text, Headers headers, char& separator) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<RawPoint> points;
    int separatorLine = 0;
    int headerLines = 0;
    bool inHeader = headers == Headers::Allowed;
    int line = 0;
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t newline = text.find('\n', pos);
        std::string_view body =
            text.substr(pos, newline == std::string_view::npos ? std::string_view::npos : newline - pos);
        pos = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        ++line;
        if (body.ends_with('\r')) body.remove_suffix(1);
        if (body.find_first_not_of(" \t,;") == std::string_view::npos) continue;
        if (inHeader) {
            if (!BeginsWithNumber(TrimBlanks(body))) {
                ++headerLines;
                continue;
            }
            inHeader = false;
        }
        const char sep = LineSeparator(line, body);
        if (separatorLine == 0) {
            separator = sep;
            separatorLine = line;
        } else if (sep != separator) {
            throw SizeAnalysisError(line, "the columns are separated by " + std::string(SeparatorName(sep)) +
                                              " here but by " + std::string(SeparatorName(separator)) + " on line " +
                                              std::to_string(separatorLine));
        }
        std::vector<std::string_view> fields = SplitFields(body, sep);
        bool percentSign = false;
        if (sep == ' ' && fields.size() == 3 && fields[2] == "%") {
            fields.pop_back();
            percentSign = true;
        }
        if (fields.size() != 2) {
            std::string message =
                "2 columns expected (the diameter and the share), found " + std::to_string(fields.size());
            if (sep == ',' && fields.size() > 2)
                message +=
                    " (in a comma-separated file the point is the only decimal separator; separate the "
                    "columns with semicolons to write decimal commas)";
            throw SizeAnalysisError(line, message);
        }
        std::string_view shareText = fields[1];
        if (shareText.ends_with('%')) {
            shareText = TrimBlanks(shareText.substr(0, shareText.size() - 1));
            percentSign = true;
        }
        RawPoint p{line, fields[0], shareText, 0, 0, percentSign};
        p.diameter = ReadValue(line, p.diameterText, "diameter", sep);
        p.share = ReadValue(line, p.shareText, "share", sep);
        if (!(p.diameter > 0))
            throw SizeAnalysisError(line, "the diameter " + Quoted(p.diameterText) + " is not positive");
        if (!points.empty() && !(p.diameter > points.back().diameter))
            throw SizeAnalysisError(line, "the diameter " + Quoted(p.diameterText) + " does not exceed " +
                                              Quoted(points.back().diameterText) + " on line " +
                                              std::to_string(points.back().line) +
                                              ": diameters must increase from line to line");
        points.push_back(p);
    }
    if (points.empty())
        throw SizeAnalysisError(0, headerLines == 0 ? "the file holds no data"
                                   : headerLines == 1
                                       ? "the file holds a header line but no data"
                                       : "the file holds " + std::to_string(headerLines) + " header lines but no data");
    return points;
}

}  // namespace

SizeAnalysis ReadSizeAnalysis(std::string_view text, Headers headers) {
    SizeAnalysis result;
    const std::vector<RawPoint> points = ReadLines(text, headers, result.separator);

    bool percentSign = false, aboveOne = false;
    for (const RawPoint& p : points) {
        percentSign = percentSign || p.percentSign;
        aboveOne = aboveOne || p.share > 1;
    }
    const bool percent = percentSign || aboveOne;
    result.unit = percent ? ShareUnit::Percent : ShareUnit::Fraction;
    const double full = percent ? 100 : 1;
    const std::string range = !percent      ? "[0, 1]"
                              : percentSign ? "[0, 100] (read as percent, since a share is written with %)"
                                            : "[0, 100] (read as percent, since a share exceeds 1)";

    for (std::size_t i = 0; i < points.size(); ++i) {
        const RawPoint& p = points[i];
        if (p.share < 0 || p.share > full)
            throw SizeAnalysisError(p.line, "the share " + Quoted(p.shareText) + " lies outside " + range);
        if (i > 0 && p.share < points[i - 1].share)
            throw SizeAnalysisError(p.line, "the share " + Quoted(p.shareText) + " is below " +
                                                Quoted(points[i - 1].shareText) + " on line " +
                                                std::to_string(points[i - 1].line) +
                                                ": cumulative shares must not fall as the diameter grows");
        const SizePoint point{p.line, p.diameter, percent ? p.share / 100 : p.share};
        // A percentage just below 100 may round to a share of 1: it is as unplaceable.
        if (point.share == 0 || point.share == 1)
            result.leftOut.push_back(point);
        else
            result.used.push_back(point);
    }

    const std::string between = percent ? "0 and 100 %" : "0 and 1";
    if (result.used.empty())
        throw SizeAnalysisError(
            0, "no point has a share strictly between " + between + ", and a fit needs at least two such points");
    if (result.used.size() == 1)
        throw SizeAnalysisError(result.used.front().line, "only this point has a share strictly between " + between +
                                                              ", and a fit needs at least two such points");
    return result;
}

}  // namespace calc
