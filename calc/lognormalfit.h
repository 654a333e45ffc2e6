#pragma once
// A log-normal fitted to a measured size analysis by the log-probability
// method: the points plotted as z = Phi^-1(share) against ln d lie on a line
// when the dust is log-normal, with slope 1 / ln sigma, crossing z = 0 at the
// median. The line is the least-squares fit of z on ln d.

#include <string>

#include "calc/sizeanalysis.h"

namespace calc {

struct LogNormalFit {
    double median;        // µm
    double sigma;         // geometric standard deviation
    double r2;            // coefficient of determination of the line, z on ln d
    double maxDeviation;  // largest |fitted share - measured share| over the points used, as a fraction
    std::string medianText;  // the texts to type into the window's boxes,
    std::string sigmaText;   // six significant digits
};

// Fits the points the analysis uses. Throws SizeAnalysisError when the shares
// do not rise with the diameter (a slope of 0 or less) or the line gives no
// finite median and sigma.
LogNormalFit FitLogNormal(const SizeAnalysis& analysis);

// The value to six significant digits in the form the window reads: a point,
// an exponent only below 1e-4 or from 1e6 up, no trailing zeros ("2", "0.5",
// "1.23457e-05").
std::string SixDigits(double value);

}  // namespace calc
