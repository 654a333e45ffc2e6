/*
 * Reads a lab's size analysis from text into points of diameter and share finer, or returns the
 * first problem found. ReadLines goes through the text line by line, fixes the separator at the
 * first data line and checks that the diameters rise. Only then does ReadSizeAnalysis decide
 * whether the shares are percentages, since one line can settle that for the whole text. It then
 * checks the shares, scales them to fractions and sets aside those at 0 or 1. Problems copy the
 * texts they quote, because the points hold only views of the input.
 */
#include "calc/sizeanalysis.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "calc/textbits.h"

namespace calc {

std::string_view ShareUnitName(ShareUnit unit) { return unit == ShareUnit::Percent ? "percent" : "fractions"; }

namespace {

using Problem = SizeAnalysisProblem;
using Kind = SizeAnalysisProblem::Kind;

// The grammar of a value: [sign] digits [. digits] [e [sign] digits], with at
// least one digit before or after the point.
bool IsNumberText(std::string_view s) {
    // Stricter than from_chars, which would also take "inf" and "nan". ".5" and "5." pass; ".",
    // "1e" and "1.2.3" do not.
    std::size_t i = 0;
    // Moves i past a run of digits and returns how many there were, so a count of 0 means a
    // required digit is absent.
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
    // Anything left over, such as a unit or a second comma, makes the text no number.
    return i == s.size();
}

// Semicolons and tabs leave the comma free to be the decimal separator, as
// spreadsheets set to a decimal comma write their numbers.
bool DecimalComma(char separator) { return separator == ';' || separator == '\t'; }

// The value of one field, or why it has none.
Result<double, Problem> ReadValue(int line, std::string_view text, Problem::Field field, char separator) {
    if (text.empty()) return Problem{.kind = Kind::ValueMissing, .line = line, .field = field};
    std::string number(text);
    const std::size_t comma = number.find(',');
    // Only the first comma becomes a point: "12,5" reads as 12.5, but "1,234,5" turns into
    // "1.234,5" and fails the grammar. The original text is kept for the problem.
    if (comma != std::string::npos && DecimalComma(separator)) number[comma] = '.';
    if (!IsNumberText(number))
        return Problem{
            .kind = Kind::NotANumber, .line = line, .field = field, .text = std::string(text), .separator = separator};
    // from_chars takes no plus sign.
    const std::string_view digits = number.front() == '+' ? std::string_view(number).substr(1) : number;
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The grammar has already passed, so what fails here is the range, as with "1e999".
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return Problem{.kind = Kind::BeyondDouble, .line = line, .field = field, .text = std::string(text)};
    return value;
}

// The separator of one line: a semicolon or a tab when it holds one (its
// commas are then decimal commas), else a comma, else blanks; nullopt when it
// holds both a semicolon and a tab.
std::optional<char> LineSeparator(std::string_view text) {
    // A semicolon or tab outranks a comma and a comma outranks blanks: "1,5;20" splits at the
    // semicolon, and "1.5, 20" at the comma.
    const bool semicolon = text.find(';') != std::string_view::npos;
    const bool tab = text.find('\t') != std::string_view::npos;
    if (semicolon && tab) return std::nullopt;
    if (semicolon) return ';';
    if (tab) return '\t';
    return text.find(',') != std::string_view::npos ? ',' : ' ';
}

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    if (separator == ' ') {
        std::size_t i = 0;
        // A run of blanks counts as one separator, so no field is empty here. After the last field
        // i is npos, and the next search from there ends the loop.
        while ((i = text.find_first_not_of(' ', i)) != std::string_view::npos) {
            const std::size_t end = text.find(' ', i);
            fields.push_back(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
            i = end;
        }
        return fields;
    }
    // With any other separator empty fields are kept: "5;" gives two fields, and ReadValue then
    // reports the second as missing rather than the column count as wrong.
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
    // "5;20;" has come down to two fields, while "5;20;;" still has three, since one trailing
    // field at most is dropped.
    return fields;
}

bool BeginsWithNumber(std::string_view text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The text must not be empty. ReadLines ensures this by first skipping lines that hold nothing
    // but blanks and separators.
    const char first = text.front();
    return digit(first) || first == '+' || first == '-' || first == '.' ||
           (first == ',' && text.size() > 1 && digit(text[1]));
}

// The texts are views into the caller's input and stay valid only as long as it does.
struct RawPoint {
    int line;
    std::string_view diameterText, shareText;
    double diameter, share;
    bool percentSign;  // the share was written with "%"
};

Result<std::vector<RawPoint>, Problem> ReadLines(std::string_view text, Headers headers, char& separator) {
    // Spreadsheets may put a UTF-8 byte order mark first; left in place, it would make the first
    // line look like a header or a bad number.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<RawPoint> points;
    int separatorLine = 0;
    int headerLines = 0;
    bool inHeader = headers == Headers::Allowed;
    int line = 0;
    // The bound includes text.size() so that a last line without a newline is read; pos then
    // becomes size + 1 and ends the loop. The empty piece after a final newline is skipped as
    // blank.
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t newline = text.find('\n', pos);
        std::string_view body =
            text.substr(pos, newline == std::string_view::npos ? std::string_view::npos : newline - pos);
        pos = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        // Counted before any skipping, so blank and header lines are included and the number
        // matches what an editor shows.
        ++line;
        if (body.ends_with('\r')) body.remove_suffix(1);
        if (body.find_first_not_of(" \t,;") == std::string_view::npos) continue;
        if (inHeader) {
            // Headers are accepted only above the first line that begins like a number; later text
            // goes through the normal checks and is reported.
            if (!BeginsWithNumber(TrimBlanks(body))) {
                ++headerLines;
                continue;
            }
            inHeader = false;
        }
        const std::optional<char> lineSeparator = LineSeparator(body);
        if (!lineSeparator) return Problem{.kind = Kind::SemicolonAndTab, .line = line};
        const char sep = *lineSeparator;
        // Lines count from 1, so 0 means that no data line has set the separator yet.
        if (separatorLine == 0) {
            separator = sep;
            separatorLine = line;
        } else if (sep != separator) {
            return Problem{.kind = Kind::SeparatorChanges,
                           .line = line,
                           .otherLine = separatorLine,
                           .separator = sep,
                           .otherSeparator = separator};
        }
        std::vector<std::string_view> fields = SplitFields(body, sep);
        bool percentSign = false;
        // "5 20 %" splits into three at the blanks, so the lone sign is taken off before the
        // columns are counted.
        if (sep == ' ' && fields.size() == 3 && fields[2] == "%") {
            fields.pop_back();
            percentSign = true;
        }
        if (fields.size() != 2)
            return Problem{
                .kind = Kind::ColumnCount, .line = line, .separator = sep, .count = static_cast<int>(fields.size())};
        std::string_view shareText = fields[1];
        if (shareText.ends_with('%')) {
            // A share of "%" alone becomes empty here and is reported as a missing value.
            shareText = TrimBlanks(shareText.substr(0, shareText.size() - 1));
            percentSign = true;
        }
        RawPoint p{line, fields[0], shareText, 0, 0, percentSign};
        const Result<double, Problem> diameter = ReadValue(line, p.diameterText, Problem::Field::Diameter, sep);
        if (!diameter) return diameter.problem();
        const Result<double, Problem> share = ReadValue(line, p.shareText, Problem::Field::Share, sep);
        if (!share) return share.problem();
        p.diameter = *diameter;
        p.share = *share;
        if (!(p.diameter > 0))
            return Problem{.kind = Kind::DiameterNotPositive, .line = line, .text = std::string(p.diameterText)};
        // Equal diameters are refused too, as each must exceed the one before.
        if (!points.empty() && !(p.diameter > points.back().diameter))
            return Problem{.kind = Kind::DiameterNotIncreasing,
                           .line = line,
                           .text = std::string(p.diameterText),
                           .otherText = std::string(points.back().diameterText),
                           .otherLine = points.back().line};
        points.push_back(p);
    }
    if (points.empty()) return Problem{.kind = Kind::NoData, .count = headerLines};
    return points;
}

}  // namespace

