#pragma once
// The picture of a Monte Carlo: the distribution of the sampled outlet (or
// total) as a histogram with a count axis, the nominal value and the limit
// marked and the probability of meeting written on it, beside the
// sensitivity of the same quantity to each varied input as bars. PNG or
// another image kind Qt writes, or SVG, by the file's extension.

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

#include "export/savefile.h"

class QPainter;

namespace exports {

struct UncertaintyPicture {
    QString quantity;                // what the histogram counts: "Outlet, mg/m³", "Total efficiency"
    QString count;                   // the count axis: "Samples"
    QString nominalWord, limitWord;  // the marks' names: "nominal", "limit"
    QString note;                    // written on the histogram: the probability of meeting the limit
    std::vector<double> values;      // the completed samples' values
    std::optional<double> nominal;   // the value at the nominal inputs
    std::optional<double> limit;     // the limit, on the same axis, if any
    struct Bar {
        QString name;               // the input as the window names it
        double low = 0;             // the histogram's quantity with the input at its 5th percentile
        double high = 0;            // and at its 95th
        QString lowText, highText;  // the input's values there
    };
    QString barsTitle;      // "Outlet, mg/m³, each input alone at its 5th and 95th percentile"
    std::vector<Bar> bars;  // largest swing first
};

// The picture's own size, in its pixels: drawn into another rectangle it is
// scaled to fit, as the report draws it.
inline constexpr int kUncertaintyWidth = 1000;
inline constexpr int kUncertaintyHeight = 500;

// Draws the picture into the rectangle of the painter's device, its texts
// fontPixels high in the picture's own pixels (a picture scaled down for a
// page takes larger ones, to stay readable there).
inline constexpr int kUncertaintyFont = 13;
void PaintUncertainty(QPainter& painter, const QRectF& target, const UncertaintyPicture& picture,
                      int fontPixels = kUncertaintyFont);

// Writes the picture in `format` ("svg", or an image kind of PlotFormats())
// atomically. Returns why it failed, or an empty text. Needs a
// QGuiApplication for the fonts.
Saved SaveUncertaintyPlot(const UncertaintyPicture& picture, const QByteArray& format, const QString& path);

}  // namespace exports
