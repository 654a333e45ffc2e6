/*
 * Resets the trace for a new draw, so nothing of the last curve remains.
 */
#include "graph/trace.h"

namespace graph {

void Trace::Start(std::int32_t width, std::int32_t height, std::int32_t column) {
    width_ = width;
    height_ = height;
    column_ = column;
    curve_.clear();
    curve_.push_back(Vertex{0, height - 1});
}

}  // namespace graph
