#pragma once
// A log-normal fitted to a measured size analysis by the log-probability
// method: the points plotted as z = Phi^-1(share) against ln d lie on a line
// when the dust is log-normal, with slope 1 / ln sigma, crossing z = 0 at the
// median. The line is the least-squares fit of z on ln d.

#include <optional>
#include <string>

#include "calc/sizeanalysis.h"

namespace calc {

// The uncertainty of the line z = intercept + slope * ln d: its estimates are
// jointly normal with this covariance, from the residuals (n - 2 degrees of
// freedom). Only with three points or more.
struct LineUncertainty {
    double intercept, slope;
    double varIntercept, varSlope, covariance;
    int freedom;  // n - 2
};

// The 95 % intervals of the median and sigma, from Student's t with the
// line's degrees of freedom: sigma from the slope's interval, the median
// from its logarithm's (the delta method). A bound is nullopt when the
// slope's interval reaches 0, where sigma has no bound.
struct FitIntervals {
    double medianLow, medianHigh;
    std::optional<double> sigmaLow, sigmaHigh;
};

struct LogNormalFit {
    double median;                        // µm
    double sigma;                         // geometric standard deviation
    double r2;                            // coefficient of determination of the line, z on ln d
    double maxDeviation;                  // largest |fitted share - measured share| over the points used, as a fraction
    std::string medianText;               // the texts to type into the window's boxes,
    std::string sigmaText;                // six significant digits
    std::optional<LineUncertainty> line;  // with three points or more
    std::optional<FitIntervals> intervals;
};

// Student's t quantile for the share 0.975 with the given degrees of freedom (1 or more).
double StudentT975(int freedom);

// Fits the points the analysis uses; the problem (of line 0) when fewer than
// two are used, when the shares do not rise with the diameter (a slope of 0
// or less) or when the line gives no finite median and sigma.
Result<LogNormalFit, SizeAnalysisProblem> FitLogNormal(const SizeAnalysis& analysis);

// The value to six significant digits in the form the window reads: a point,
// an exponent only below 1e-4 or from 1e6 up, no trailing zeros ("2", "0.5",
// "1.23457e-05").
std::string SixDigits(double value);

}  // namespace calc
