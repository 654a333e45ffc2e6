#pragma once
// The graph as SVG: the frame and the curve as vectors at the bitmap's pixel
// coordinates, the axis maxima and the names of the two columns beside it
// where the window shows them.

class QIODevice;

namespace exports {

struct GraphPicture;

// False when the device refused the text.
bool WriteSvg(const GraphPicture& picture, QIODevice& device);

}  // namespace exports
