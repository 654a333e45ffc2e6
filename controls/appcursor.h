#pragma once
// The application-wide cursor: a shape set here overrides the cursor of every
// widget of the application until another is set or it is restored.

#include <Qt>
#include <optional>

namespace controls {

void SetAppCursor(Qt::CursorShape shape);
// Every widget shows its own cursor again.
void RestoreAppCursor();
// The shape last set, none when restored (and before any).
std::optional<Qt::CursorShape> AppCursor();

}  // namespace controls
