#pragma once
// The one way mouse events reach the program's handlers: a widget's presses
// (a double click is a press too), releases and moves, with the widget as
// sender, the button that went down or up, the buttons held, and positions in
// the widget's own coordinates. Only the left, right and middle buttons press.
// Qt delivers a scroll area's mouse events to its viewport (and a table's
// header row to the header's viewport, a string grid's fixed column to a view
// of its own), so those are watched in its place.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace controls {

class MouseHook : public QObject {
public:
    using PressHandler =
        std::function<void(QWidget* sender, Qt::MouseButton button, Qt::MouseButtons held, int x, int y)>;
    using MoveHandler = std::function<void(QWidget* sender, Qt::MouseButtons held, int x, int y)>;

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

}  // namespace controls
