#include "graph/draw.h"

#include <limits>

#include "calc/fpfault.h"
#include "calc/numtext.h"
#include "graph/pixelmap.h"

namespace graph {

namespace {

// The graph reads the table's text back, so it plots what the table shows.
double CellValue(const tabletext::Cells& table, std::int32_t col, std::int32_t row) {
    return calc::TextToDouble(table.CellView(col, row));
}

}  // namespace

void Draw(const tabletext::Cells& table, std::int32_t column, std::int32_t width, std::int32_t height, double xMax,
          double yMax, Trace& trace, Canvas* canvas, Walk& walk) {
    if (canvas) {
        canvas->Clear();
        canvas->MoveTo(0, height - 1);
        canvas->LineTo(width - 1, height - 1);
        canvas->LineTo(width - 1, 0);
        canvas->LineTo(0, 0);
        canvas->LineTo(0, height - 1);
    }
    walk.plotCol = column;
    walk.plotRow = 0;
    trace.Start(width, height, column);

    // Only the steps of the walk are judged, not whatever came before.
    calc::fpu::Clear();
    do {
        ++walk.plotRow;
        const double x = CellValue(table, 0, walk.plotRow);
        const std::int32_t px = PixelX(width, x, xMax);
        const double y = CellValue(table, column, walk.plotRow);
        const std::int32_t py = PixelY(height, y, yMax);
        if (canvas) canvas->LineTo(px, py);
        trace.LineTo(px, py);
    } while (walk.plotRow + 1 < table.RowCount());
}

std::int32_t AutoXMaximum(double dmax) {
    calc::fpu::Clear();
    // A dmax beyond the 64-bit range still faults in the rounding, as a typed
    // input does; only the 32-bit field is spared the wrap-around.
    const std::int64_t rounded = calc::RoundToInt64(dmax);
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded < kLowest ? kLowest : rounded > kHighest ? kHighest : rounded);
}

std::optional<std::int32_t> AutoYMaximum(std::int32_t item, double fMax, double dRMax) {
    calc::fpu::Clear();
    long double top;
    switch (item) {
    case 0: top = 2000.0L * static_cast<long double>(fMax); break;
    case 2: top = 2000.0L * static_cast<long double>(dRMax); break;
    case 1:
    case 3:
    case 4: top = 1500.0L; break;
    default: return std::nullopt;
    }
    calc::fpu::Check(top);
    return RoundClamp32(top);
}

}  // namespace graph
