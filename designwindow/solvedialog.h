#pragma once
// "Solve for a target...": the value of one input that reaches a target total
// efficiency (or an emission limit), solved on the window's current texts by
// the same solve as esp-batch --solve, off the GUI thread.
//
// Enter solves while there is no answer, and uses the answer once there is
// one; any change to the question drops the answer. Esc closes the dialog
// and stops a solve that runs, as the Cancel button stops it without closing.
// The window learns nothing until the answer is used.

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "designwindow/modelsource.h"
#include "calc/run.h"
#include "calc/threads.h"
#include "design/converge.h"
#include "design/solve.h"
#include "design/warning.h"
#include "words/solvetext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace designwindow {

class SolveDialog : public QDialog {
public:
    // texts: the window's current texts, asked for when a solve starts.
    explicit SolveDialog(std::function<calc::InputTexts()> texts, QWidget* parent = nullptr);
    // Stops a solve that runs and waits for its thread.
    ~SolveDialog() override;

    // Told when the answer is to be used: the boxes and the texts to type
    // into them (the value; for a converged answer also dmax, the step and
    // the integral tolerance it holds at).
    using Typed = std::vector<std::pair<calc::Input, std::string>>;
    std::function<void(const Typed& typed)> onUse;
    // The model a solve computes, read when it starts.
    void SetModelSource(ModelSource model) { model_ = std::move(model); }

    // Whether a solve's thread runs: solving, or stopped and ending its trial.
    bool Solving() const { return state_ != State::Idle; }
    // The answer's value, "" while there is none.
    std::string AnswerValue() const;

    // The warnings of the last answer shown, as values.
    const std::vector<design::Warning>& Warnings() const { return warnings_; }
    // Why the last solve shown has no answer, when it has none.
    const std::optional<design::SolveProblem>& Problem() const { return problem_; }
    // The converged settings and bound of the last answer, when it converged.
    const std::optional<design::ConvergeResult>& ConvergedAt() const { return converged_; }

    // What the dialog holds for the window's report: the loading and the
    // limit typed, when the limit is chosen, and the last answer's sentences
    // and warnings as shown, when an answer was found.
    struct Held {
        std::optional<std::string> inlet;
        std::optional<std::string> limit;
        std::optional<std::string> answer;
    };
    Held HeldForReport() const;

    // Esc and the window's close box: stops a running solve, then closes.
    void reject() override;

    // The controls, in the order Tab visits them.
    QComboBox* Box;              // the input solved for
    QRadioButton* ByTarget;      // a target total efficiency ...
    QLineEdit* Target;           //
    QRadioButton* ByLimit;       // ... or an inlet loading and an emission limit
    QLineEdit* Inlet;            // g/m³
    QLineEdit* Limit;            // mg/m³
    QSpinBox* Digits;            // significant digits of the answer
    QCheckBox* Converged;        // converge as esp-batch --converge --solve: the answer with its bound
    QPushButton* SolveButton;    //
    QPushButton* CancelButton;   // stops the solve
    QPlainTextEdit* AnswerText;  // the answer's sentences and warnings, in Russian
    QPushButton* UseButton;      // types the answer into the window and runs
    QPushButton* CloseButton;    //
    // What is wrong with a field's text, beside it; empty and hidden when nothing.
    QLabel* TargetError;
    QLabel* InletError;
    QLabel* LimitError;
    QLabel* Status;    // the trial under way, or how the solve ended
    QLabel* Headline;  // the answer in short
    QProgressBar* Busy;

private:
    enum class State { Idle, Solving, Stopping };
    // What a solve was asked, kept with its answer.
    struct Question {
        calc::InputTexts base;
        calc::Model model;
        design::SolveRequest request;
        words::SolveEmission emission;
        bool converge = false;
    };
    // What the solve's thread hands back.
    struct Outcome {
        design::SolveAnswer answer;
        std::optional<design::ConvergeResult> converged;
        bool stopped = false;
        std::string failure;  // an exception's text
    };

    void Validate();
    void DropAnswer();
    void StartSolve();
    void StopSolve();
    void ShowTrial(int trial, const std::string& value);
    void ShowConvergeTrial(int trial, const design::ConvergeSettings& at);
    void Finish(Outcome outcome);
    void ShowAnswer(const Outcome& outcome);
    void Use();
    void SetState(State state);
    void SetDefault(QPushButton* button);
    const design::Solvable& Chosen() const;
    std::optional<Question> Ask() const;

    std::function<calc::InputTexts()> texts_;
    ModelSource model_;
    State state_ = State::Idle;
    calc::Background worker_;
    std::optional<Question> asked_;              // the question of the solve under way or last shown
    std::optional<design::SolveAnswer> answer_;  // a found answer to asked_
    std::vector<design::Warning> warnings_;
    std::optional<design::SolveProblem> problem_;
    std::optional<design::ConvergeResult> converged_;
    std::string shown_;  // the text of AnswerText
};

}  // namespace designwindow
