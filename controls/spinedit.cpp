/*
 * Combines a line edit with two arrow buttons into an integer box. The text is the only store of
 * the value: Value parses it anew, and SetValue clamps a number and writes it back as text. Arrow
 * clicks and the Up and Down keys, caught by the event filter on the line edit, both end in Step.
 * Text typed out of range stays until the focus moves to another control.
 */
#include "controls/spinedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <limits>

#include "calc/numtext.h"

namespace controls {

namespace {

constexpr int kArrowWidth = 16;

// Judges single characters only, so text such as "1-2" can still be typed; Value then falls back
// to the minimum.
bool IsAcceptedCharacter(QChar c) { return c.isDigit() || c == u'+' || c == u'-' || c == u'.'; }

}  // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    edit_->setText(QStringLiteral("0"));
    edit_->installEventFilter(this);
    // Focus given to the SpinEdit goes to the line edit, which handles the typing.
    setFocusProxy(edit_);
    setFocusPolicy(edit_->focusPolicy());

    for (QToolButton* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    // The arrows take the keyboard focus into the box, as a click on the box would.
    for (QToolButton* b : {up_, down_})
        connect(b, &QToolButton::pressed, this, [this] {
            if (edit_->isEnabled()) edit_->setFocus(Qt::MouseFocusReason);
        });
    connect(edit_, &QLineEdit::textChanged, this, &SpinEdit::textChanged);
    LayOut();
}

std::int32_t SpinEdit::Value() const {
    const QByteArray utf8 = edit_->text().toUtf8();
    return calc::SpinValue(std::string_view(utf8.constData(), utf8.size()), min_);
}

std::int32_t SpinEdit::Clamp(std::int64_t v) const {
    // Equal limits mean no limits: with both at 0, a value of 500 is kept. Only the 32-bit range
    // below still applies.
    if (min_ != max_) {
        if (v < min_) return min_;
        if (v > max_) return max_;
    }
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

void SpinEdit::SetValue(std::int32_t v) { edit_->setText(QString::number(Clamp(v))); }

QString SpinEdit::text() const { return edit_->text(); }

// Text set here is neither filtered nor clamped.
void SpinEdit::setText(const QString& text) { edit_->setText(text); }

void SpinEdit::Step(std::int32_t sign) {
    // The buttons and keys work without the line edit's own editing, so its read-only state has to
    // be checked here.
    if (edit_->isReadOnly()) return;
    // The sum is made in 64 bits so that it cannot overflow before clamping. With limits 0 to 100
    // and an increment of 5, stepping up from 98 gives 103, which becomes 100.
    SetValue(Clamp(static_cast<std::int64_t>(Value()) + sign * static_cast<std::int64_t>(increment_)));
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up: Step(+1); return true;
        case Qt::Key_Down: Step(-1); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Unhandled here, the key travels up to the window.
            key->ignore();
            return true;
        default: break;
        }
        const QString text = key->text();
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Unwanted printable characters are swallowed. Backspace and the like carry no printable
        // text and pass, as do Ctrl and Alt combinations, so pasting still works.
        if (!shortcut && !text.isEmpty() && text.front().isPrint() && !IsAcceptedCharacter(text.front())) {
            key->accept();
            return true;
        }
        return false;
    }
    case QEvent::FocusOut: {
        // Opening a menu or a popup, or switching to another program, leaves
        // the focus with the box: a typed value still reaches the handler the
        // menu runs. Only a move to another control clamps.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        const std::int32_t v = Value();
        // The text is rewritten only when its value is out of range: with limits 0 to 100, "250"
        // becomes "100", while "1.5" reads as 0 and stays as typed.
        if (Clamp(v) != v) SetValue(v);
        return false;
    }
    default: return false;
    }
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void SpinEdit::LayOut() {
    const int w = width();
    const int h = height();
    // In a box narrower than the arrows they take the whole width, and the line edit gets none
    // rather than a negative one.
    const int arrows = qMin(kArrowWidth, w);
    edit_->setGeometry(0, 0, w - arrows, h);
    const int upHeight = h / 2;
    up_->setGeometry(w - arrows, 0, arrows, upHeight);
    // The lower arrow takes the odd pixel: a height of 25 splits into 12 and 13.
    down_->setGeometry(w - arrows, upHeight, arrows, h - upHeight);
}

}  // namespace controls
