#include "controls/appcursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace controls {
namespace {

int currentCode = crDefault;
// Whether our entry is on Qt's override stack. We keep at most one, so a
// single restore brings back every widget's own cursor.
bool overriding = false;

Qt::CursorShape ShapeOf(int code) {
    switch (code) {
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

void SetAppCursor(int code) {
    currentCode = code;
    if (!qGuiApp) return;
    if (code == crDefault) {
        if (overriding) {
            QGuiApplication::restoreOverrideCursor();
            overriding = false;
        }
        return;
    }
    if (overriding) {
        QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(code)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(code)));
        overriding = true;
    }
}

int AppCursor() { return currentCode; }

}  // namespace controls
