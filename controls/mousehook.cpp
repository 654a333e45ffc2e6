/*
 * Routes mouse events from the widgets that really receive them to handlers registered for an
 * outer widget. Watch picks those receivers, Listen installs the filter and stores a route for
 * each, and eventFilter looks the route up and calls the handler. It returns false throughout, so
 * the event goes on to its widget.
 */
#include "controls/mousehook.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

#include "controls/stringgrid.h"

namespace controls {

void MouseHook::Watch(QWidget* w, PressHandler down, PressHandler up, MoveHandler move) {
    const Route route{w, std::move(down), std::move(up), std::move(move)};
    // Tested first because a StringGrid is also a scroll area and would match the next branch,
    // which misses its fixed column.
    if (auto* grid = qobject_cast<StringGrid*>(w)) {
        for (QWidget* part : grid->MouseParts()) Listen(part, route);
    } else if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        Listen(area->viewport(), route);
        if (auto* table = qobject_cast<QTableView*>(w)) {
            Listen(table->horizontalHeader()->viewport(), route);
            Listen(table->verticalHeader()->viewport(), route);
        }
    } else {
        Listen(w, route);
    }
}

void MouseHook::Listen(QWidget* source, const Route& route) {
    // Watching a source again replaces its route without a second filter or connection.
    if (!routes_.contains(source)) {
        source->installEventFilter(this);
        connect(source, &QObject::destroyed, this, [this, source] { routes_.remove(source); });
    }
    routes_.insert(source, route);
    if (route.move) source->setMouseTracking(true);
}

bool MouseHook::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseMove)
        return false;
    const auto it = routes_.constFind(watched);
    if (it == routes_.constEnd() || !it->sender) return false;
    // A copy, since a handler may call Watch and change the hash while it runs.
    const Route route = *it;

    const auto* e = static_cast<QMouseEvent*>(event);
    auto* source = static_cast<QWidget*>(watched);
    QPoint p = e->position().toPoint();
    // A press at y 5 in a viewport lying 24 pixels down its sender is reported at y 29.
    if (source != route.sender) p = source->mapTo(route.sender, p);

    if (type == QEvent::MouseMove) {
        if (route.move) route.move(route.sender, e->buttons(), p.x(), p.y());
        return false;
    }
    const Qt::MouseButton button = e->button();
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton) return false;
    const PressHandler& handler = type == QEvent::MouseButtonRelease ? route.up : route.down;
    if (handler) handler(route.sender, button, e->buttons(), p.x(), p.y());
    return false;
}

}  // namespace controls
