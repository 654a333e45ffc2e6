#pragma once
// An editable drop-down list. The selected item is the one whose text the box
// shows, so typed text that names no item selects nothing.

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <string>

namespace controls {

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    // The item whose text equals the shown text exactly, or -1.
    std::int32_t ItemIndex() const;
    void SetItemIndex(std::int32_t index) { setCurrentIndex(index); }
    // UTF-8; "" outside the list.
    std::string Item(std::int32_t index) const { return itemText(index).toStdString(); }

    // Called when the user changes the selection: a pick from the list or the
    // arrow keys, or typing that completes to another item. Not when code sets it.
    void SetOnSelect(std::function<void()> handler) { onSelect_ = std::move(handler); }

protected:
    // The box hands key presses to its line edit directly, past any event
    // filter, so completion follows the box's own key handling.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Complete();
    void Select();
    void TextChanged();

    std::function<void()> onSelect_;
};

}  // namespace controls
