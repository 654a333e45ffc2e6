#pragma once
// Hands a widget's mouse presses, releases and moves to handlers with the
// widget as sender and positions in its own coordinates. Qt delivers a
// scroll area's mouse events to its viewport (and a table's header row to the
// header's viewport), so those are watched in its place.

#include "controls/mouse.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace toolpanel {

class MouseHook : public QObject {
public:
    using PressHandler =
        std::function<void(QWidget* sender, controls::TMouseButton, controls::TShiftState, int x, int y)>;
    using MoveHandler = std::function<void(QWidget* sender, controls::TShiftState, int x, int y)>;

    explicit MouseHook(QObject* parent = nullptr) : QObject(parent) {}

    // An empty handler leaves that kind of event alone. A move handler turns
    // mouse tracking on, so moves without a button held arrive too. The
    // events still reach the widget itself.
    void Watch(QWidget* w, PressHandler down, PressHandler up, MoveHandler move);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Route {
        QPointer<QWidget> sender;
        PressHandler down;
        PressHandler up;
        MoveHandler move;
    };
    void Listen(QWidget* source, const Route& route);

    QHash<QObject*, Route> routes_;
};

}  // namespace toolpanel
