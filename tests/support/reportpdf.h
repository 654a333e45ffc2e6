#pragma once
// Reads back a report esp-batch wrote, as an engineer's tools would: the
// PDF's text as pdftotext (poppler-utils) extracts it, its band table and
// the command line it names.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace reportpdf {

// The text of a PDF (-layout keeps a table's rows on their lines).
inline std::string PdfText(const QString& pdf, bool layout = false) {
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils, scripts/setup.sh installs it) could not read " << pdf.toStdString()
                      << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

// The command line the report names, as printed: the lines after its
// caption (esp-batch's, or the window's in Russian) up to a blank one, joined
// where the page broke them (it breaks at blanks only).
inline std::string CommandLine(const std::string& text,
                               const std::string& caption = "Every number in this report is given by the command\n") {
    const std::size_t at = text.find(caption);
    if (at == std::string::npos) return {};
    const std::size_t from = at + caption.size();
    std::string line = text.substr(from, text.find("\n\n", from) - from);
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}

struct BandRow {
    double low = 0, high = 0, share = 0, mean = 0, through = 0;
};

// The band table's rows from the layout text; a band without dust has no
// mean efficiency (NaN).
inline std::vector<BandRow> Bands(const std::string& layoutText) {
    static const QRegularExpression row(
        QStringLiteral(R"(^\s*([0-9.e+-]+)\s*–\s*([0-9.e+-]+)\s+(\S+)\s+(\S+)\s+(\S+)(\s+\S+)?\s*$)"));
    std::vector<BandRow> rows;
    for (const QString& line : QString::fromStdString(layoutText).split(u'\n')) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch()) continue;
        const auto number = [&](int i) {
            return m.captured(i) == QStringLiteral("—") ? NAN : m.captured(i).toDouble();
        };
        rows.push_back({number(1), number(2), number(3), number(4), number(5)});
    }
    return rows;
}

// The numbers of the row that starts with label (the sum row, the tail's row).
inline std::vector<double> RowNumbers(const std::string& layoutText, const std::string& label) {
    const std::size_t at = layoutText.find(label);
    if (at == std::string::npos) return {};
    std::istringstream rest(layoutText.substr(at + label.size(), layoutText.find('\n', at) - at - label.size()));
    std::vector<double> numbers;
    for (std::string word; rest >> word;) numbers.push_back(word == "—" ? NAN : std::stod(word));
    return numbers;
}

}  // namespace reportpdf
