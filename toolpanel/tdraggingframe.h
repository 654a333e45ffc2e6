#pragma once
// The tool panel: with "Dragging" down a left press grabs a control and the
// moves that follow shift it in whole grid steps; with "Resizing" down a
// left press within FBorderWidth of an edge grabs that edge and the moves
// drag it. It acts on itself and on every widget routed to it.

#include <QFrame>
#include <QPointer>
#include <cstdint>
#include <vector>

class QLabel;
class QTimer;
namespace controls {
class MouseHook;
class TSpeedButton;
}  // namespace controls

namespace toolpanel {

class TFrame1;

class TDraggingFrame : public QFrame {
    Q_OBJECT
public:
    explicit TDraggingFrame(QWidget* parent = nullptr);

    controls::TSpeedButton* SEResizing;
    TFrame1* BlockGS;  // keeps the grid step; never shown
    QTimer* Timer1;    // throttle of the moves
    QLabel* StaticText1;
    QLabel* StaticText2;
    controls::TSpeedButton* SEDragging;
    controls::TSpeedButton* SpeedButton1;  // disabled background

    std::int32_t FGridStep = 0;
    QPointer<QWidget> FControl;  // not owned
    std::int32_t FDeltaX = 0;
    std::int32_t FDeltaY = 0;
    std::int32_t FStartX = 0;
    std::int32_t FStartY = 0;
    std::int32_t FBorderWidth = 0;
    char FEdge = 0;

    void OnActivate(std::int32_t borderWidth, std::int32_t gridStep, std::int32_t spinnerIncrement);
    void BlockGSEdit1Change(QObject* Sender);
    void DraggingMouseMove(QWidget* Sender, Qt::MouseButtons Held, int X, int Y);
    void DraggingMouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y);
    void DraggableResizeableControlMouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held, int X,
                                             int Y);
    void DraggableResizeableControlMouseMove(QWidget* Sender, Qt::MouseButtons Held, int X, int Y);
    void ResizingMouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y);
    void ResizingMouseMove(QWidget* Sender, Qt::MouseButtons Held, int X, int Y);
    void Timer1Timer(QObject* Sender);
    void UnDraggableUnResizeableChildMouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held, int X,
                                               int Y);
    void UnDraggableUnResizeableChildMouseMove(QWidget* Sender, Qt::MouseButtons Held, int X, int Y);

    // Hands w's presses and/or moves to DraggableResizeableControlMouseDown /
    // DraggableResizeableControlMouseMove, with w as sender and positions in
    // w's own coordinates (see controls::MouseHook). Moves turn mouse
    // tracking on, so the cursor follows without a button held.
    void RouteMouse(QWidget* w, bool presses, bool moves);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct AnchoredChild {
        QWidget* widget;
        int rightGap;   // -1: not anchored to the right
        int bottomGap;  // -1: not anchored to the bottom
    };
    void Anchor(QWidget* w, bool right, bool bottom);

    controls::MouseHook* hook_;
    std::vector<AnchoredChild> anchors_;
};

}  // namespace toolpanel
