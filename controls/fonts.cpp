#include "controls/fonts.h"

#include <QGuiApplication>

namespace controls {
namespace {

QFont Font(const QStringList& families, QFont::StyleHint hint, int pixelHeight) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace

QFont SansFont(int pixelHeight, bool bold) {
    QFont font = Font({"Liberation Sans", "DejaVu Sans", "Sans Serif"}, QFont::SansSerif, pixelHeight);
    font.setBold(bold);
    return font;
}

QFont SerifFont(int pixelHeight, bool italic) {
    QFont font = Font({"Liberation Serif", "DejaVu Serif", "Serif"}, QFont::Serif, pixelHeight);
    font.setItalic(italic);
    return font;
}

// QGuiApplication::setFont, unlike QApplication::setFont, neither re-resolves
// every widget's font nor forgets the desktop's fonts for classes of widgets.
LentApplicationFont::LentApplicationFont(const QFont& font) : saved_(QGuiApplication::font()) {
    QGuiApplication::setFont(font);
}

LentApplicationFont::~LentApplicationFont() { QGuiApplication::setFont(saved_); }

}  // namespace controls
