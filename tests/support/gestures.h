#pragma once
// The tool panel's gestures and what each does, in one table for the panel's
// own tests (tests/toolpanel) and the window's (tests/mainwindow): a press
// on a part of a control in the resizing mode grabs an edge and the cursor
// shows it; a drag in the dragging mode moves the control in whole grid
// steps; a press with another button grabs nothing. Each suite places the
// parts on its own controls (a 200 x 150 frame, the window's table, image
// and panel); the results are the table's.

#include <Qt>

#include <optional>
#include <ostream>

namespace gestures {

// The grid step and the band width the window gives its panel.
inline constexpr int kGridStep = 5;
inline constexpr int kBandWidth = 5;

// ---- pressing a part in the resizing mode

// Where a press or a move falls on a control, its bands kBandWidth wide.
enum class Part {
    Inside,             // past every band
    RightBand,          // within kBandWidth of the right edge
    LeftBand,           // within kBandWidth of the left edge
    TopBand,            // within kBandWidth of the top edge
    BottomBand,         // within kBandWidth of the bottom edge
    TopRightCorner,     // in the right band and the top band
    TopLeftCorner,      // in the left band and the top band
    BottomRightCorner,  // in the right band and the bottom band
    BottomLeftCorner,   // in the left band and the bottom band
};

struct PartResult {
    Part part;
    char edge;  // the edge a press grabs: 'R', 'L', 'T', 'B', or 'N' for none
    // The cursor a move with no button held sets; none inside, where the
    // widgets' own cursor stays.
    std::optional<Qt::CursorShape> cursor;
};

// In a corner the side band wins over the top and the bottom one.
inline constexpr PartResult kParts[] = {
    {Part::Inside, 'N', std::nullopt},
    {Part::RightBand, 'R', Qt::SizeHorCursor},
    {Part::LeftBand, 'L', Qt::SizeHorCursor},
    {Part::TopBand, 'T', Qt::SizeVerCursor},
    {Part::BottomBand, 'B', Qt::SizeVerCursor},
    {Part::TopRightCorner, 'R', Qt::SizeHorCursor},
    {Part::TopLeftCorner, 'L', Qt::SizeHorCursor},
    {Part::BottomRightCorner, 'R', Qt::SizeHorCursor},
    {Part::BottomLeftCorner, 'L', Qt::SizeHorCursor},
};

constexpr const PartResult& Pressed(Part part) {
    for (const PartResult& r : kParts)
        if (r.part == part) return r;
    throw "a part the table does not hold";
}
constexpr char EdgeOf(Part part) { return Pressed(part).edge; }
constexpr std::optional<Qt::CursorShape> ResizeCursorOf(Part part) { return Pressed(part).cursor; }

// ---- moving in the dragging mode

// Any move over a control the panel serves, in the dragging mode.
inline constexpr Qt::CursorShape kDraggingCursor = Qt::SizeAllCursor;

// A drag along one axis by `pointer` pixels from the grab point: the control
// moves by the whole grid steps the pointer has gone, toward zero; what is
// left over stays as the pointer's distance from the grab point.
struct Step {
    int pointer;
    int moved;
};

inline constexpr Step kSteps[] = {
    {4, 0}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {12, 10}, {-4, 0}, {-5, -5}, {-9, -5}, {-12, -10},
};

inline std::ostream& operator<<(std::ostream& os, const Step& s) { return os << s.pointer << " -> " << s.moved; }

// The row of a drag the table holds; one it does not hold does not compile.
consteval int Moved(int pointer) {
    for (const Step& s : kSteps)
        if (s.pointer == pointer) return s.moved;
    throw "a drag the table does not hold";
}

// ---- other buttons

// A press with either grabs nothing, and its moves change nothing.
inline constexpr Qt::MouseButton kOtherButtons[] = {Qt::RightButton, Qt::MiddleButton};

}  // namespace gestures
