#include "calc/rowformat.h"

#include <cmath>

#include "calc/fpfault.h"
#include "calc/numtext.h"

namespace calc {

std::int32_t CellWidth(std::int32_t decimals, std::int32_t extra) {
    const std::int64_t w = static_cast<std::int64_t>(decimals) + extra;
    return w > 255 ? 255 : static_cast<std::int32_t>(w);
}

RowFormat::RowFormat(const CalcState& s)
    : td_(s.td), tf_(s.tf), tR_(s.tR), wd_(CellWidth(s.td, 5)), wf_(CellWidth(s.tf, 3)), wR_(CellWidth(s.tR, 3)) {}

std::string RowFormat::Diameter(double d) const { return FormatReal(d, wd_, td_); }
std::string RowFormat::Density(double f) const { return FormatReal(f, wf_, tf_); }
std::string RowFormat::Rest(double x) const { return FormatReal(x, wR_, tR_); }

std::int32_t GaugePercent(double d, double dmax, GaugeRange range) {
    if (range == GaugeRange::Faults) {
        long double q = static_cast<long double>(d) / dmax;
        fpu::Check(q);
        q = q * 100.0L;
        fpu::Check(q);
        return Low32(RoundToInt64(q));
    }
    const long double q = static_cast<long double>(d) / dmax * 100.0L;
    const std::int32_t percent = std::isfinite(q) ? Low32(RoundToInt64(q)) : 0;
    fpu::Clear();
    return percent;
}

}  // namespace calc
