/*
 * Works out where diameters and shares lie on log-probability paper and which values get a grid
 * line or a label. The two Make functions round the data's range outwards to fixed rulings, keep
 * the ends in the axis and then fill its ticks. Place maps a value linearly between those ends,
 * after a logarithm for a diameter and the normal quantile for a share, so the ends must differ.
 */
#include "designwindow/probabilityscale.h"

#include <algorithm>
#include <cmath>

#include "calc/lognormalfit.h"
#include "calc/normal.h"

namespace designwindow {

namespace {

// m * 10^k, the power written out so that 0.2 is the double nearest 0.2.
double Decade(int m, int k) {
    // Powers of ten up to 10^22 are exact doubles, so the single division or product rounds once;
    // multiplying by an inexact 0.1 would round twice.
    double power = 1;
    for (int i = 0; i < std::abs(k); ++i) power *= 10;
    return k < 0 ? m / power : m * power;
}

constexpr int kSeries[] = {1, 2, 5};

// The largest 1-2-5 value not above v, and the smallest not below v.
double SeriesBelow(double v) {
    // The decades on both sides are tried too, so a log10 rounded across a power of ten does no
    // harm. For v = 30, k is 1 and the best value is 20.
    const int k = static_cast<int>(std::floor(std::log10(v)));
    double best = Decade(1, k - 1);
    for (int d = k - 1; d <= k + 1; ++d)
        for (int m : kSeries)
            if (Decade(m, d) <= v) best = std::max(best, Decade(m, d));
    return best;
}
double SeriesAbove(double v) {
    const int k = static_cast<int>(std::floor(std::log10(v)));
    // Starts above the values tried: for v = 70 that is 1000, and the search brings it down to
    // 100.
    double best = Decade(1, k + 2);
    for (int d = k - 1; d <= k + 1; ++d)
        for (int m : kSeries)
            if (Decade(m, d) >= v) best = std::min(best, Decade(m, d));
    return best;
}

struct ShareTick {
    double percent;
    bool labelled;
};
// The rulings of probability paper, in percent.
constexpr ShareTick kShareTicks[] = {
    {0.01, true}, {0.1, true}, {0.5, false}, {1, true},  {2, false},    {5, true},    {10, true},
    {20, true},   {30, true},  {40, false},  {50, true}, {60, false},   {70, true},   {80, true},
    {90, true},   {95, true},  {98, false},  {99, true}, {99.5, false}, {99.9, true}, {99.99, true},
};

double Probit(double percent) { return calc::NormalQuantile(percent / 100); }

}  // namespace

double DiameterAxis::Place(double d) const { return std::log(d / low) / std::log(high / low); }

DiameterAxis MakeDiameterAxis(double smallest, double largest) {
    // The negated comparisons catch NaN as well as zero and negative diameters.
    if (!(smallest > 0) || !std::isfinite(smallest)) smallest = 1;
    if (!(largest >= smallest) || !std::isfinite(largest)) largest = smallest;
    DiameterAxis axis{SeriesBelow(smallest), SeriesAbove(largest), {}};
    // A single diameter of 10 gives both ends as 10, and Place would divide by log(1) = 0; the
    // upper end becomes SeriesAbove(15) = 20.
    if (!(axis.high > axis.low)) axis.high = SeriesAbove(axis.low * 1.5);
    const int first = static_cast<int>(std::floor(std::log10(axis.low)));
    const int last = static_cast<int>(std::ceil(std::log10(axis.high)));
    const bool wide = last - first > 3;
    for (int k = first; k <= last; ++k)
        for (int m = 1; m <= 9; ++m) {
            const double v = Decade(m, k);
            // Within the ends, allowing for the ends' own rounding.
            if (v < axis.low * (1 - 1e-12) || v > axis.high * (1 + 1e-12)) continue;
            axis.ticks.push_back({v, m == 1 || (!wide && (m == 2 || m == 5))});
        }
    return axis;
}

double ShareAxis::Place(double share) const { return (calc::NormalQuantile(share) - zLow) / (zHigh - zLow); }

ShareAxis MakeShareAxis(double smallestShare, double largestShare) {
    double lowPercent = 1, highPercent = 99;
    // The steps follow one another: 0.05 % is below 1, giving 0.1, and below that too, giving
    // 0.01.
    for (double edge : {0.1, 0.01})
        if (smallestShare * 100 < lowPercent) lowPercent = edge;
    for (double edge : {99.9, 99.99})
        if (largestShare * 100 > highPercent) highPercent = edge;
    ShareAxis axis{Probit(lowPercent), Probit(highPercent), {}};
    // Beyond the last rulings the axis reaches the data.
    if (smallestShare > 0 && smallestShare * 100 < lowPercent) axis.zLow = calc::NormalQuantile(smallestShare);
    // A share of exactly 1 has an infinite quantile, so it leaves the end at the ruling.
    if (largestShare < 1 && largestShare * 100 > highPercent) axis.zHigh = calc::NormalQuantile(largestShare);
    for (const ShareTick& t : kShareTicks)
        if (t.percent >= lowPercent && t.percent <= highPercent) axis.ticks.push_back({t.percent, t.labelled});
    return axis;
}

std::string TickText(double value) { return calc::SixDigits(value); }

}  // namespace designwindow
