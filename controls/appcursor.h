#pragma once
// The application-wide cursor: any code but crDefault overrides the cursor
// of every widget of the application until another code is set.

namespace controls {

inline constexpr int crDefault = 0;
inline constexpr int crArrow = -2;
inline constexpr int crSizeNS = -7;
inline constexpr int crSizeWE = -9;
inline constexpr int crSizeAll = -22;

void SetAppCursor(int code);
// The code last set (crDefault before any).
int AppCursor();

}  // namespace controls
