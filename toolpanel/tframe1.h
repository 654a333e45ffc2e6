#pragma once
// The step spinner: one 32-bit integer, typed into an edit box or stepped by
// "+" and "-", once on the press and then on every tick of a repeat timer
// until that button is released. The value is shown in five characters.

#include <QFrame>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
namespace controls {
class MouseHook;
}

namespace toolpanel {

class TFrame1 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame1(QWidget* parent = nullptr);

    QPushButton* Button1;  // "+"
    QPushButton* Button2;  // "-"
    QTimer* Timer1;        // repeat of "+"
    QLineEdit* Edit1;
    QTimer* Timer2;  // repeat of "-"
    QLabel* Label1;

    std::int32_t FValue = 0;
    std::int32_t FStep = 0;

    // Runs whenever Edit1's text changes, also when code sets it. An owner
    // may put its own handler here; it should call Edit1Change itself.
    std::function<void(QObject* Sender)> OnEdit1Change;

    void Timer1Timer(QObject* Sender);
    void Button1MouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y);
    void Timer2Timer(QObject* Sender);
    void Button2MouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y);
    void Button1MouseUp(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y);
    void Button2MouseUp(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y);
    void Edit1Change(QObject* Sender);
    void Disable();
    void Enable();
    void NewValue(std::int32_t value);

private:
    controls::MouseHook* hook_;
};

}  // namespace toolpanel
