#pragma once
// A one-line caption that sizes itself to its text. A right-aligned one keeps
// its right edge where it is, so a number written into it grows to the left.

#include <QLabel>

#include <string>
#include <string_view>

namespace controls {

class AutoLabel : public QLabel {
    Q_OBJECT
public:
    explicit AutoLabel(QWidget* parent = nullptr);

    void SetRightAligned(bool right);
    bool RightAligned() const { return right_; }
    // UTF-8.
    void SetCaption(std::string_view caption);
    std::string Caption() const { return text().toStdString(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void FitToText();

    bool right_ = false;
};

}  // namespace controls
