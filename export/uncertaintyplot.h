#pragma once
// The picture of a Monte Carlo: the distribution of the sampled total (or
// outlet) as a histogram with the nominal value and the limit marked,
// beside the sensitivity of the total to each varied input as bars. PNG or
// another image kind Qt writes, or SVG, by the file's extension.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include "export/savefile.h"

namespace exports {

struct UncertaintyPicture {
    QString quantity;               // what the histogram counts: "Total efficiency", "Outlet, mg/m³"
    std::vector<double> values;     // the completed samples' values
    std::optional<double> nominal;  // the value at the nominal inputs
    std::optional<double> limit;    // the limit, on the same axis, if any
    struct Bar {
        QString name;
        double low = 0;   // the total with the input at its 5th percentile
        double high = 0;  // and at its 95th
    };
    std::vector<Bar> bars;               // largest swing first
    std::optional<double> nominalTotal;  // where the bars stand
};

// Writes the picture in `format` ("svg", or an image kind of PlotFormats())
// atomically. Returns why it failed, or an empty text. Needs a
// QGuiApplication for the fonts.
Saved SaveUncertaintyPlot(const UncertaintyPicture& picture, const QByteArray& format, const QString& path);

}  // namespace exports
