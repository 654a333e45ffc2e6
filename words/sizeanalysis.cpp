/*
 * Words a problem with a size analysis, or with the fit to its points, as one sentence in English
 * or in Russian. English and Russian choose the word for the place, a line or a row, hand it to
 * Sentence or SentenceRu for references to an earlier line, and put the problem's own number in
 * front when it has one. The two sentence builders switch over the same kinds, so a new kind needs
 * a case in both. Nothing is stored between calls. English quotes the offending text with
 * SingleQuoted, Russian with QuotedShort, which cuts long texts.
 */
#include "words/sizeanalysis.h"

#include "calc/lognormalfit.h"
#include "calc/textbits.h"

#include <string_view>
#include <vector>

namespace words {

namespace {

using Problem = calc::SizeAnalysisProblem;
using Kind = Problem::Kind;

// The names carry their article because they follow "separated by". Any character other than the
// three listed is worded as blanks.
std::string SeparatorName(char c) {
    switch (c) {
    case ',': return "a comma";
    case ';': return "a semicolon";
    case '\t': return "a tab";
    default: return "blanks";
    }
}

std::string FieldName(Problem::Field field) { return field == Problem::Field::Share ? "share" : "diameter"; }

bool Percent(const Problem& p) { return p.unit == calc::ShareUnit::Percent; }

// Names the open interval a point must lie in to count for the fit. The ends are excluded because
// a log-normal reaches 0 and 1 at no finite positive diameter.
std::string Between(const Problem& p) { return Percent(p) ? "0 and 100 %" : "0 and 1"; }

// Gives the closed range a share may have, unlike Between: 0 and 1 are valid shares although they
// do not help a fit. The percent forms add the reason, so that a reader who meant fractions sees
// what changed the scale.
std::string Range(const Problem& p) {
    switch (p.percentBecause) {
    case Problem::PercentBecause::PercentSign: return "[0, 100] (read as percent, since a share is written with %)";
    case Problem::PercentBecause::ShareAboveOne: return "[0, 100] (read as percent, since a share exceeds 1)";
    case Problem::PercentBecause::NotPercent: break;
    }
    return "[0, 1]";
}

// The sentence without the place of the line it names first. Only the
// references to a line take the place's word; "from line to line" and
// "every line" speak of the text's lines, whatever they are called.
std::string Sentence(const Problem& p, const std::string& place) {
    // Built before the switch for the three kinds that compare two lines; for the others otherLine
    // is not used.
    const std::string onOther = " on " + place + " " + std::to_string(p.otherLine);
    switch (p.kind) {
    case Kind::ValueMissing: return "the " + FieldName(p.field) + " is missing";
    case Kind::NotANumber:
        // With a semicolon or a tab between columns, a comma is free to be a decimal separator, so
        // both signs are offered. With commas or blanks just the point is.
        return "the " + FieldName(p.field) + " " + calc::SingleQuoted(p.text) + " is not a number (" +
               (p.separator == ';' || p.separator == '\t' ? "the decimal separator is the point or the comma"
                                                          : "the decimal separator is the point") +
               ")";
    case Kind::BeyondDouble:
        return "the " + FieldName(p.field) + " " + calc::SingleQuoted(p.text) + " is beyond the range of a double";
    case Kind::SemicolonAndTab:
        return "both a semicolon and a tab appear: the columns are separated by one of comma, semicolon, tab or "
               "blanks, the same in every line";
    case Kind::SeparatorChanges:
        return "the columns are separated by " + SeparatorName(p.separator) + " here but by " +
               SeparatorName(p.otherSeparator) + onOther;
    case Kind::ColumnCount: {
        std::string sentence = "2 columns expected (the diameter and the share), found " + std::to_string(p.count);
        // More than two columns in a comma-separated line suggest decimal commas: "10,5,40" splits
        // into three. With fewer than two the hint would not help, so it is left out.
        if (p.separator == ',' && p.count > 2)
            sentence +=
                " (in a comma-separated file the point is the only decimal separator; separate the columns with "
                "semicolons to write decimal commas)";
        return sentence;
    }
    case Kind::DiameterNotPositive: return "the diameter " + calc::SingleQuoted(p.text) + " is not positive";
    // An equal diameter is refused as well as a smaller one, while ShareFalls below speaks just of
    // a share that drops, so equal shares may follow each other.
    case Kind::DiameterNotIncreasing:
        return "the diameter " + calc::SingleQuoted(p.text) + " does not exceed " + calc::SingleQuoted(p.otherText) +
               onOther + ": diameters must increase from line to line";
    // The count is of header lines here, not of columns as in ColumnCount. None, one and several
    // get their own wording.
    case Kind::NoData:
        return p.count == 0   ? "the file holds no data"
               : p.count == 1 ? "the file holds a header line but no data"
                              : "the file holds " + std::to_string(p.count) + " header lines but no data";
    case Kind::ShareOutside: return "the share " + calc::SingleQuoted(p.text) + " lies outside " + Range(p);
    case Kind::ShareFalls:
        return "the share " + calc::SingleQuoted(p.text) + " is below " + calc::SingleQuoted(p.otherText) + onOther +
               ": cumulative shares must not fall as the diameter grows";
    case Kind::NoPointBetween:
        return "no point has a share strictly between " + Between(p) + ", and a fit needs at least two such points";
    // "This point" is identified by the line number that English puts in front, so this kind needs
    // a line above 0.
    case Kind::OnlyOnePoint:
        return "only this point has a share strictly between " + Between(p) +
               ", and a fit needs at least two such points";
    case Kind::FitTooFewPoints: return "a fit needs at least two points with a share strictly between 0 and 1";
    // The share is held as a fraction, so 0.4 is multiplied by 100 and shown as 40 % when the text
    // was in percent. With all shares equal the fitted line is flat, which leaves no finite sigma.
    case Kind::SharesDoNotRise:
        return "the shares do not rise with the diameter (every share used is " +
               (Percent(p) ? calc::SixDigits(p.share * 100) + " %" : calc::SixDigits(p.share)) +
               "): no log-normal fits them";
    // A log-normal is a straight line of slope 1/sigma on probability scales, so a slope close to
    // zero drives sigma, or the median derived from it, out of range.
    case Kind::FitBeyondDouble:
        return "the shares rise too little with the diameter: the fitted median or sigma lies beyond the range of "
               "a double";
    }
    return {};
}

}  // namespace

std::string English(const calc::SizeAnalysisProblem& problem, SizePlace place) {
    // The same word goes into the prefix and the sentence, so one message never mixes rows with
    // lines.
    const std::string word = place == SizePlace::Row ? "row" : "line";
    const std::string sentence = Sentence(problem, word);
    // A line of 0 marks a problem of the whole text, such as no data, and the sentence then stands
    // alone.
    return problem.line > 0 ? word + " " + std::to_string(problem.line) + ": " + sentence : sentence;
}

}  // namespace words

