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

// While it lives, the application's font is the given one, told to no widget.
// Editors and line edits lay out a placeholder line in the application's font
// while they are built; with the window's font lent, that layout reuses the
// window's font instead of loading one that the window never shows. Widgets
// built meanwhile inherit the window's explicit font either way; a top-level
// widget (a drop-down menu) must be built outside, as it takes the
// application's font.
class LentApplicationFont {
public:
    explicit LentApplicationFont(const QFont& font);
    ~LentApplicationFont();
    LentApplicationFont(const LentApplicationFont&) = delete;
    LentApplicationFont& operator=(const LentApplicationFont&) = delete;

private:
    QFont saved_;
};

}  // namespace controls
