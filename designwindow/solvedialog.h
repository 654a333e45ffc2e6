#pragma once
// "Solve for a target...": the value of one input that reaches a target total
// efficiency (or an emission limit), solved on the window's current texts by
// the same solve as esp-batch --solve, off the GUI thread.

#include <QDialog>
#include <functional>
#include <string>

#include "calc/run.h"

namespace designwindow {

class SolveDialog : public QDialog {
public:
    // texts: the window's current texts, asked for when a solve starts.
    explicit SolveDialog(std::function<calc::InputTexts()> texts, QWidget* parent = nullptr);
    ~SolveDialog() override;

    // Told when the answer is to be used: the box and the text to type into it.
    std::function<void(calc::Input box, const std::string& text)> onUse;

private:
    std::function<calc::InputTexts()> texts_;
};

}  // namespace designwindow
