/*
 * Keeps an integer and its text in an edit box in step with each other. Presses and timer ticks
 * compute a new value and pass it to NewValue, which stores it and sets the text; a changed text
 * then runs OnEdit1Change, whose default parses the text back into FValue. Typing enters the same
 * path at the text change, so the text has the last word.
 */
#include "toolpanel/tframe1.h"

#include "calc/numtext.h"
#include "controls/mousehook.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace toolpanel {

namespace {

// Stepping wraps around like the 32-bit registers the value lives in.
std::int32_t Add32(std::int32_t a, std::int32_t b) {
    // Unsigned addition wraps by definition, where signed overflow would be undefined: 2147483647
    // plus 1 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// A second press while the repeat runs must not restart its period.
void StartOnce(QTimer* t) {
    if (!t->isActive()) t->start();
}

}  // namespace

TFrame1::TFrame1(QWidget* parent) : QFrame(parent) {
    setGeometry(0, 0, 132, 50);

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setGeometry(0, 0, 41, 16);
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setGeometry(0, 20, 41, 24);
    Button1 = new QPushButton(QStringLiteral("+"), this);
    Button1->setGeometry(41, 18, 16, 15);
    Button2 = new QPushButton(QStringLiteral("-"), this);
    Button2->setGeometry(41, 32, 16, 15);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(75);
    Timer2 = new QTimer(this);
    Timer2->setInterval(75);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });

    OnEdit1Change = [this](QObject* sender) { Edit1Change(sender); };
    // textChanged comes within setText and only for a different text, which
    // is what lets the five-character display pull the value back.
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        // An owner may have cleared the handler, and calling an empty std::function throws.
        if (OnEdit1Change) OnEdit1Change(Edit1);
    });

    // A push button reacts to the left button only; the repeat starts on any.
    hook_ = new controls::MouseHook(this);
    using namespace std::placeholders;
    hook_->Watch(Button1, std::bind(&TFrame1::Button1MouseDown, this, _1, _2, _3, _4, _5),
                 std::bind(&TFrame1::Button1MouseUp, this, _1, _2, _3, _4, _5), nullptr);
    hook_->Watch(Button2, std::bind(&TFrame1::Button2MouseDown, this, _1, _2, _3, _4, _5),
                 std::bind(&TFrame1::Button2MouseUp, this, _1, _2, _3, _4, _5), nullptr);
}

void TFrame1::Timer1Timer(QObject*) { NewValue(Add32(FValue, FStep)); }

void TFrame1::Button1MouseDown(QWidget*, Qt::MouseButton, Qt::MouseButtons, int, int) {
    // The timer's first tick comes a full interval later, so the press makes the first step
    // itself: from 10 with a step of 5, 15 at once and 20 after 75 ms.
    StartOnce(Timer1);
    NewValue(Add32(FValue, FStep));
}

void TFrame1::Timer2Timer(QObject*) { NewValue(Sub32(FValue, FStep)); }

void TFrame1::Button2MouseDown(QWidget*, Qt::MouseButton, Qt::MouseButtons, int, int) {
    StartOnce(Timer2);
    NewValue(Sub32(FValue, FStep));
}

void TFrame1::Button1MouseUp(QWidget*, Qt::MouseButton, Qt::MouseButtons, int, int) { Timer1->stop(); }

void TFrame1::Button2MouseUp(QWidget*, Qt::MouseButton, Qt::MouseButtons, int, int) { Timer2->stop(); }

void TFrame1::Edit1Change(QObject*) { FValue = calc::ParseInt(Edit1->text().toStdString()); }

void TFrame1::Disable() {
    Label1->setEnabled(false);
    Edit1->setEnabled(false);
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    setEnabled(false);
}

// Qt keeps a child disabled if it was disabled explicitly, so enabling the frame alone wouldn't
// undo Disable; each child needs its own call.
void TFrame1::Enable() {
    Label1->setEnabled(true);
    Edit1->setEnabled(true);
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    setEnabled(true);
}

// FValue must be set before the text: setText may run the handler, which overwrites FValue with
// what the text reads as. If the text stays the same no handler runs, and this assignment is what
// counts.
void TFrame1::NewValue(std::int32_t value) {
    FValue = value;
    Edit1->setText(QString::fromStdString(calc::CopyToCapacity(calc::FormatInt(value, 5), 5)));
}

}  // namespace toolpanel
