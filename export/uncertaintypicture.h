#pragma once
// The Monte Carlo's picture made from its summary: the histogram of the
// outlet (of the total without an inlet), and the sensitivity in the same
// quantity, each bar's ends labelled with the input's values there. The
// words are the caller's: esp-batch's English, the window's Russian; the
// numbers are the same for both.

#include <QString>

#include <functional>
#include <string_view>

#include "design/uncertainty.h"
#include "export/uncertaintyplot.h"

namespace exports {

struct UncertaintyWords {
    QString outlet, total;   // the histogram's quantity with an inlet, and without
    QString count;           // the count axis
    QString nominal, limit;  // the marks' names
    QString barsTitle;       // after the quantity: ", each input alone at its 5th and 95th percentile"
    // Written on the histogram when there is a limit: the probability of
    // meeting it and its 95 % interval, as texts.
    std::function<QString(const QString& probability, const QString& low, const QString& high)> meets;
    // An input as the picture names it: a --vary name ("kw", "inlet"), or
    // "fit" for the median and sigma drawn together.
    std::function<QString(std::string_view name)> input;
};

UncertaintyPicture PictureOf(const design::UncertaintySetup& setup, const design::UncertaintySummary& summary,
                             const UncertaintyWords& words);

}  // namespace exports
