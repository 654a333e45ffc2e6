/*
 * Runs design::Converge on a worker thread for the texts of the window and shows its progress and
 * answer. The state goes from Idle to Converging and back, through Stopping when the user
 * interrupts, and SetState derives from it what is enabled. The worker touches no widget: it posts
 * queued calls that run on the dialog's thread, the last of them Finish, which joins the thread
 * and hands found settings to onFound.
 */
#include "designwindow/convergedialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

#include "calc/numtext.h"
#include "calc/textbits.h"
#include "calc/workers.h"
#include "controls/accessible.h"
#include "design/emission.h"
#include "words/russian.h"

namespace designwindow {

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The texts come as a function, called at each Start, so a search uses what the window holds then
// and not what it held when the dialog was made.
ConvergeDialog::ConvergeDialog(std::function<calc::InputTexts()> texts, QWidget* parent)
    : QDialog(parent), texts_(std::move(texts)) {
    setWindowTitle(Utf8("Подбор dmax, шага и погрешности"));
    Tolerance = new QLineEdit(Utf8(calc::ShortestText(design::kDefaultConvergeTolerance)), this);
    ToleranceError = new QLabel(this);
    ToleranceError->setWordWrap(true);
    ToleranceError->setStyleSheet(QStringLiteral("color: #b00000;"));
    ToleranceError->hide();
    StartButton = new QPushButton(Utf8("Подобрать"), this);
    CancelButton = new QPushButton(Utf8("Прервать"), this);
    CloseButton = new QPushButton(Utf8("Закрыть"), this);
    Busy = new QProgressBar(this);
    // An empty range makes the bar show activity without a share done, since the number of trials
    // is not known beforehand.
    Busy->setRange(0, 0);
    Busy->setTextVisible(false);
    Busy->setMaximumHeight(12);
    Busy->hide();
    Status = new QLabel(this);
    Status->setWordWrap(true);
    Answer = new QLabel(this);
    Answer->setWordWrap(true);
    Answer->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(Utf8("Граница погрешности, доля проскока:"), Tolerance);
    form->addRow(QString(), ToleranceError);
    controls::NameFields(form);
    controls::Name(Busy, Utf8("Подбор идет"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StartButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(Busy, 1);
    buttons->addWidget(CloseButton);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(new QLabel(Utf8("Максимальный диаметр dmax, шаг счета delta и допускаемая погрешность "
                                     "подсчета интегралов подбираются так, чтобы общая эффективность имела одну "
                                     "границу погрешности не больше заданной доли проскока."),
                                this));
    whole->addLayout(form);
    whole->addLayout(buttons);
    whole->addWidget(Status);
    whole->addWidget(Answer, 1);
    resize(520, 240);

    connect(StartButton, &QPushButton::clicked, this, [this] { Start(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { Stop(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });
    // Setting the same state again rereads the tolerance, so the error text and the start button
    // follow each edit.
    connect(Tolerance, &QLineEdit::textChanged, this, [this] { SetState(state_); });
    StartButton->setDefault(true);
    // Comes last because it touches the widgets made above.
    SetState(State::Idle);
}

// The thread's function uses this, so it must have ended before the members go. Calls still queued
// for the dialog are dropped by Qt with it.
ConvergeDialog::~ConvergeDialog() { worker_.Join(); }

std::optional<double> ConvergeDialog::ReadTolerance() const {
    const std::string text = Tolerance->text().toStdString();
    double value = 0;
    // from_chars takes a point whatever the locale, and the whole text must be used up: "0,01"
    // stops at the comma and is refused, as are blanks around the number. The negated range check
    // also refuses "nan".
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(value > 0 && value < 1))
        return std::nullopt;
    return value;
}

void ConvergeDialog::SetState(State state) {
    state_ = state;
    const bool idle = state == State::Idle;
    const bool readable = ReadTolerance().has_value();
    ToleranceError->setText(readable ? QString() : Utf8("Нужна доля строго между 0 и 1 с точкой, например 0.01."));
    ToleranceError->setVisible(!readable);
    Tolerance->setEnabled(idle);
    StartButton->setEnabled(idle && readable);
    CancelButton->setEnabled(state == State::Converging);
    Busy->setVisible(!idle);
}

void ConvergeDialog::Start() {
    if (state_ != State::Idle) return;
    const std::optional<double> tol = ReadTolerance();
    if (!tol) return;
    const calc::InputTexts base = texts_ ? texts_() : calc::InputTexts{};
    // The former answer goes before the new search, so an interrupted one leaves no result.
    result_.reset();
    Answer->clear();
    SetState(State::Converging);
    Status->setText(Utf8("Подбор начат…"));
    // SetState has just disabled the start button, so the focus moves to the button that can be
    // used now.
    CancelButton->setFocus();
    // The texts, model and tolerance are captured by value here, on the dialog's thread; later
    // edits do not reach the running search.
    worker_.Start([this, base, model = ModelFrom(model_), tol = *tol](std::stop_token stop) {
        calc::Workers pool(calc::ThreadsFor(0));
        design::ConvergeResult r = design::Converge(
            base, tol, calc::Engine{model, pool},
            [this](int run, const design::ConvergeSettings& at) {
                // Converge calls this on the worker thread, so the label is set by a queued call,
                // with the run and settings copied into it.
                QMetaObject::invokeMethod(
                    this,
                    [this, run, at] {
                        // A report queued before Stop may arrive after it, and must not overwrite
                        // the message that the search is being interrupted.
                        if (state_ != State::Converging) return;
                        Status->setText(Utf8("Подбор: расчет ") + QString::number(run) + Utf8(", dmax ") +
                                        Utf8(at.maxDiameter) + Utf8(", шаг ") + Utf8(at.step) + Utf8(", погрешность ") +
                                        Utf8(at.tolerance));
                    },
                    Qt::QueuedConnection);
            },
            stop);
        const bool stopped = stop.stop_requested();
        QMetaObject::invokeMethod(
            this, [this, r = std::move(r), stopped]() mutable { Finish(std::move(r), stopped); }, Qt::QueuedConnection);
    });
}

// Only asks: the thread goes on until Converge returns, and the state stays Stopping until Finish,
// so no second search can start meanwhile.
void ConvergeDialog::Stop() {
    if (state_ != State::Converging) return;
    worker_.RequestStop();
    SetState(State::Stopping);
    Status->setText(Utf8("Подбор прерывается…"));
}

// Closing also interrupts a running search. The dialog is only hidden by this, and Finish still
// brings it back to Idle.
void ConvergeDialog::reject() {
    Stop();
    QDialog::reject();
}

void ConvergeDialog::Finish(design::ConvergeResult result, bool stopped) {
    // Finish is posted as the thread's last act, so this waits briefly, and the worker is free for
    // the next Start.
    worker_.Join();
    // The state is asked too: the user may have pressed stop after the thread read its token but
    // before this call ran.
    const bool byUser = stopped || state_ == State::Stopping;
    SetState(State::Idle);
    StartButton->setFocus();
    if (byUser) {
        Status->setText(Utf8("Подбор прерван."));
        return;
    }
    // Kept for a failed search as well, whose best settings are shown below; r refers to the
    // stored result, since the parameter has been moved from.
    result_ = std::move(result);
    const design::ConvergeResult& r = *result_;
    const std::string settings = "dmax " + r.settings.maxDiameter + " мкм, шаг " + r.settings.step +
                                 " мкм, погрешность интегралов " + r.settings.tolerance + " млн. долей";
    if (!r.ok) {
        Status->setText(Utf8("Не удалось подобрать: ") + Utf8(r.problem ? words::Russian(*r.problem) : std::string()));
        Answer->setText(Utf8("Лучшее достигнутое: " + settings + "."));
        return;
    }
    const std::string total(calc::TrimBlanks(r.result.total));
    Answer->setText(Utf8("Общая эффективность " + total + " ± " + design::BoundText(r.bound) + "\n" + settings +
                         (r.floor ? "\nГраница удержана на пределе точности арифметики: проскок меньше, чем она "
                                    "различает."
                                  : std::string())));
    Status->setText(Utf8("Готово, расчетов: ") + QString::number(r.runs) + Utf8(". Значения переданы в окно."));
    // Called last and only for a search that succeeded, when the dialog is already Idle and its
    // labels are set.
    if (onFound) onFound(r.settings);
}

}  // namespace designwindow
