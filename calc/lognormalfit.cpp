/*
 * Fits a straight line to the normal quantiles of the measured shares against ln d and turns its
 * slope and intercept into a median and a sigma. The line comes from sums centred on the means,
 * and the same sums then give r2, the residual variance and the 95 % intervals. A line that cannot
 * give a usable distribution is returned as a problem instead of a fit.
 */
#include "calc/lognormalfit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calc/fpfault.h"
#include "calc/normal.h"

namespace calc {

std::string SixDigits(double value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so the length comes from its end pointer; a failed
    // conversion gives an empty string.
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

double StudentT975(int freedom) {
    static constexpr double kTable[] = {12.706204736174698, 4.302652729749464,  3.182446305284263,  2.7764451051977987,
                                        2.5705818356363146, 2.4469118511449692, 2.3646242515927844, 2.306004135204166,
                                        2.2621571628540993, 2.2281388519649385};
    // The table is indexed from 1 degree of freedom, so 1 reads 12.706; 11 falls through to the
    // expansion below, which gives about 2.2009.
    if (freedom >= 1 && freedom <= 10) return kTable[freedom - 1];
    // Cornish-Fisher beyond the table: within 2e-4 from 11 degrees of freedom on.
    const double z = 1.959963984540054, v = freedom;
    const double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z;
    return z + (z3 + z) / (4 * v) + (5 * z5 + 16 * z3 + 3 * z) / (96 * v * v) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * v * v * v);
}

Result<LogNormalFit, SizeAnalysisProblem> FitLogNormal(const SizeAnalysis& analysis) {
    using Kind = SizeAnalysisProblem::Kind;
    const auto& points = analysis.used;
    if (points.size() < 2) return SizeAnalysisProblem{.kind = Kind::FitTooFewPoints};

    // Centred sums: ln d of a narrow analysis varies little around its mean.
    const long double n = static_cast<long double>(points.size());
    long double sumX = 0, sumZ = 0;
    for (const SizePoint& p : points) {
        sumX += std::log(static_cast<long double>(p.diameter));
        sumZ += NormalQuantile(p.share);
    }
    const long double meanX = sumX / n, meanZ = sumZ / n;
    long double sxx = 0, sxz = 0, szz = 0;
    for (const SizePoint& p : points) {
        const long double dx = std::log(static_cast<long double>(p.diameter)) - meanX;
        const long double dz = NormalQuantile(p.share) - meanZ;
        sxx += dx * dx;
        sxz += dx * dz;
        szz += dz * dz;
    }
    const long double slope = sxz / sxx;
    // The negated comparison also turns away a NaN slope, as 0 / 0 gives when sxx is 0. Past this
    // point slope divides without a further test.
    if (!(slope > 0))
        return SizeAnalysisProblem{.kind = Kind::SharesDoNotRise, .unit = analysis.unit, .share = points.front().share};
    const long double intercept = meanZ - slope * meanX;

    LogNormalFit fit{};
    // The line crosses z = 0 at ln d = -intercept / slope: slope 1.4427 and intercept -1 give ln d
    // = 0.693, a median of 2, and sigma = exp(1 / 1.4427) = 2.
    fit.median = static_cast<double>(std::exp(-intercept / slope));
    fit.sigma = static_cast<double>(std::exp(1 / slope));
    // A nearly flat line can send exp beyond a double, or the median down to 0. The flags that
    // this sets are cleared so that a later check does not report them as its own fault.
    if (!std::isfinite(fit.median) || fit.median <= 0 || !std::isfinite(fit.sigma)) {
        fpu::Clear();
        return SizeAnalysisProblem{.kind = Kind::FitBeyondDouble};
    }
    fit.r2 = static_cast<double>(sxz * sxz / (sxx * szz));
    long double worst = 0;
    // The deviation is measured in shares, not in z: each fitted z goes back through the normal
    // distribution before it is compared.
    for (const SizePoint& p : points) {
        const double fitted =
            NormalCdf(static_cast<double>(intercept + slope * std::log(static_cast<long double>(p.diameter))));
        worst = std::max(worst, std::fabs(static_cast<long double>(fitted) - p.share));
    }
    fit.maxDeviation = static_cast<double>(worst);
    if (points.size() >= 3) {
        // Residual variance of z about the line, then the textbook variances of a least-squares line.
        const int freedom = static_cast<int>(points.size()) - 2;
        // Points exactly on the line can leave a tiny negative difference after rounding; the
        // floor of 0 keeps the square roots below from giving NaN.
        const long double residual = std::max(0.0L, szz - sxz * sxz / sxx) / freedom;
        LineUncertainty u{};
        u.intercept = static_cast<double>(intercept);
        u.slope = static_cast<double>(slope);
        u.varSlope = static_cast<double>(residual / sxx);
        u.varIntercept = static_cast<double>(residual * (1 / n + meanX * meanX / sxx));
        u.covariance = static_cast<double>(-meanX * residual / sxx);
        u.freedom = freedom;
        fit.line = u;
        const long double t = StudentT975(freedom);
        const long double lnMedian = -intercept / slope;
        // The variance of the line's height at the median, taken to a standard deviation in z;
        // dividing by the slope converts it to one in ln d.
        const long double sdLnMedian =
            std::sqrt(residual * (1 / n + (lnMedian - meanX) * (lnMedian - meanX) / sxx)) / slope;
        FitIntervals i{};
        i.medianLow = static_cast<double>(std::exp(lnMedian - t * sdLnMedian));
        i.medianHigh = static_cast<double>(std::exp(lnMedian + t * sdLnMedian));
        // Sigma falls as the slope rises, so the upper slope bound gives the lower sigma bound and
        // the other way round.
        const long double slopeHigh = slope + t * std::sqrt(residual / sxx);
        const long double slopeLow = slope - t * std::sqrt(residual / sxx);
        i.sigmaLow = static_cast<double>(std::exp(1 / slopeHigh));
        // sigmaHigh stays nullopt when the slope's interval reaches 0, and also when a very small
        // slopeLow takes the exponential beyond a double.
        if (slopeLow > 0) {
            const double high = static_cast<double>(std::exp(1 / slopeLow));
            if (std::isfinite(high)) i.sigmaHigh = high;
        }
        if (std::isfinite(i.medianLow) && std::isfinite(i.medianHigh)) fit.intervals = i;
    }
    fit.medianText = SixDigits(fit.median);
    fit.sigmaText = SixDigits(fit.sigma);
    // What the fit leaves in the flags (an underflow of a far tail) is not a
    // fault of the run that follows.
    fpu::Clear();
    return fit;
}

}  // namespace calc
