#include "controls/fonts.h"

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

}  // namespace controls
