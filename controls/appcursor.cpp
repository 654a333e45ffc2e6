#include "controls/appcursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace controls {
namespace {

std::optional<Qt::CursorShape> current;
// Whether our entry is on Qt's override stack. We keep at most one, so a
// single restore brings back every widget's own cursor.
bool overriding = false;

}  // namespace

void SetAppCursor(Qt::CursorShape shape) {
    current = shape;
    if (!qGuiApp) return;
    if (overriding) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        overriding = true;
    }
}

void RestoreAppCursor() {
    current.reset();
    if (qGuiApp && overriding) {
        QGuiApplication::restoreOverrideCursor();
        overriding = false;
    }
}

std::optional<Qt::CursorShape> AppCursor() { return current; }

}  // namespace controls
