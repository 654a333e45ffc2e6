#pragma once
// What the last draw put on the graph's bitmap, as vectors: the frame and
// the curve, so that the graph can be written out at any scale exactly as it
// is shown, even after the table or the axis boxes have changed without a
// redraw. Free of Qt.

#include <cstdint>
#include <vector>

namespace graph {

struct Vertex {
    std::int32_t x;
    std::int32_t y;
    friend bool operator==(Vertex, Vertex) = default;
};

class Trace {
public:
    // A new draw: the frame of a bitmap of this size, the curve at the frame's
    // bottom-left corner, where the pen stands.
    void Start(std::int32_t width, std::int32_t height, std::int32_t column);
    // The pen drew a line to (x, y). A point equal to the last adds no pixel
    // and is not kept, so a long table mapped onto few pixels keeps few.
    void LineTo(std::int32_t x, std::int32_t y) {
        const Vertex v{x, y};
        if (curve_.empty() || !(curve_.back() == v)) curve_.push_back(v);
    }

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // The table column drawn against the diameter.
    std::int32_t Column() const { return column_; }
    // From the bottom-left corner on, in bitmap pixels; points off the bitmap
    // keep their coordinates, as in the draw.
    const std::vector<Vertex>& Curve() const { return curve_; }

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t column_ = 0;
    std::vector<Vertex> curve_;
};

}  // namespace graph