Result<SizeAnalysis, SizeAnalysisProblem> ReadSizeAnalysis(std::string_view text, Headers headers) {
    SizeAnalysis result;
    const Result<std::vector<RawPoint>, Problem> read = ReadLines(text, headers, result.separator);
    if (!read) return read.problem();
    const std::vector<RawPoint>& points = *read;

    bool percentSign = false, aboveOne = false;
    // One sign or one share above 1 makes every share a percentage: in 0.5, 20, 80 the first means
    // 0.5 %, or 0.005. Shares of 0.2 and 0.9 without a sign stay fractions.
    for (const RawPoint& p : points) {
        percentSign = percentSign || p.percentSign;
        aboveOne = aboveOne || p.share > 1;
    }
    const bool percent = percentSign || aboveOne;
    result.unit = percent ? ShareUnit::Percent : ShareUnit::Fraction;
    const double full = percent ? 100 : 1;
    const Problem::PercentBecause because = !percent      ? Problem::PercentBecause::NotPercent
                                            : percentSign ? Problem::PercentBecause::PercentSign
                                                          : Problem::PercentBecause::ShareAboveOne;

    for (std::size_t i = 0; i < points.size(); ++i) {
        const RawPoint& p = points[i];
        // For fractions only a negative share can fail, because one above 1 would have made the
        // unit percent.
        if (p.share < 0 || p.share > full)
            return Problem{.kind = Kind::ShareOutside,
                           .line = p.line,
                           .text = std::string(p.shareText),
                           .unit = result.unit,
                           .percentBecause = because};
        // Equal neighbours pass: a size range may hold no particles, which leaves the curve flat.
        if (i > 0 && p.share < points[i - 1].share)
            return Problem{.kind = Kind::ShareFalls,
                           .line = p.line,
                           .text = std::string(p.shareText),
                           .otherText = std::string(points[i - 1].shareText),
                           .otherLine = points[i - 1].line};
        const SizePoint point{p.line, p.diameter, percent ? p.share / 100 : p.share};
        // A percentage just below 100 may round to a share of 1: it is as unplaceable.
        if (point.share == 0 || point.share == 1)
            result.leftOut.push_back(point);
        else
            result.used.push_back(point);
    }

    if (result.used.empty()) return Problem{.kind = Kind::NoPointBetween, .unit = result.unit};
    if (result.used.size() == 1)
        return Problem{.kind = Kind::OnlyOnePoint, .line = result.used.front().line, .unit = result.unit};
    // On success used holds at least two points, with rising diameters, shares that never fall,
    // and each share strictly between 0 and 1.
    return result;
}

}  // namespace calc
