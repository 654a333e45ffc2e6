#pragma once
// A progress bar with its percentage written across it. A long run never
// returns to the event loop, so the gauge paints itself at once, and only
// when the whole percentage changes.

#include <QString>
#include <QWidget>

#include <cstdint>

namespace controls {

class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    std::int32_t Progress() const { return progress_; }
    // Clamped into 0..100.
    void SetProgress(std::int32_t progress);
    // The text shown, "%d%%".
    QString Text() const;
    // How many immediate repaints SetProgress has asked for.
    std::int64_t RepaintCount() const { return repaintCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t progress_ = 0;
    std::int64_t repaintCount_ = 0;
};

}  // namespace controls
