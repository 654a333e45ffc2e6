#include "mainwindow/fonts.h"

namespace mainwindow {

QFont SansFont(int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies(QStringList{"Liberation Sans", "DejaVu Sans", "Sans Serif"});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QFont SerifFont(int pixelHeight, bool italic) {
    QFont font;
    font.setFamilies(QStringList{"Liberation Serif", "DejaVu Serif", "Serif"});
    font.setPixelSize(pixelHeight);
    font.setItalic(italic);
    return font;
}

}  // namespace mainwindow
