/*
 * Implements push buttons that act as exclusive groups among the direct children of one parent. A
 * click reaches nextCheckState, which goes through SetDown, where the group's rules are applied.
 */
#include "controls/speedbutton.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace controls {

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    // Needed for setChecked to have any effect.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

template <typename F>
void TSpeedButton::ForEachOtherInGroup(F f) {
    // Group 0 means no group, so such a button has no others to act on.
    if (groupIndex_ == 0 || !parentWidget()) return;
    const auto siblings = parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly);
    for (TSpeedButton* b : siblings)
        if (b != this && b->groupIndex_ == groupIndex_) f(b);
}

void TSpeedButton::SetGroupIndex(int index) {
    groupIndex_ = index;
    // Raised directly, because SetDown would refuse when all up is not allowed.
    if (index == 0) setChecked(false);
}

void TSpeedButton::SetAllowAllUp(bool allow) {
    allowAllUp_ = allow;
    ForEachOtherInGroup([allow](TSpeedButton* b) { b->allowAllUp_ = allow; });
}

void TSpeedButton::SetDown(bool down) {
    if (groupIndex_ == 0) down = false;
    if (down == isChecked()) return;
    // The lowered button of such a group goes up only when another one is lowered.
    if (!down && !allowAllUp_) return;
    setChecked(down);
    // The others are raised with setChecked, as SetDown would refuse to raise them.
    if (down) ForEachOtherInGroup([](TSpeedButton* b) { b->setChecked(false); });
}

void TSpeedButton::nextCheckState() { SetDown(!isChecked()); }

void TSpeedButton::paintEvent(QPaintEvent* event) {
    if (!isChecked()) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    const QBrush face(palette().color(QPalette::Button).darker(125));
    qDrawShadePanel(&p, rect(), palette(), true, 1, &face);
    // The caption moves down and right by a pixel, as a pressed key does.
    style()->drawItemText(&p, rect().adjusted(2, 2, 0, 0), Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
}

}  // namespace controls
