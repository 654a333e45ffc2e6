#pragma once
// The window's fonts, picked explicitly at their pixel heights so that the
// look does not depend on what a machine happens to have.

#include <QFont>
#include <QStringList>

namespace controls {

// The sans serif of the window and its controls.
QFont SansFont(int pixelHeight, bool bold = false);
// The serif of the tool panel's captions.
QFont SerifFont(int pixelHeight, bool italic = false);

}  // namespace controls
