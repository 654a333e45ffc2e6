#pragma once
// An integer box with arrows of its own. Unlike QSpinBox it keeps whatever
// the user types, reads it by the integer text rule, clamps only on leaving
// the box, and leaves Enter to the window (which clicks its default button).

#include <QWidget>

#include <cstdint>

class QLineEdit;
class QToolButton;

namespace controls {

class SpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    std::int32_t MinValue() const { return min_; }
    std::int32_t MaxValue() const { return max_; }
    std::int32_t Increment() const { return increment_; }
    // The limits are taken as given; the text shown is not re-clamped.
    void SetMinValue(std::int32_t v) { min_ = v; }
    void SetMaxValue(std::int32_t v) { max_ = v; }
    void SetIncrement(std::int32_t v) { increment_ = v; }

    // The text read as an integer when the whole text is one, else MinValue.
    // Never clamped.
    std::int32_t Value() const;
    // Clamped into MinValue..MaxValue (unless the two are equal), shown as decimal text.
    void SetValue(std::int32_t v);

    QString text() const;
    void setText(const QString& text);
    void SetFont(const QFont& font) { setFont(font); }

    QLineEdit* Edit() const { return edit_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::int32_t Clamp(std::int64_t v) const;
    void Step(std::int32_t sign);
    void LayOut();

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    std::int32_t min_ = 0;
    std::int32_t max_ = 100;
    std::int32_t increment_ = 1;
};

}  // namespace controls
