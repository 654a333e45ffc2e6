#pragma once
// The line below the window's controls that names the warnings of the last
// run, in Russian: the first one and how many there are; a hover or a click
// shows the whole list, as does its accessible description. Empty when the
// run gave none. It takes no focus.

#include <QLabel>

#include <string>
#include <vector>

class WarningsLine : public QLabel {
public:
    explicit WarningsLine(QWidget* parent = nullptr);

    void SetWarnings(std::vector<std::string> texts);
    const std::vector<std::string>& Warnings() const { return texts_; }
    // The whole list, a warning a line.
    QString List() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show();
    std::vector<std::string> texts_;
};
