#pragma once
// A size analysis on log-probability paper: the points the fit uses, those
// it leaves out (hollow, on the upper or lower edge, where a share of 0 or
// 100 % would lie at infinity) and the fitted line.

#include <QWidget>
#include <optional>
#include <vector>

#include "calc/sizeanalysis.h"

namespace designwindow {

class ProbabilityPlot : public QWidget {
public:
    explicit ProbabilityPlot(QWidget* parent = nullptr);

    struct Line {
        double median, sigma;  // the fitted log-normal
    };
    // Nothing to draw but the axes: an analysis without points.
    void Show(const calc::SizeAnalysis& analysis, std::optional<Line> line);
    void Clear();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<calc::SizePoint> used_, leftOut_;
    std::optional<Line> line_;
};

}  // namespace designwindow
