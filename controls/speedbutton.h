#pragma once
// A tool button with a down state. Buttons of the same parent that share a
// non-zero GroupIndex have at most one down; with AllowAllUp a click on the
// lowered one raises it, leaving all up. GroupIndex 0 never stays down.

#include <QToolButton>

namespace controls {

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    // Applies to the whole group, as the group shares one rule.
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool allow);
    bool Down() const { return isChecked(); }
    // Lowering raises the others of the group; raising is refused when the
    // group does not allow all up.
    void SetDown(bool down);
    void SetFlat(bool flat) { setAutoRaise(flat); }

protected:
    void nextCheckState() override;
    // A lowered button is drawn plainly sunken and darker, where the style
    // would give only a faint tint.
    void paintEvent(QPaintEvent* event) override;

private:
    template <typename F>
    void ForEachOtherInGroup(F f);

    int groupIndex_ = 0;
    bool allowAllUp_ = false;
};

}  // namespace controls
