#pragma once
// How a step of a run shows in the table and on the gauge: the width of its
// cells, their texts, and the gauge's percentage. Every engine's pass writes
// its rows through these, so a row reads the same whichever model made it.

#include <cstdint>
#include <string>

#include "calc/calcstate.h"
#include "calc/numtext.h"

namespace calc {

// A cell's width: its decimals plus room for the integer part. Decimals come
// as typed, so the sum is kept from overflowing (any width above 255 is 255).
inline std::int32_t CellWidth(std::int32_t decimals, std::int32_t extra) {
    const std::int64_t w = static_cast<std::int64_t>(decimals) + extra;
    return w > 255 ? 255 : static_cast<std::int32_t>(w);
}

// The texts of a row's cells with the state's decimals: the diameter, the
// density, and the shares, drift velocity and efficiency (the rest).
class RowFormat {
public:
    explicit RowFormat(const CalcState& s)
        : td_(s.td), tf_(s.tf), tR_(s.tR), wd_(CellWidth(s.td, 5)), wf_(CellWidth(s.tf, 3)), wR_(CellWidth(s.tR, 3)) {}
    std::string Diameter(double d) const { return FormatReal(d, wd_, td_); }
    std::string Density(double f) const { return FormatReal(f, wf_, tf_); }
    std::string Rest(double x) const { return FormatReal(x, wR_, tR_); }

private:
    std::int32_t td_, tf_, tR_;
    std::int32_t wd_, wf_, wR_;
};

// What a gauge's quotient beyond the range means: a fault of the run (the
// window's sweep), or only a large count whose flags are cleared.
enum class GaugeRange : std::uint8_t { Faults, Ignored };

// The gauge: d / dmax * 100 rounded ties to even; the low 32 bits go on.
// With GaugeRange::Faults the quotient and the product are tested, each
// raising its fault; with Ignored a value beyond the range gives 0.
std::int32_t GaugePercent(double d, double dmax, GaugeRange range);

}  // namespace calc
