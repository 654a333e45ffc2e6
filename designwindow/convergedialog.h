#pragma once
// "Converge...": the largest diameter, the step and the integral tolerance
// chosen for the window's current texts by the same choice as esp-batch
// --converge, off the GUI thread. The settings found are typed into the
// window's boxes and the window runs as Enter would; the dialog shows the
// total with its error bound. Esc or "Прервать" stops the choice (within a
// trial's sweep); closing the dialog stops it too.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "designwindow/modelsource.h"
#include "calc/run.h"
#include "calc/threads.h"
#include "design/converge.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace designwindow {

class ConvergeDialog : public QDialog {
public:
    explicit ConvergeDialog(std::function<calc::InputTexts()> texts, QWidget* parent = nullptr);
    ~ConvergeDialog() override;

    // Told with the settings found, to type them into the window and run.
    std::function<void(const design::ConvergeSettings& settings)> onFound;
    // The model a converge computes, read when it starts.
    void SetModelSource(ModelSource model) { model_ = std::move(model); }

    bool Converging() const { return state_ != State::Idle; }
    // The last choice shown: found, or why not.
    const std::optional<design::ConvergeResult>& Result() const { return result_; }
    // The stop asked for, to end a choice, then close.
    void reject() override;

    QLineEdit* Tolerance;  // TOL: the bound is at most TOL x the penetration
    QPushButton* StartButton;
    QPushButton* CancelButton;
    QPushButton* CloseButton;
    QLabel* ToleranceError;
    QLabel* Status;  // the run under way, or how the choice ended
    QLabel* Answer;  // the total with its bound and the settings
    QProgressBar* Busy;

private:
    enum class State { Idle, Converging, Stopping };
    void SetState(State state);
    void Start();
    void Stop();
    void Finish(design::ConvergeResult result, bool stopped);
    std::optional<double> ReadTolerance() const;

    std::function<calc::InputTexts()> texts_;
    ModelSource model_;
    State state_ = State::Idle;
    calc::Background worker_;
    std::optional<design::ConvergeResult> result_;
};

}  // namespace designwindow
