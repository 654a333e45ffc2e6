#pragma once
// The arguments our mouse handlers take: which button went down and the
// state of the modifier keys and mouse buttons, as bit flags.

#include <QMouseEvent>
#include <cstdint>
#include <optional>

namespace controls {

using TShiftState = std::uint32_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

inline TShiftState ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    if (modifiers & Qt::AltModifier) s |= ssAlt;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

inline TShiftState ShiftStateOf(const QMouseEvent& e) {
    TShiftState s = ShiftStateOf(e.buttons(), e.modifiers());
    if (e.type() == QEvent::MouseButtonDblClick) s |= ssDouble;
    return s;
}

// Buttons beyond the three (back, forward, ...) have no TMouseButton.
inline std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return std::nullopt;
    }
}

}  // namespace controls
