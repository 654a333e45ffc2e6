#pragma once
// A report an engineer can file: A4 pages of vector text, tables and
// pictures drawn for print, written as PDF. The content comes worded by the
// caller (English for esp-batch, Russian for the window); this file lays it
// out and draws the pictures. Needs a QGuiApplication for the fonts.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "export/savefile.h"
#include "export/uncertaintyplot.h"

namespace exports {

// A heading and a table under it: rows of cells (the first column the
// label), an optional header row, and paragraphs after it.
struct ReportBlock {
    QString heading;
    QStringList intro;  // paragraphs before the table
    QStringList header;
    std::vector<QStringList> rows;
    std::vector<int> numeric;  // the columns aligned to the right
    QStringList notes;
    bool lastRowBold = false;  // a sum under the rows
};

// The fractional efficiency and the cumulative share against the
// diameter on a log axis.
struct CurvesPicture {
    QString title;
    QString xLabel;     // "Particle diameter d, µm"
    QString yLabel;     // "Share, efficiency"
    QString etaName;    // "fractional efficiency eta"
    QString shareName;  // "cumulative share R"
    std::vector<double> d, eta, share;
};

// The size analysis on log-probability axes: the points used, the points
// left out (drawn at the edge), the fitted line.
struct ProbabilityPicture {
    QString title, xLabel, yLabel, pointsName, lineName;
    std::vector<double> d, share;  // points used (share a fraction)
    double median = 0, sigma = 0;
};

struct ReportContent {
    QString title;
    QStringList lead;  // date, version: a line each
    QString commandCaption;
    QString command;                  // the esp-batch line that gives every number
    std::vector<ReportBlock> blocks;  // before the pictures
    std::optional<CurvesPicture> curves;
    std::optional<ProbabilityPicture> probability;
    std::optional<UncertaintyPicture> uncertainty;
    QString uncertaintyTitle;
    std::vector<ReportBlock> after;  // after the pictures (the band table)
    QString pageWord;                // "page"
};

// Writes the report as an A4 PDF atomically.
Saved SaveReport(const ReportContent& report, const QString& path);

}  // namespace exports
