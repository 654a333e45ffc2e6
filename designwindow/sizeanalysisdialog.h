#pragma once
// "Size analysis...": a lab's cumulative size analysis typed, pasted or
// opened into a table, fitted live to a log-normal and drawn on
// log-probability axes; its median and sigma can be typed into the window.
//
// The table's rows are read by the same rules and code as a file given to
// esp-batch --size-analysis (calc/sizeanalysis.h), each row as a line of
// that file, so the fit is the batch program's and the messages name the
// row. The keyboard: Tab moves between the controls (within the table only
// while a cell is being edited, to the next cell); Enter in a cell being
// edited commits the cell, elsewhere it presses "use"; Esc cancels a cell's
// edit, elsewhere it closes the dialog, which keeps its table.

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/lognormalfit.h"
#include "designwindow/sizetable.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace designwindow {

class ProbabilityPlot;

class SizeAnalysisDialog : public QDialog {
public:
    explicit SizeAnalysisDialog(QWidget* parent = nullptr);
    ~SizeAnalysisDialog() override;

    // Told when the fit is to be used: the median's and sigma's texts.
    std::function<void(const std::string& median, const std::string& sigma)> onUse;

    // Fills the table with the points of a size analysis file, read as
    // esp-batch --size-analysis reads it. When it cannot be read the table
    // stays as it was and the reader's message, naming the file and the line,
    // shows under the buttons. True when the table was filled.
    bool Open(const QString& path);

    // Pastes tab-separated rows into the table from its current cell (the
    // first when there is none), adding rows as needed, as Ctrl+V does with
    // the clipboard's text.
    void Paste(const QString& text);

    // The table's rows, as typed.
    std::vector<SizeRow> Rows() const;

    // The table's rows read as a size analysis; none while they cannot be read.
    std::optional<calc::SizeAnalysis> Analysis() const;
    // The fit of the table's rows; none while they cannot be fitted.
    const std::optional<calc::LogNormalFit>& Fit() const { return fit_; }

    QTableWidget* Table;
    QPushButton* OpenButton;
    QPushButton* RemoveRowsButton;
    QPushButton* ClearButton;
    QLabel* FileMessage;     // why a file could not be opened; hidden otherwise
    QLabel* MedianValue;     // the fitted median, µm
    QLabel* SigmaValue;      // the fitted sigma
    QLabel* QualityValue;    // r² and the largest deviation
    QLabel* PointsValue;     // the points used, the unit, the rows left out and why
    QLabel* IntervalsValue;  // the 95 % intervals
    QLabel* FitMessage;      // what is wrong with the table, and which row; hidden while it fits
    ProbabilityPlot* Plot;
    QPushButton* UseButton;
    QPushButton* CloseButton;

protected:
    // Asks for the file "Открыть..." opens; empty when the user cancels.
    virtual QString AskOpenPath();

private:
    void SetRows(const std::vector<SizeRow>& rows);
    void KeepOneEmptyRow();
    void RemoveSelectedRows();
    void ClearSelectedCells();
    void Refit();
    void ShowNoFit(const QString& message, bool fault);

    std::optional<calc::LogNormalFit> fit_;
    bool filling_ = false;  // rows are being set: one refit at the end
};

}  // namespace designwindow
