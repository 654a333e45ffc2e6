/*
 * Searches for the value of one input that reaches a wanted efficiency or keeps to an emission
 * limit, and offers it to the window. The fields are checked on each change; StartSolve then
 * freezes the question together with the window's texts and hands a copy to a worker thread. The
 * worker reports its trials and its end through calls queued to the dialog's thread, where Finish
 * returns the dialog to idle and shows the answer. The state runs from Idle to Solving, by way of
 * Stopping if the user interrupts, and back to Idle. An answer is kept until a field changes or a
 * new solve starts, since it belongs to the question in asked_.
 */
#include "designwindow/solvedialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

#include "calc/workers.h"
#include "controls/accessible.h"
#include "design/emission.h"
#include "words/russian.h"
#include "words/english.h"

namespace designwindow {

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// How the dialog names an input it solves for: the window's words, its
// letter and its unit.
struct Naming {
    const char* caption;
    const char* symbol;
    const char* unit;
};

// An input without a case here shows as a question mark, so a new entry in kSolvables needs its
// names added too. An empty unit marks a plain number.
Naming NamingOf(calc::Input box) {
    switch (box) {
    case calc::Input::EL: return {"Длина активной области L, м", "L", "м"};
    case calc::Input::EVG: return {"Скорость газа VG, м/с", "VG", "м/с"};
    case calc::Input::EE: return {"Напряженность E, кВ/м", "E", "кВ/м"};
    case calc::Input::EH: return {"Расстояние между электродами H, м", "H", "м"};
    case calc::Input::EditKW: return {"Понижающий коэффициент Kw (калибровка)", "Kw", ""};
    default: return {"?", "?", ""};
    }
}

QString ValueWithUnit(const Naming& n, const std::string& value) {
    // Gives "H = 0.3 м" for a spacing and "Kw = 0.3" for the coefficient, which has no unit to
    // follow it.
    QString text = Utf8(n.symbol) + " = " + Utf8(value);
    if (*n.unit) text += " " + Utf8(n.unit);
    return text;
}

// Why a target's text is no share between 0 and 1; "" when it is one.
QString TargetProblem(const std::string& text) {
    if (text.empty()) return Utf8("Введите долю между 0 и 1, например 0.995.");
    const std::optional<long double> t = design::ReadTarget(text);
    if (!t) return Utf8("Не число: введите долю между 0 и 1 с точкой, например 0.995.");
    // Both ends are refused: 0 asks for nothing and 1 would be complete capture.
    if (!(*t > 0 && *t < 1)) return Utf8("Цель — доля строго между 0 и 1, например 0.995.");
    return {};
}

// Why a loading's or a limit's text is no number above zero; "" when it is one.
QString PositiveProblem(const std::string& text, const char* what) {
    if (design::ReadPositive(text)) return {};
    // An empty field gets an invitation to type, a filled one the rule it breaks.
    return Utf8(what) + Utf8(text.empty() ? ": введите число больше 0." : ": нужно число больше 0 с точкой.");
}

// Why the target a limit sets, no share strictly between 0 and 1, cannot be solved for.
QString UnreachableLimit(const std::string& target) {
    // An inlet of 12 g/m³ is 12000 mg/m³ before cleaning, so a limit of 12000 or more needs no
    // cleaning and the share is not above 0. Otherwise the share was refused at the other end,
    // having come out as 1.
    const std::optional<long double> share = design::ReadTarget(target);
    if (!share || *share <= 0)
        return Utf8("Предел не ниже выброса без очистки (1000 × запыленность, мг/м³): подбирать нечего.");
    return Utf8("Предел так мал, что цель округляется до 1: недостижимо.");
}

// An empty problem hides the label, so one call both sets and clears a message.
void ShowProblem(QLabel* label, const QString& problem) {
    label->setText(problem);
    label->setVisible(!problem.isEmpty());
}

QLabel* ProblemLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b00000;"));
    label->hide();
    return label;
}

int PoolThreads() { return calc::ThreadsFor(0); }

}  // namespace

