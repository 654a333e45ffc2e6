#pragma once
// The axes of log-probability paper: the diameter on a logarithmic scale,
// the cumulative share on the probit scale (z = Phi^-1(share)), with the
// ticks a reader of such paper expects. The painting is the widget's; the
// scales are here, without Qt.

#include <string>
#include <vector>

namespace designwindow {

struct Tick {
    double value;   // µm on the diameter axis, percent on the share axis
    bool labelled;  // else a grid line only
};

// Diameters from low to high (µm), both on the 1-2-5 series, enclosing the
// data; a grid line at every 1..9 of a decade, labels at 1, 2 and 5 (only at
// the powers of ten when the axis spans more than three decades).
struct DiameterAxis {
    double low, high;
    std::vector<Tick> ticks;
    // Where d lies along the axis: 0 at low, 1 at high.
    double Place(double d) const;
};
DiameterAxis MakeDiameterAxis(double smallest, double largest);

// Shares from 1 % to 99 % at least, out to 0.1 % and 99.9 % (then 0.01 % and
// 99.99 %) where the data reach beyond, and to the data themselves beyond
// that; low and high are probits.
struct ShareAxis {
    double zLow, zHigh;
    std::vector<Tick> ticks;
    // Where a share (a fraction, 0 to 1) lies along the axis: 0 at zLow, 1 at
    // zHigh; below 0 or above 1 outside.
    double Place(double share) const;
};
ShareAxis MakeShareAxis(double smallestShare, double largestShare);

// A tick's label: "0.1", "2", "50", "99.9".
std::string TickText(double value);

}  // namespace designwindow