namespace words {

namespace {

// The names are in the instrumental case, as "разделены" requires, and do not fit other sentences
// unchanged.
std::string SeparatorRu(char c) {
    switch (c) {
    case ',': return "запятой";
    case ';': return "точкой с запятой";
    case '\t': return "табуляцией";
    default: return "пробелами";
    }
}

std::string FieldRu(Problem::Field field) { return field == Problem::Field::Share ? "доля" : "диаметр"; }

std::string BetweenRu(const Problem& p) { return Percent(p) ? "0 и 100 %" : "0 и 1"; }

std::string SentenceRu(const Problem& p, const std::string& place) {
    // The place stands in parentheses in the nominative, so "строка" and "ряд" fit without being
    // declined.
    const std::string onOther = " (" + place + " " + std::to_string(p.otherLine) + ")";
    switch (p.kind) {
    // Written out for each field because the participle agrees in gender: "указана" for the share,
    // "указан" for the diameter.
    case Kind::ValueMissing: return p.field == Problem::Field::Share ? "не указана доля" : "не указан диаметр";
    case Kind::NotANumber:
        return FieldRu(p.field) + " " + QuotedShort(p.text) + " — не число (" +
               (p.separator == ';' || p.separator == '\t' ? "дробная часть отделяется точкой или запятой"
                                                          : "дробная часть отделяется точкой") +
               ")";
    case Kind::BeyondDouble: return FieldRu(p.field) + " " + QuotedShort(p.text) + " вне диапазона чисел double";
    case Kind::SemicolonAndTab:
        return "в строке и точка с запятой, и табуляция: столбцы разделяются одним знаком — запятой, точкой с "
               "запятой, табуляцией или пробелами, одинаково во всех строках";
    case Kind::SeparatorChanges:
        return "столбцы разделены " + SeparatorRu(p.separator) + ", а выше — " + SeparatorRu(p.otherSeparator) +
               onOther;
    case Kind::ColumnCount: {
        std::string sentence = "нужны 2 столбца (диаметр и доля), найдено " + std::to_string(p.count);
        if (p.separator == ',' && p.count > 2)
            sentence +=
                " (при запятой между столбцами дробная часть отделяется только точкой; для десятичной "
                "запятой разделяйте столбцы точкой с запятой)";
        return sentence;
    }
    case Kind::DiameterNotPositive: return "диаметр " + QuotedShort(p.text) + " не больше нуля";
    case Kind::DiameterNotIncreasing:
        return "диаметр " + QuotedShort(p.text) + " не больше " + QuotedShort(p.otherText) + onOther +
               ": диаметры должны возрастать";
    case Kind::NoData:
        // The ending "строк(и)" serves any count, so one header line has no wording of its own as
        // it has in English.
        return p.count == 0 ? "в файле нет данных"
                            : "в файле " + std::to_string(p.count) + " строк(и) заголовка, но нет данных";
    case Kind::ShareOutside:
        // Says that shares are read in percent but, unlike the English Range, not why, so it looks
        // at the unit and not at percentBecause.
        return "доля " + QuotedShort(p.text) + " вне пределов " +
               (Percent(p) ? std::string("[0, 100] (доли читаются в процентах)") : std::string("[0, 1]"));
    case Kind::ShareFalls:
        return "доля " + QuotedShort(p.text) + " меньше " + QuotedShort(p.otherText) + onOther +
               ": накопленные доли не убывают с ростом диаметра";
    case Kind::NoPointBetween:
        return "ни у одной точки доля не лежит строго между " + BetweenRu(p) +
               ", а для подбора нужны хотя бы две такие точки";
    case Kind::OnlyOnePoint:
        return "только у этой точки доля лежит строго между " + BetweenRu(p) +
               ", а для подбора нужны хотя бы две такие точки";
    case Kind::FitTooFewPoints: return "для подбора нужны хотя бы две точки с долей строго между 0 и 1";
    // As in English, the share is a fraction and is scaled to percent just for display.
    case Kind::SharesDoNotRise:
        return "доли не растут с диаметром (все доли равны " +
               (Percent(p) ? calc::SixDigits(p.share * 100) + " %" : calc::SixDigits(p.share)) +
               "): логнормальное распределение не подходит";
    case Kind::FitBeyondDouble:
        return "доли растут слишком мало: медиана или sigma подобранного распределения вне диапазона чисел double";
    }
    return {};
}

}  // namespace

std::string QuotedShort(std::string_view text, std::size_t most) {
    // Count UTF-8 characters: the bytes that do not continue one.
    std::vector<std::size_t> starts;
    // Continuation bytes have the form 10xxxxxx. For "«", bytes C2 AB, the first is recorded and
    // the second skipped, so each recorded offset is a place where the text can be cut without
    // splitting a character.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= most) return "«" + std::string(text) + "»";
    // Half of the limit is kept at each end. For 100 characters and a limit of 40, the head ends
    // before character 20 and the tail starts at character 80, counted from 0, so 60 are dropped.
    // An odd limit keeps one character less than it allows.
    const std::size_t keep = most / 2;
    const std::string head(text.substr(0, starts[keep]));
    const std::string tail(text.substr(starts[starts.size() - keep]));
    // The number given is the length of the whole text, not of the part left out.
    return "«" + head + "…" + tail + "» (" + std::to_string(starts.size()) + " знаков)";
}

// Follows the same steps as English: the place's word, the sentence, and a prefix just for a line
// above 0.
std::string Russian(const calc::SizeAnalysisProblem& problem, SizePlace place) {
    const std::string word = place == SizePlace::Row ? "ряд" : "строка";
    const std::string sentence = SentenceRu(problem, word == "ряд" ? "ряд" : "строка");
    return problem.line > 0 ? word + " " + std::to_string(problem.line) + ": " + sentence : sentence;
}

}  // namespace words
