#pragma once
// "Uncertainty...": will the design meet its limit when the inputs an
// engineer is unsure of vary? Each input esp-batch --vary takes can be given
// a distribution (its centre the window's text), and the fit's own
// uncertainty when the size analysis dialog holds a fit; the same Monte
// Carlo as esp-batch --vary runs off the GUI thread, and the dialog shows
// the probability of meeting the limit with its interval, the percentiles,
// the histogram with the limit marked and the sensitivity. With "converge"
// the samples run at settings converged as esp-batch --vary --converge
// converges them. The same seed gives the same numbers as esp-batch.
// Nothing is typed into the window.

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "designwindow/modelsource.h"
#include "calc/run.h"
#include "calc/threads.h"
#include "design/uncertainty.h"
#include "export/uncertaintypicture.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace designwindow {

class UncertaintyView;

class UncertaintyDialog : public QDialog {
public:
    // texts: the window's current texts; fit: the size analysis dialog's fit
    // as a draw, when it holds one.
    UncertaintyDialog(std::function<calc::InputTexts()> texts, std::function<std::optional<design::FitDraw>()> fit,
                      QWidget* parent = nullptr);
    ~UncertaintyDialog() override;

    bool Running() const { return state_ != State::Idle; }
    // The model the Monte Carlo computes, read when it starts.
    void SetModelSource(ModelSource model) { model_ = std::move(model); }
    // The setup the fields give, or nullopt while one is wrong.
    std::optional<design::UncertaintySetup> Setup() const;
    // The last summary shown.
    const std::optional<design::UncertaintySummary>& Summary() const { return summary_; }
    // The setup of the last summary: the window's texts it was run on among
    // them, before any converged settings were typed into them.
    const std::optional<design::UncertaintySetup>& LastSetup() const { return setup_; }
    // The settings the last summary's samples converged to, when it converged.
    const std::optional<design::ConvergedSamples>& LastConverged() const { return converged_; }
    // The last summary with its setup and the settings its samples converged
    // to, for the window's report; none before a summary is shown.
    struct Held {
        design::UncertaintySetup setup;
        design::UncertaintySummary summary;
        std::optional<design::ConvergedSamples> converged;
    };
    std::optional<Held> HeldForReport() const;

    void reject() override;

    // One row an input: its distribution's kind (none first) and numbers.
    struct Row {
        QComboBox* kind;
        std::array<QLineEdit*, 3> numbers;
        QLabel* problem;
    };
    std::array<Row, std::size(design::kVaryNames)> rows;
    QCheckBox* VaryFit;
    QCheckBox* Converge;
    QLineEdit* Inlet;  // g/m³
    QLineEdit* Limit;  // mg/m³
    QSpinBox* Samples;
    QSpinBox* Seed;
    QLabel* LoadingProblem;
    QPushButton* RunButton;
    QPushButton* CancelButton;
    QPushButton* CloseButton;
    QProgressBar* Progress;
    QLabel* Status;
    QPlainTextEdit* ResultText;
    UncertaintyView* Picture;

private:
    enum class State { Idle, Running, Stopping };
    void SetState(State state);
    void Validate();
    // Row i's distribution as --vary writes it ("uniform:0.4:0.6"), none
    // when the row does not vary.
    std::optional<std::string> RowText(std::size_t i) const;
    // The distributions of the rows that read as one, in the rows' order.
    std::vector<design::VaryInput> Varied() const;
    void KindChosen(std::size_t row);
    void Start();
    void Stop();
    // What a run in the background hands back: the summary, or why there is
    // none (nothing said when it was stopped).
    struct Outcome {
        std::optional<design::UncertaintySummary> summary;
        std::optional<design::ConvergedSamples> converged;
        std::string problem;
    };
    void Finish(Outcome outcome, design::UncertaintySetup setup);

    std::function<calc::InputTexts()> texts_;
    ModelSource model_;
    std::function<std::optional<design::FitDraw>()> fit_;
    State state_ = State::Idle;
    calc::Background worker_;
    std::optional<design::UncertaintySummary> summary_;
    std::optional<design::UncertaintySetup> setup_;
    std::optional<design::ConvergedSamples> converged_;
};

// The words of the Monte Carlo's picture in the window's language.
exports::UncertaintyWords RussianPictureWords();
// The last summary as label and value rows in Russian: the dialog's text,
// and the window's report; with the settings the samples converged to.
std::vector<std::pair<std::string, std::string>> SummaryRows(
    const design::UncertaintySetup& setup, const design::UncertaintySummary& summary,
    const std::optional<design::ConvergedSamples>& converged = std::nullopt);

}  // namespace designwindow
