#pragma once
// "Size analysis...": a lab's cumulative size analysis typed, pasted or
// opened into a table, fitted live to a log-normal and drawn on
// log-probability axes; its median and sigma can be typed into the window.

#include <QDialog>
#include <functional>
#include <string>

namespace designwindow {

class SizeAnalysisDialog : public QDialog {
public:
    explicit SizeAnalysisDialog(QWidget* parent = nullptr);
    ~SizeAnalysisDialog() override;

    // Told when the fit is to be used: the median's and sigma's texts.
    std::function<void(const std::string& median, const std::string& sigma)> onUse;
};

}  // namespace designwindow
