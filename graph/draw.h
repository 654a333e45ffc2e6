#pragma once
// The graph's arithmetic: the draw, which walks the result table and reads
// its texts back, and the automatic axis maxima. Where the lines go is a
// canvas's business. No Qt here.
//
// Each step is an extended-precision operation in the order written; a fault
// raises calc::FpFault at the faulting operation, with everything before it
// done.

#include <cstdint>
#include <optional>

#include "graph/trace.h"
#include "tabletext/cells.h"

namespace graph {

// Where the graph is drawn: the window's bitmap.
class Canvas {
public:
    // The whole bitmap white, the pen black.
    virtual void Clear() = 0;
    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    // A one-pixel line from the pen to (x, y), both ends included.
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;

protected:
    ~Canvas() = default;
};

struct Walk {
    std::int32_t plotRow = 0;  // the last row drawn
    std::int32_t plotCol = 0;  // the column drawn against column 0
};

// The frame of a width x height bitmap, then from its bottom-left corner a
// line to the point of every data row of the table (at least one), column
// `column` against column 0 as their texts read, scaled to xMax and yMax.
// The trace keeps the vectors; the canvas, if any, gets the lines.
void Draw(const tabletext::Cells& table, std::int32_t column, std::int32_t width, std::int32_t height, double xMax,
          double yMax, Trace& trace, Canvas* canvas, Walk& walk);

// The automatic X maximum for dmax: rounded to an integer (a dmax beyond the
// 64-bit range faults) and brought into the 32-bit range.
std::int32_t AutoXMaximum(double dmax);

// The automatic Y maximum (x 1000) for the column chosen (0 f, 1 R, 2 dR,
// 3 W, 4 eta): twice the largest f or dR, or 1.5; none for another item.
std::optional<std::int32_t> AutoYMaximum(std::int32_t item, double fMax, double dRMax);

}  // namespace graph
