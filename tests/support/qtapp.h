#pragma once
// For the tests of the tool panel: a wait for an event-loop condition (a
// timer's tick) without timing anything, and a move with no button held.

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace testsupport {

template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(1);
    }
    return true;
}

// A move with no button held, as the window system sends it to a widget
// with mouse tracking on.
inline void Hover(QWidget* w, QPoint p) {
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace testsupport
