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
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

LogNormalFit FitLogNormal(const SizeAnalysis& analysis) {
    const auto& points = analysis.used;
    if (points.size() < 2)
        throw SizeAnalysisError(0, "a fit needs at least two points with a share strictly between 0 and 1");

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
    if (!(slope > 0)) {
        const std::string share = analysis.unit == ShareUnit::Percent ? SixDigits(points.front().share * 100) + " %"
                                                                      : SixDigits(points.front().share);
        throw SizeAnalysisError(0, "the shares do not rise with the diameter (every share used is " + share +
                                       "): no log-normal fits them");
    }
    const long double intercept = meanZ - slope * meanX;

    LogNormalFit fit{};
    fit.median = static_cast<double>(std::exp(-intercept / slope));
    fit.sigma = static_cast<double>(std::exp(1 / slope));
    if (!std::isfinite(fit.median) || fit.median <= 0 || !std::isfinite(fit.sigma)) {
        fpu::Clear();
        throw SizeAnalysisError(0, "the shares rise too little with the diameter: the fitted median or sigma lies "
                                   "beyond the range of a double");
    }
    fit.r2 = static_cast<double>(sxz * sxz / (sxx * szz));
    long double worst = 0;
    for (const SizePoint& p : points) {
        const double fitted = NormalCdf(static_cast<double>(intercept + slope * std::log(static_cast<long double>(p.diameter))));
        worst = std::max(worst, std::fabs(static_cast<long double>(fitted) - p.share));
    }
    fit.maxDeviation = static_cast<double>(worst);
    fit.medianText = SixDigits(fit.median);
    fit.sigmaText = SixDigits(fit.sigma);
    // What the fit leaves in the flags (an underflow of a far tail) is not a
    // fault of the run that follows.
    fpu::Clear();
    return fit;
}

}  // namespace calc