// Builds the dialog around a function that gives the window's input texts. It is kept and asked at
// the start of a solve, so the window may change while the dialog is open.
SolveDialog::SolveDialog(std::function<calc::InputTexts()> texts, QWidget* parent)
    : QDialog(parent), texts_(std::move(texts)) {
    setWindowTitle(Utf8("Подбор значения по цели"));

    Box = new QComboBox(this);
    // The entries follow the order of kSolvables, because Chosen uses the box's index to find the
    // entry there.
    for (const design::Solvable& s : design::kSolvables) Box->addItem(Utf8(NamingOf(s.box).caption));

    auto* goal = new QGroupBox(Utf8("Цель"), this);
    ByTarget = new QRadioButton(Utf8("Общая эффективность не ниже:"), goal);
    Target = new QLineEdit(QStringLiteral("0.99"), goal);
    ByLimit = new QRadioButton(Utf8("Выброс не выше предела:"), goal);
    Inlet = new QLineEdit(goal);
    Limit = new QLineEdit(goal);
    Inlet->setPlaceholderText(Utf8("например, 12"));
    Limit->setPlaceholderText(Utf8("например, 50"));
    TargetError = ProblemLabel(goal);
    InletError = ProblemLabel(goal);
    LimitError = ProblemLabel(goal);
    ByTarget->setChecked(true);
    auto* modes = new QButtonGroup(this);
    modes->addButton(ByTarget);
    modes->addButton(ByLimit);

    auto* goalGrid = new QGridLayout(goal);
    goalGrid->addWidget(ByTarget, 0, 0, 1, 2);
    goalGrid->addWidget(Target, 0, 2);
    goalGrid->addWidget(TargetError, 1, 1, 1, 2);
    goalGrid->addWidget(ByLimit, 2, 0, 1, 3);
    auto* inletLabel = new QLabel(Utf8("Запыленность на входе, г/м³:"), goal);
    auto* limitLabel = new QLabel(Utf8("Предел выбросов, мг/м³:"), goal);
    goalGrid->addWidget(inletLabel, 3, 1);
    goalGrid->addWidget(Inlet, 3, 2);
    goalGrid->addWidget(InletError, 4, 1, 1, 2);
    goalGrid->addWidget(limitLabel, 5, 1);
    goalGrid->addWidget(Limit, 5, 2);
    goalGrid->addWidget(LimitError, 6, 1, 1, 2);
    goalGrid->setColumnMinimumWidth(0, 16);
    goalGrid->setColumnStretch(1, 1);

    Digits = new QSpinBox(this);
    Digits->setRange(1, design::kMostDigits);
    Digits->setValue(design::kDefaultDigits);

    auto* form = new QFormLayout;
    form->addRow(Utf8("Искомая величина:"), Box);
    auto* digitsLabel = new QLabel(Utf8("Значащих цифр ответа:"), this);
    digitsLabel->setBuddy(Digits);

    SolveButton = new QPushButton(Utf8("Подобрать"), this);
    CancelButton = new QPushButton(Utf8("Прервать"), this);
    Busy = new QProgressBar(this);
    // An empty range makes the bar a moving busy sign; the number of trials is not known
    // beforehand.
    Busy->setRange(0, 0);
    Busy->setTextVisible(false);
    Busy->setMaximumHeight(12);
    Busy->setMinimumWidth(160);
    Busy->hide();
    Status = new QLabel(this);
    Status->setWordWrap(true);

    auto* answer = new QGroupBox(Utf8("Ответ"), this);
    Headline = new QLabel(answer);
    Headline->setWordWrap(true);
    Headline->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = Headline->font();
    bold.setBold(true);
    Headline->setFont(bold);
    AnswerText = new QPlainTextEdit(answer);
    AnswerText->setReadOnly(true);
    // Otherwise Tab would be kept by the text box, and the keyboard could not go on to the buttons
    // after it.
    AnswerText->setTabChangesFocus(true);
    AnswerText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    AnswerText->setMinimumHeight(110);
    auto* answerBox = new QVBoxLayout(answer);
    answerBox->addWidget(Headline);
    answerBox->addWidget(AnswerText);

    UseButton = new QPushButton(Utf8("Использовать в окне"), this);
    CloseButton = new QPushButton(Utf8("Закрыть"), this);

    Converged = new QCheckBox(Utf8("Сходимость: подобрать dmax и шаг, ответ с границей погрешности"), this);
    Converged->setChecked(true);

    auto* digitsRow = new QHBoxLayout;
    digitsRow->addWidget(digitsLabel);
    digitsRow->addWidget(Digits);
    digitsRow->addStretch(1);
    auto* convergeRow = new QHBoxLayout;
    convergeRow->addWidget(Converged);
    convergeRow->addStretch(1);
    auto* solveRow = new QHBoxLayout;
    solveRow->addWidget(SolveButton);
    solveRow->addWidget(CancelButton);
    solveRow->addWidget(Busy);
    solveRow->addStretch(1);
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(UseButton);
    endRow->addStretch(1);
    endRow->addWidget(CloseButton);

    auto* whole = new QVBoxLayout(this);
    whole->addLayout(form);
    whole->addWidget(goal);
    whole->addLayout(digitsRow);
    whole->addLayout(convergeRow);
    whole->addLayout(solveRow);
    whole->addWidget(Status);
    whole->addWidget(answer, 1);
    whole->addLayout(endRow);
    resize(560, 500);

    // The fields are named by the captions beside them; the buttons, the
    // check box and the choices by their own texts.
    controls::NameFields(form);
    controls::Name(Target, ByTarget->text(), Utf8("доля от 0 до 1"));
    controls::NameByLabel(Inlet, inletLabel);
    controls::NameByLabel(Limit, limitLabel);
    controls::NameByLabel(Digits, digitsLabel);
    controls::Name(AnswerText, answer->title());
    controls::Name(Busy, Utf8("Подбор идет"));

    QWidget* order[] = {Box,       ByTarget,    Target,       ByLimit,    Inlet,     Limit,      Digits,
                        Converged, SolveButton, CancelButton, AnswerText, UseButton, CloseButton};
    // Qt takes the tab order in pairs, so the chain is built from neighbours; a new widget must be
    // put into the array at its place.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // The old answer goes first, as it belongs to the question before the change; Validate then
    // judges the new one.
    const auto changed = [this] {
        DropAnswer();
        Validate();
    };
    // Connected after the fields have their starting values, so that filling them above does not
    // run the handler on a half-built dialog.
    connect(Box, &QComboBox::currentIndexChanged, this, changed);
    // One of the two choices is enough to watch: they exclude each other, so a switch toggles
    // both.
    connect(ByTarget, &QRadioButton::toggled, this, changed);
    connect(Target, &QLineEdit::textChanged, this, changed);
    connect(Inlet, &QLineEdit::textChanged, this, changed);
    connect(Limit, &QLineEdit::textChanged, this, changed);
    connect(Digits, &QSpinBox::valueChanged, this, changed);
    connect(Converged, &QCheckBox::toggled, this, changed);
    connect(SolveButton, &QPushButton::clicked, this, [this] { StartSolve(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { StopSolve(); });
    connect(UseButton, &QPushButton::clicked, this, [this] { Use(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });

    // The state comes first, because DropAnswer does nothing outside Idle. The last Validate
    // leaves the messages and the solve button matching the starting values.
    SetState(State::Idle);
    DropAnswer();
    Validate();
    Box->setFocus();
}

// The worker's function uses the dialog's pointer, so the thread must have ended before the
// members go. Calls still queued for the dialog are discarded by Qt along with it.
SolveDialog::~SolveDialog() { worker_.Join(); }

std::string SolveDialog::AnswerValue() const { return answer_ ? answer_->value : std::string(); }

// Gathers what a report may quote. The inlet and the limit are given just in the limit mode, as
// they may hold leftover texts in the other. The answer's text is tied to an answer found, since
// shown_ is also filled when a solve ends without one.
SolveDialog::Held SolveDialog::HeldForReport() const {
    Held held;
    if (ByLimit->isChecked()) {
        held.inlet = Inlet->text().toStdString();
        held.limit = Limit->text().toStdString();
    }
    if (!AnswerValue().empty()) held.answer = shown_;
    return held;
}

const design::Solvable& SolveDialog::Chosen() const {
    // A box with nothing chosen has index -1, which is brought to the first entry.
    const int i = std::clamp(Box->currentIndex(), 0, static_cast<int>(std::size(design::kSolvables)) - 1);
    return design::kSolvables[static_cast<std::size_t>(i)];
}

// The question the fields ask, or nullopt while one of them is wrong (the
// label beside it says why).
std::optional<SolveDialog::Question> SolveDialog::Ask() const {
    // Built from the fields alone; the window's texts and the model are added by StartSolve, so
    // that validating does not need them.
    Question q;
    q.request.input = &Chosen();
    q.request.digits = Digits->value();
    q.converge = Converged->isChecked();
    // A converged answer's bound measures the step; a plain one estimates it.
    q.request.stepEstimate = !q.converge;
    if (ByTarget->isChecked()) {
        q.request.targetText = Target->text().toStdString();
        if (!TargetProblem(q.request.targetText).isEmpty()) return std::nullopt;
    } else {
        const std::string inlet = Inlet->text().toStdString(), limit = Limit->text().toStdString();
        const std::optional<std::string> target = design::LimitTargetText(inlet, limit);
        // A target computed from the limit must pass the same test as a typed one; a limit above
        // the uncleaned emission fails here.
        if (!target || !TargetProblem(*target).isEmpty()) return std::nullopt;
        q.request.targetText = *target;
        // The limit decides on the outlet, as esp-batch --limit does.
        q.request.limit = design::LimitGoal{*design::ReadPositive(inlet), *design::ReadPositive(limit)};
        // The texts as typed, for the wording of the answer; the numbers for the search are in the
        // request.
        q.emission = {inlet, limit};
    }
    return q;
}

void SolveDialog::Validate() {
    const bool byTarget = ByTarget->isChecked();
    Target->setEnabled(byTarget);
    Inlet->setEnabled(!byTarget);
    Limit->setEnabled(!byTarget);
    // The mode not chosen gets an empty problem, so its message disappears along with the access
    // to its field.
    ShowProblem(TargetError, byTarget ? TargetProblem(Target->text().toStdString()) : QString());
    QString inletProblem, limitProblem;
    if (!byTarget) {
        const std::string inlet = Inlet->text().toStdString(), limit = Limit->text().toStdString();
        inletProblem = PositiveProblem(inlet, "Запыленность");
        limitProblem = PositiveProblem(limit, "Предел");
        // The limit is turned into a target once both numbers are good by themselves. The
        // dereference that follows relies on that, and a target out of range is put down to the
        // limit.
        if (inletProblem.isEmpty() && limitProblem.isEmpty()) {
            const std::string target = *design::LimitTargetText(inlet, limit);
            if (!TargetProblem(target).isEmpty()) limitProblem = UnreachableLimit(target);
        }
    }
    ShowProblem(InletError, inletProblem);
    ShowProblem(LimitError, limitProblem);
    // Ask applies the same tests as the messages above, and StartSolve calls it again, so the
    // button is enabled just when a solve could start.
    SolveButton->setEnabled(state_ == State::Idle && Ask().has_value());
}

void SolveDialog::DropAnswer() {
    // During a solve asked_ is still needed to name the trials and to show the answer, so nothing
    // may be dropped then.
    if (state_ != State::Idle) return;
    answer_.reset();
    asked_.reset();
    converged_.reset();
    warnings_.clear();
    problem_.reset();
    Headline->clear();
    AnswerText->clear();
    shown_.clear();
    Status->clear();
    UseButton->setEnabled(false);
    SetDefault(SolveButton);
}

// Moves the Enter key between the two buttons: solving while there is no answer, using it once
// there is one.
void SolveDialog::SetDefault(QPushButton* button) {
    for (QPushButton* b : {SolveButton, UseButton}) b->setDefault(b == button);
}

void SolveDialog::SetState(State state) {
    // Set before Validate is called below, which reads it to decide about the solve button.
    state_ = state;
    const bool idle = state == State::Idle;
    for (QWidget* w : {static_cast<QWidget*>(Box), static_cast<QWidget*>(ByTarget), static_cast<QWidget*>(ByLimit),
                       static_cast<QWidget*>(Digits)})
        w->setEnabled(idle);
    // On return to Idle, Validate opens the fields of the chosen mode alone. The use button is
    // left disabled here; ShowAnswer enables it if there is something to use.
    if (idle) {
        Validate();
    } else {
        for (QWidget* w : {Target, Inlet, Limit}) w->setEnabled(false);
        SolveButton->setEnabled(false);
        UseButton->setEnabled(false);
    }
    // In Stopping the request has been made already, so the button is off although the bar still
    // moves.
    CancelButton->setEnabled(state == State::Solving);
    Busy->setVisible(!idle);
}

void SolveDialog::StartSolve() {
    if (state_ != State::Idle) return;
    std::optional<Question> q = Ask();
    if (!q) return;
    // Must come before asked_ is set, which it clears, and before the state changes, after which
    // it would do nothing.
    DropAnswer();
    // The window's texts as they are now; edits made there during the solve do not reach it, and
    // the answer is later worded with these same texts.
    q->base = texts_ ? texts_() : calc::InputTexts{};
    q->model = ModelFrom(model_);
    asked_ = q;
    SetState(State::Solving);
    Status->setText(Utf8("Подбор начат…"));
    // The solve button has just been disabled and cannot keep the focus; here Enter or Space
    // interrupts the solve.
    CancelButton->setFocus();

    // The thread reads only its own copies and its stop token; it reaches
    // the dialog through queued calls, which the destructor's wait outlasts.
    worker_.Start([this, question = *q](std::stop_token stop) {
        Outcome outcome;
        // An exception leaving the thread's function would end the program, so its text is carried
        // to the dialog as the failure.
        try {
            calc::Workers pool(PoolThreads());
            // The trial's value comes as a view, while the queued call runs later on another
            // thread; hence the copy into a string.
            const auto trying = [this](int trial, std::string_view value) {
                QMetaObject::invokeMethod(
                    this, [this, trial, v = std::string(value)] { ShowTrial(trial, v); }, Qt::QueuedConnection);
            };
            design::SolveOutcome solved = design::SolveDesign(
                question.base, question.request,
                question.converge ? std::optional(design::kDefaultConvergeTolerance) : std::nullopt,
                calc::Engine{question.model, pool}, trying,
                [this](int trial, const design::ConvergeSettings& at) {
                    QMetaObject::invokeMethod(
                        this, [this, trial, at] { ShowConvergeTrial(trial, at); }, Qt::QueuedConnection);
                },
                stop);
            outcome.answer = std::move(solved.answer);
            outcome.converged = std::move(solved.converged);
            // A stop is reported by the solver as a problem of its own kind. It is noted
            // separately so that Finish does not show it as a search that found nothing.
            outcome.stopped =
                outcome.answer.problem && outcome.answer.problem->kind == design::SolveProblem::Kind::Stopped;
        } catch (const std::exception& e) {
            outcome.failure = e.what();
        }
        // Posted after a failure as well, since this call is what brings the dialog back from
        // Solving to Idle. The lambda is mutable so that the outcome can be moved out of it.
        QMetaObject::invokeMethod(
            this, [this, o = std::move(outcome)]() mutable { Finish(std::move(o)); }, Qt::QueuedConnection);
    });
}

// Asks and returns without waiting, so the window stays responsive; Finish completes the change to
// Idle when the worker's last call arrives.
void SolveDialog::StopSolve() {
    if (state_ != State::Solving) return;
    worker_.RequestStop();
    SetState(State::Stopping);
    Status->setText(Utf8("Подбор прерывается…"));
}

// Reached by Esc and by the close button. A running solve is told to stop, but the dialog closes
// at once and does not wait for it; Finish still arrives later and tidies up.
void SolveDialog::reject() {
    StopSolve();
    QDialog::reject();
}

void SolveDialog::ShowConvergeTrial(int trial, const design::ConvergeSettings& at) {
    // Reports queued before a stop may arrive after it and must not overwrite the message that the
    // solve is being interrupted.
    if (state_ != State::Solving) return;
    Status->setText(Utf8("Подбор: проба ") + QString::number(trial) + Utf8(", сходимость при dmax ") +
                    Utf8(at.maxDiameter) + Utf8(", шаге ") + Utf8(at.step));
}

void SolveDialog::ShowTrial(int trial, const std::string& value) {
    if (state_ != State::Solving || !asked_) return;
    Status->setText(Utf8("Подбор: проба ") + QString::number(trial) + ", " +
                    ValueWithUnit(NamingOf(asked_->request.input->box), value));
}

void SolveDialog::Finish(Outcome outcome) {
    // The worker posts this call as its last act, so the wait is short, and the thread is free for
    // the next start.
    worker_.Join();
    // Worked out before SetState overwrites Stopping. A stop asked for when the solver had already
    // finished still counts, even if the outcome holds an answer.
    const bool stopped = outcome.stopped || state_ == State::Stopping;
    SetState(State::Idle);
    if (stopped) {
        // A solve stopped by the user shows nothing of what it found.
        DropAnswer();
        Status->setText(Utf8("Подбор прерван."));
        SolveButton->setFocus();
        return;
    }
    ShowAnswer(outcome);
}

// Runs in Idle with asked_ still set, as it has been kept through the solve. A failure, an answer
// and a search without one are told apart in that order; warnings are added to the text in each
// case.
void SolveDialog::ShowAnswer(const Outcome& outcome) {
    const Question& q = *asked_;
    const design::SolveAnswer& a = outcome.answer;
    const Naming naming = NamingOf(q.request.input->box);
    const QString trials = Utf8(", проб: ") + QString::number(a.trials) + ".";
    std::string text;
    // A converged answer holds at the settings chosen: they are the texts it was found with.
    const calc::InputTexts base =
        outcome.converged ? design::WithSettings(q.base, outcome.converged->settings) : q.base;
    // Stays 0 for a plain answer and for a convergence that did not succeed; the headline then has
    // no ± part.
    const double bound = outcome.converged && outcome.converged->ok ? outcome.converged->bound : 0;
    if (!outcome.failure.empty()) {
        Headline->setText(Utf8("Ответа нет"));
        Status->setText(Utf8("Подбор не завершен: ") + Utf8(outcome.failure));
    } else if (a.found) {
        // Kept for Use and AnswerValue. The other two branches leave answer_ empty, as StartSolve
        // cleared it.
        answer_ = a;
        converged_ = outcome.converged;
        const std::string withBound = bound > 0 ? " ± " + design::BoundText(bound) : std::string();
        Headline->setText(Utf8("Ответ: ") + ValueWithUnit(naming, a.value) + Utf8(", общая эффективность ") +
                          Utf8(a.total + withBound) + Utf8(" (цель ") + Utf8(q.request.targetText) + ")");
        Status->setText(Utf8("Готово") + trials);
        text = words::RussianSolveAnswer(q.model, base, q.request, a, q.emission.inlet, q.emission.limit, bound);
        if (outcome.converged)
            text += "Подобраны dmax " + outcome.converged->settings.maxDiameter + " мкм, шаг " +
                    outcome.converged->settings.step + " мкм, погрешность интегралов " +
                    outcome.converged->settings.tolerance + " млн. долей; граница погрешности общей эффективности " +
                    design::BoundText(bound) + ".\n";
    } else {
        Headline->setText(Utf8("Ответа нет"));
        Status->setText(Utf8("Подбор окончен без ответа") + trials);
        text = "Ответа нет: " + (a.problem ? words::Russian(*a.problem) : std::string()) + "\n";
    }
    problem_ = a.problem;
    warnings_ = design::SolveWarnings(q.model, base, q.request, a);
    const std::vector<std::string> warnings = words::Russian(warnings_);
    if (!warnings.empty()) {
        text += "\n";
        for (const std::string& w : warnings) text += "предупреждение: " + w + "\n";
    }
    // The same text is kept for HeldForReport, so a report quotes what the dialog shows.
    shown_ = text;
    AnswerText->setPlainText(Utf8(shown_));
    UseButton->setEnabled(answer_.has_value());
    // With an answer, Enter now takes it to the window; without one the focus returns to the solve
    // button for another try.
    if (answer_) {
        SetDefault(UseButton);
        UseButton->setFocus();
    } else {
        SolveButton->setFocus();
    }
}

void SolveDialog::Use() {
    if (!answer_ || !asked_ || state_ != State::Idle) return;
    const calc::Input box = asked_->request.input->box;
    const std::string value = answer_->value;
    Typed typed = {{box, value}};
    // A converged answer holds at the settings found with it, so dmax, the step and the tolerance
    // go along; the value alone could give another efficiency in the window.
    if (converged_)
        typed.insert(typed.end(), {{calc::Input::Edmax, converged_->settings.maxDiameter},
                                   {calc::Input::Edelta, converged_->settings.step},
                                   {calc::Input::SEpint, converged_->settings.tolerance}});
    Status->setText(Utf8("Значение ") + ValueWithUnit(NamingOf(box), value) +
                    Utf8(converged_ ? " и подобранные dmax, шаг и погрешность переданы в окно." : " передано в окно."));
    if (onUse) onUse(typed);
}

}  // namespace designwindow
