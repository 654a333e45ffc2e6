/*
 * Turns what is typed in the dialog into a Monte Carlo setup, runs it on a worker thread and shows
 * the outcome as text rows and a picture. An edit of a distribution, the loading or the limit goes
 * through Validate, which re-reads the fields and decides whether a run may start. Start takes one
 * copy of the setup for the thread, which reaches the widgets only by calls queued to the GUI
 * thread, the last of them Finish. The state goes Idle, Running, perhaps Stopping, then Idle
 * again. Start clears the kept setup, summary and convergence, and Finish fills them together, so
 * they describe one completed run.
 */
#include "designwindow/uncertaintydialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "calc/numtext.h"
#include "calc/textbits.h"
#include "calc/workers.h"
#include "controls/accessible.h"
#include "design/emission.h"
#include "export/uncertaintypicture.h"
#include "design/converge.h"
#include "words/russian.h"

namespace designwindow {

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The index here is the index in a row's combo box and in kForms, and index - 1 is cast to
// design::DistributionKind, so the orders must stay in step. The wording matters too: NameNumbers
// cuts the text after the colon at its commas to name the number fields, so a comma inside one
// part would shift the names.
const char* const kKinds[] = {"не варьировать", "равномерное: от, до", "нормальное: среднее, ст. откл.",
                              "треугольное: от, мода, до"};
// The leading word RowText puts before the numbers for design::ParseDistribution. The empty first
// entry only keeps the indexes level with kKinds; a row that does not vary has no text at all.
const char* const kForms[] = {"", "uniform", "normal", "triangular"};

// What keeps the setup from making a Monte Carlo esp-batch --vary would run
// with the same seed; none when nothing does, or while nothing varies yet.
std::optional<design::UncertaintyProblem> ShownProblem(const design::UncertaintySetup& setup) {
    std::optional<design::UncertaintyProblem> problem = design::CheckSetup(setup);
    // An untouched dialog would otherwise open with an error under its fields. The run stays
    // barred all the same, as Setup asks design::CheckSetup directly and does not use this softer
    // check.
    if (problem && problem->kind == design::UncertaintyProblem::Kind::NothingVaried) return std::nullopt;
    return problem;
}

// A vary name without a box in the window is taken to be the inlet loading, which is typed in this
// dialog and not in the window.
std::string NameOf(std::string_view vary) {
    if (const std::optional<calc::Input> box = design::VaryBox(vary)) return words::Caption(*box);
    return "Входная запыленность, г/м³";
}

// Names a row's numbers for screen readers after the parts of its kind of
// distribution ("от", "до" of "равномерное: от, до"); a number the kind
// leaves unused is named by its place, as unused. The unit of the input describes them.
void NameNumbers(const std::array<QLineEdit*, 3>& numbers, std::string_view vary, int kind) {
    const QString caption = Utf8(NameOf(vary));
    // The clamp maps a combo box without a current item, index -1, to the first kind.
    const QString kindText = QString::fromUtf8(kKinds[std::clamp(kind, 0, static_cast<int>(std::size(kKinds)) - 1)]);
    const qsizetype colon = kindText.indexOf(u':');
    // "равномерное: от, до" gives the parts "от" and "до", so the third field becomes "число 3, не
    // используется". "не варьировать" has no colon, gives no parts, and all three fields are named
    // as unused.
    const QStringList parts = colon < 0 ? QStringList() : kindText.mid(colon + 1).split(u',', Qt::SkipEmptyParts);
    const std::optional<calc::Input> box = design::VaryBox(vary);
    const std::string unit = box ? words::Unit(*box) : std::string();
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const QString part = static_cast<qsizetype>(k) < parts.size()
                                 ? parts[static_cast<qsizetype>(k)].trimmed()
                                 : Utf8("число " + std::to_string(k + 1) + ", не используется");
        controls::Name(numbers[k], caption + QStringLiteral(": ") + part, unit.empty() ? QString() : Utf8("в " + unit));
    }
}

std::string Stat(double v) { return design::StatisticText(v); }

// An input as the picture and the summary name it: its box's symbol.
std::string Name(std::string_view vary) {
    // The composition fit moves two values together and so has no single symbol. It is told apart
    // first because the last line names whatever has no box as the loading.
    if (vary == "fit") return "подбор (dmed, sigma)";
    if (const std::optional<calc::Input> box = design::VaryBox(vary)) return words::Symbol(*box);
    return "запыленность";
}

// The meaning of a and b depends on the kind: ends for uniform, mean and deviation for normal,
// lower end and mode for triangular. Only triangular reads c.
std::string DistributionWords(const design::Distribution& d) {
    const std::string a = calc::ShortestText(d.a), b = calc::ShortestText(d.b);
    switch (d.kind) {
    case design::DistributionKind::Uniform: return "равномерно " + a + " … " + b;
    case design::DistributionKind::Normal: return "нормально, среднее " + a + ", ст. откл. " + b;
    case design::DistributionKind::Triangular:
        return "треугольно " + a + " … " + b + " … " + calc::ShortestText(d.c) + " (от, мода, до)";
    }
    // Reached only by a kind outside the enumeration; the switch has no default, so a compiler can
    // warn when a new kind is not handled.
    return {};
}

}  // namespace

// The Monte Carlo's picture, as esp-batch --plot and the report draw it, in
// Russian: scaled to the widget at its own proportions, its texts kept
// readable on the screen.
class UncertaintyView : public QWidget {
public:
    explicit UncertaintyView(QWidget* parent) : QWidget(parent) { setMinimumSize(520, 260); }
    // An empty picture blanks the view to plain white, as Start does so that an old result is not
    // seen beside a new run.
    void Show(std::optional<exports::UncertaintyPicture> picture) {
        picture_ = std::move(picture);
        update();
    }
    const std::optional<exports::UncertaintyPicture>& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!picture_) return;
        // The smaller ratio fits the whole picture in, and the rest of the widget stays white on
        // both sides. The font is given in the picture's own units, hence the division by the
        // scale: at 0.5 it is 12 / 0.5 = 24, at 0.4 it would be 30 and is held to 26. The clamp
        // needs exports::kUncertaintyFont to be no more than 26, and the widget's minimum size
        // keeps the scale above zero.
        const double scale =
            std::min(width() / double(exports::kUncertaintyWidth), height() / double(exports::kUncertaintyHeight));
        const QSizeF size(exports::kUncertaintyWidth * scale, exports::kUncertaintyHeight * scale);
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        // About 12 pixels on the screen, never below the picture's own size.
        const int font = std::clamp(static_cast<int>(std::lround(12 / scale)), exports::kUncertaintyFont, 26);
        p.setRenderHint(QPainter::Antialiasing);
        exports::PaintUncertainty(p, target, *picture_, font);
    }

private:
    std::optional<exports::UncertaintyPicture> picture_;
};

UncertaintyDialog::UncertaintyDialog(std::function<calc::InputTexts()> texts,
                                     std::function<std::optional<design::FitDraw>()> fit, QWidget* parent)
    : QDialog(parent), texts_(std::move(texts)), fit_(std::move(fit)) {
    setWindowTitle(Utf8("Неопределенность: выполнение предела"));
    auto* inputs = new QGroupBox(Utf8("Входы с неопределенностью"), this);
    auto* grid = new QGridLayout(inputs);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        const int line = static_cast<int>(i) * 2;
        auto* caption = new QLabel(Utf8(NameOf(design::kVaryNames[i])), inputs);
        grid->addWidget(caption, line, 0);
        r.kind = new QComboBox(inputs);
        for (const char* k : kKinds) r.kind->addItem(Utf8(k));
        grid->addWidget(r.kind, line, 1);
        controls::Name(r.kind, Utf8(NameOf(design::kVaryNames[i]) + ": распределение"));
        caption->setBuddy(r.kind);
        for (std::size_t k = 0; k < 3; ++k) {
            r.numbers[k] = new QLineEdit(inputs);
            r.numbers[k]->setMaximumWidth(90);
            grid->addWidget(r.numbers[k], line, 2 + static_cast<int>(k));
            connect(r.numbers[k], &QLineEdit::textChanged, this, [this] { Validate(); });
        }
        NameNumbers(r.numbers, design::kVaryNames[i], 0);
        r.problem = new QLabel(inputs);
        r.problem->setStyleSheet(QStringLiteral("color: #b00000;"));
        r.problem->hide();
        grid->addWidget(r.problem, line + 1, 1, 1, 4);
        // Connected after the items are added and the number fields made. The first addItem moves
        // the index from -1 to 0, and a connection made earlier would call KindChosen, which needs
        // those fields and, through Validate, controls created further down.
        connect(r.kind, &QComboBox::currentIndexChanged, this, [this, i] { KindChosen(i); });
    }
    VaryFit = new QCheckBox(Utf8("Погрешность подбора дисперсного состава (медиана и sigma вместе)"), this);
    Converge = new QCheckBox(Utf8("Подобрать dmax, шаг и точность (сходимость)"), this);
    controls::Name(Converge, Utf8("Подобрать dmax, шаг и точность (сходимость)"),
                   Utf8("граница погрешности ") + Utf8(calc::ShortestText(design::kDefaultConvergeTolerance)) +
                       Utf8(" доли проскока, как в окне «Подбор dmax, шага и погрешности»"));
    Inlet = new QLineEdit(this);
    Limit = new QLineEdit(this);
    Samples = new QSpinBox(this);
    // These two ranges keep the counts positive and the seed non-negative, so Setup casts them to
    // unsigned without a check, and the sample count also fits the progress bar's int. The seed's
    // upper end is the largest value a QSpinBox can hold.
    Samples->setRange(1, 1000000);
    Samples->setValue(1000);
    Seed = new QSpinBox(this);
    Seed->setRange(0, 2147483647);
    Seed->setValue(1);
    LoadingProblem = new QLabel(this);
    LoadingProblem->setStyleSheet(QStringLiteral("color: #b00000;"));
    LoadingProblem->hide();
    auto* form = new QFormLayout;
    form->addRow(Utf8("Входная запыленность, г/м³:"), Inlet);
    form->addRow(Utf8("Предел выбросов, мг/м³:"), Limit);
    form->addRow(QString(), LoadingProblem);
    form->addRow(Utf8("Выборок:"), Samples);
    form->addRow(Utf8("Начальное число (seed):"), Seed);
    controls::NameFields(form);

    RunButton = new QPushButton(Utf8("Рассчитать"), this);
    CancelButton = new QPushButton(Utf8("Прервать"), this);
    CloseButton = new QPushButton(Utf8("Закрыть"), this);
    Progress = new QProgressBar(this);
    Status = new QLabel(this);
    Status->setWordWrap(true);
    ResultText = new QPlainTextEdit(this);
    ResultText->setReadOnly(true);
    // Tab moves on to the next control instead of being taken by the text box.
    ResultText->setTabChangesFocus(true);
    Picture = new UncertaintyView(this);
    controls::Name(Progress, Utf8("Ход расчета выборок"));
    controls::Name(ResultText, Utf8("Результат"));
    controls::Name(Picture, Utf8("Рисунок результата"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RunButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(Progress, 1);
    buttons->addWidget(CloseButton);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(inputs);
    whole->addWidget(VaryFit);
    whole->addWidget(Converge);
    whole->addLayout(form);
    whole->addLayout(buttons);
    whole->addWidget(Status);
    whole->addWidget(ResultText, 1);
    whole->addWidget(Picture, 1);
    resize(760, 900);

    // The sample count, the seed and the convergence box need no such connection: no value of
    // theirs can make the setup invalid, and they are read when a run starts.
    connect(Inlet, &QLineEdit::textChanged, this, [this] { Validate(); });
    connect(Limit, &QLineEdit::textChanged, this, [this] { Validate(); });
    connect(VaryFit, &QCheckBox::toggled, this, [this] { Validate(); });
    connect(RunButton, &QPushButton::clicked, this, [this] { Start(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { Stop(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });
    RunButton->setDefault(true);
    // No input varies at first: its numbers wait for a distribution.
    for (Row& r : rows)
        for (QLineEdit* n : r.numbers) n->setEnabled(false);
    // Comes last because entering Idle validates, and that touches the rows, the fields, the
    // labels and the run button, which must all exist by then.
    SetState(State::Idle);
}

// The thread's function captures this and reads members through it, so it has to end before they
// are destroyed. Calls it has already queued to the dialog are discarded by Qt along with the
// dialog.
UncertaintyDialog::~UncertaintyDialog() { worker_.Join(); }

// Replaces the row's numbers with starting values around the input's present value, whatever was
// typed there before. For a centre of 2, uniform gets 1.8 and 2.2, normal gets 2 and 0.1,
// triangular gets 1.8, 2 and 2.2.
void UncertaintyDialog::KindChosen(std::size_t i) {
    Row& r = rows[i];
    const int kind = r.kind->currentIndex();
    // The window's text is the centre a new distribution starts from.
    const calc::InputTexts texts = texts_ ? texts_() : calc::InputTexts{};
    const std::optional<calc::Input> box = design::VaryBox(design::kVaryNames[i]);
    const std::string centreText =
        box ? std::string(calc::TrimBlanks(calc::Text(texts, *box))) : Inlet->text().toStdString();
    // An empty or unreadable centre leaves the fields enabled but blank, to be filled by hand.
    const std::optional<double> centre = design::ReadPositive(centreText);
    const auto text = [](double v) { return Utf8(design::StatisticText(v)); };
    // Indexed by the combo box index, so the first row stands for an input that does not vary.
    const QString values[4][3] = {
        {},
        {centre ? text(*centre * 0.9) : QString(), centre ? text(*centre * 1.1) : QString(), {}},
        {centre ? text(*centre) : QString(), centre ? text(*centre * 0.05) : QString(), {}},
        {centre ? text(*centre * 0.9) : QString(), centre ? text(*centre) : QString(),
         centre ? text(*centre * 1.1) : QString()},
    };
    for (std::size_t k = 0; k < 3; ++k) {
        // The test of kind comes first so that neither the cast nor the table below is reached
        // with a kind of 0 or -1. Fields beyond the kind's count are disabled and cleared.
        const bool used = kind > 0 && k < design::NumberCount(static_cast<design::DistributionKind>(kind - 1));
        r.numbers[k]->setEnabled(used);
        r.numbers[k]->setText(used ? values[kind][k] : QString());
    }
    NameNumbers(r.numbers, design::kVaryNames[i], kind);
    // Each setText that changes a field has already validated a half-filled row; this last call
    // judges the finished one, and also covers a change of kind that alters no text.
    Validate();
}

// Joins the form and the numbers as typed, for example "normal:2:0.1", and leaves judging them to
// design::ParseDistribution. None means the input does not vary, which is different from a text
// that does not parse.
std::optional<std::string> UncertaintyDialog::RowText(std::size_t i) const {
    const Row& r = rows[i];
    const int kind = r.kind->currentIndex();
    if (kind <= 0) return std::nullopt;
    std::string text = kForms[kind];
    const std::size_t count = design::NumberCount(static_cast<design::DistributionKind>(kind - 1));
    for (std::size_t k = 0; k < count; ++k) text += ":" + r.numbers[k]->text().toStdString();
    return text;
}

// Rows that do not parse are left out without a word. A caller that must know of them compares
// counts, as Setup does; Validate shows their problem beside the row.
std::vector<design::VaryInput> UncertaintyDialog::Varied() const {
    std::vector<design::VaryInput> vary;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (const std::optional<std::string> text = RowText(i))
            if (const auto parsed = design::ParseDistribution(*text))
                vary.push_back({std::string(design::kVaryNames[i]), *parsed});
    return vary;
}

std::optional<UncertaintyDialog::Held> UncertaintyDialog::HeldForReport() const {
    // Start clears both, so there is nothing to report during a run, nor after one that was
    // stopped or failed.
    if (!summary_ || !setup_) return std::nullopt;
    return Held{*setup_, *summary_, converged_};
}

// The strict reading of the dialog: a setup comes back only when every chosen distribution and
// every filled field reads and design::CheckSetup finds no problem. With three rows given a
// distribution and two that parse, the counts 3 and 2 differ and the result is none.
std::optional<design::UncertaintySetup> UncertaintyDialog::Setup() const {
    design::UncertaintySetup setup;
    setup.base = texts_ ? texts_() : calc::InputTexts{};
    setup.model = ModelFrom(model_);
    setup.vary = Varied();
    // Every row given a distribution reads as one.
    bool ok = static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const Row& r) {
                  return r.kind->currentIndex() > 0;
              })) == setup.vary.size();
    if (VaryFit->isChecked() && fit_) setup.fit = fit_();
    const std::string inlet = Inlet->text().toStdString(), limit = Limit->text().toStdString();
    // An empty field means no loading was given, which is allowed here; a text that does not read
    // makes the whole setup none. The limit below follows the same rule.
    if (!inlet.empty()) {
        setup.inlet = design::ReadInlet(inlet);
        ok = ok && setup.inlet.has_value();
    }
    if (!limit.empty()) {
        setup.limit = design::ReadPositive(limit);
        ok = ok && setup.limit.has_value();
    }
    if (!ok || design::CheckSetup(setup)) return std::nullopt;
    setup.seed = static_cast<std::uint64_t>(Seed->value());
    // The samples run from first up to but not including last, so 1000 in the box gives a count of
    // last - first = 1000.
    setup.first = 0;
    setup.last = static_cast<std::uint64_t>(Samples->value());
    return setup;
}

void UncertaintyDialog::Validate() {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        QString problem;
        if (const std::optional<std::string> text = RowText(i)) {
            const auto parsed = design::ParseDistribution(*text);
            if (!parsed) problem = Utf8(words::Russian(parsed.problem()));
        }
        r.problem->setText(problem);
        r.problem->setVisible(!problem.isEmpty());
    }
    const std::string inlet = Inlet->text().toStdString(), limit = Limit->text().toStdString();
    QString loading;
    if (!inlet.empty() && !design::ReadInlet(inlet)) {
        // One label serves both fields and the setup as a whole, so the checks run in order and
        // the first problem found is shown.
        loading = Utf8("Запыленность: число больше 0 и не больше 1e6 с точкой.");
    } else if (!limit.empty() && !design::ReadPositive(limit)) {
        loading = Utf8("Предел: число больше 0 с точкой.");
    } else {
        // This setup carries no window texts and no model, just the parts typed here. A row that
        // does not parse is absent from it and is reported by its own label above.
        design::UncertaintySetup setup;
        setup.vary = Varied();
        if (VaryFit->isChecked() && fit_) setup.fit = fit_();
        if (!inlet.empty()) setup.inlet = design::ReadInlet(inlet);
        if (!limit.empty()) setup.limit = design::ReadPositive(limit);
        if (const std::optional<design::UncertaintyProblem> problem = ShownProblem(setup))
            loading = Utf8(words::Russian(*problem));
    }
    LoadingProblem->setText(loading);
    LoadingProblem->setVisible(!loading.isEmpty());
    // The fit is asked for afresh on each validation, so the box follows whether a draw is
    // available at that moment.
    VaryFit->setEnabled(fit_ && fit_().has_value());
    // Number fields can still be edited during a run and lead here too; without the test of the
    // state such an edit would enable the run button while the thread works.
    if (state_ == State::Idle) RunButton->setEnabled(Setup().has_value());
}

void UncertaintyDialog::SetState(State state) {
    // Set before anything else, since Validate reads it to decide on the run button.
    state_ = state;
    const bool idle = state == State::Idle;
    // Off once stopping, so a stop is requested once per run.
    CancelButton->setEnabled(state == State::Running);
    for (Row& r : rows) r.kind->setEnabled(idle);
    Inlet->setEnabled(idle);
    Limit->setEnabled(idle);
    Samples->setEnabled(idle);
    Seed->setEnabled(idle);
    Converge->setEnabled(idle);
    if (idle)
        Validate();
    else
        RunButton->setEnabled(false);
}

void UncertaintyDialog::Start() {
    if (state_ != State::Idle) return;
    // Read again here, because the window's texts may have changed since the last validation
    // without this dialog being told.
    std::optional<design::UncertaintySetup> setup = Setup();
    if (!setup) return;
    // The old result goes before the run begins, so a run that is stopped or fails leaves none
    // behind that could be mistaken for its own.
    summary_.reset();
    ResultText->clear();
    Picture->Show(std::nullopt);
    setup_.reset();
    converged_.reset();
    Progress->setRange(0, static_cast<int>(setup->last));
    Progress->setValue(0);
    SetState(State::Running);
    const bool converge = Converge->isChecked();
    Status->setText(Utf8(converge ? "Подбор настроек при номинальных входах…" : "Расчет выборок…"));
    // The run button held the focus and has just been disabled; Finish gives the focus back.
    CancelButton->setFocus();
    // The setup and the convergence choice are captured by value, so edits made during the run do
    // not reach it.
    worker_.Start([this, setup = *setup, converge](std::stop_token stop) {
        const auto post = [this](auto&& shown) {
            // Runs the callable in the dialog's thread, as widgets may be touched only there, and
            // does not wait for it.
            QMetaObject::invokeMethod(this, std::forward<decltype(shown)>(shown), Qt::QueuedConnection);
        };
        const auto samplesDone = [this, post](std::uint64_t done) {
            // Posting each sample would flood the event queue. For 1000 samples the last update is
            // at 992, and Finish sets the bar to the final count.
            if (done % 16 != 0) return;
            post([this, done] { Progress->setValue(static_cast<int>(done)); });
        };
        calc::Workers pool(calc::ThreadsFor(setup.jobs));
        Outcome outcome;
        design::UncertaintySetup ran = setup;
        design::SampleTally tally;
        bool sampled = false;
        if (converge) {
            design::MonteCarloProgress told;
            // The sample number counts from 0 and is shown from 1; without one the trial is at the
            // nominal inputs. The state is tested when the queued call runs, not when it is
            // posted, so a late message cannot overwrite the notice that the run is being stopped.
            told.converging = [this, post](std::optional<std::uint64_t> sample, int run,
                                           const design::ConvergeSettings& at) {
                const std::string where =
                    sample ? "на выборке " + std::to_string(*sample + 1) : std::string("при номинальных входах");
                const QString text = Utf8("Подбор настроек " + where + ": расчет " + std::to_string(run) + ", dmax " +
                                          at.maxDiameter + ", шаг " + at.step + ", погрешность " + at.tolerance);
                post([this, text] {
                    if (state_ == State::Running) Status->setText(text);
                });
            };
            told.samples = [this, post, samplesDone](std::uint64_t done) {
                // The first sample done marks the end of converging at the nominal inputs, so the
                // status changes over once.
                if (done == 1)
                    post([this] {
                        if (state_ == State::Running) Status->setText(Utf8("Расчет выборок…"));
                    });
                samplesDone(done);
            };
            auto converged = design::RunConverged(setup, design::kDefaultConvergeTolerance, pool, told, stop);
            if (converged) {
                // The summary below must be made with the setup that belongs to this tally, not
                // with the one asked for. Finish still receives the one asked for.
                ran = std::move(converged->setup);
                tally = std::move(converged->tally);
                outcome.converged = converged->converged;
                sampled = true;
            } else {
                outcome.problem = words::Russian(converged.problem());
            }
        } else {
            design::RunSamples(
                setup, [&](design::Sample&& s) { tally.Add(s); }, samplesDone, stop);
            // A stopped run tallies fewer samples than asked, say 400 of 1000, and a partial tally
            // gets no summary.
            sampled = tally.count == setup.last - setup.first;
        }
        if (sampled && !stop.stop_requested()) outcome.summary = design::Summarize(ran, std::move(tally), pool);
        // Posted as the thread's last act. The lambda is mutable because the outcome is moved out
        // of it when it runs.
        post([this, outcome = std::move(outcome), setup]() mutable { Finish(std::move(outcome), setup); });
    });
}

// Only asks the thread to stop. The dialog stays in Stopping until Finish arrives, and no new run
// can start before that.
void UncertaintyDialog::Stop() {
    if (state_ != State::Running) return;
    worker_.RequestStop();
    SetState(State::Stopping);
    Status->setText(Utf8("Расчет прерывается…"));
}

void UncertaintyDialog::reject() {
    // Closing only hides the dialog and does not wait for the thread; Finish still arrives later
    // and returns the state to Idle.
    Stop();
    QDialog::reject();
}

void UncertaintyDialog::Finish(Outcome outcome, design::UncertaintySetup setup) {
    // The thread has posted its last call, so the wait is short, and the worker is free again
    // before Idle allows another start.
    worker_.Join();
    // Read before the state is reset. A stop can come too late to prevent a summary, and the state
    // then still makes it count as stopped; with neither a summary nor a problem the run was cut
    // short as well.
    const bool stopped = state_ == State::Stopping || (!outcome.summary && outcome.problem.empty());
    SetState(State::Idle);
    RunButton->setFocus();
    if (stopped) {
        Status->setText(Utf8("Расчет прерван."));
        return;
    }
    if (!outcome.summary) {
        Status->setText(Utf8(outcome.problem));
        return;
    }
    summary_ = std::move(outcome.summary);
    setup_ = std::move(setup);
    converged_ = outcome.converged;
    Progress->setValue(static_cast<int>(summary_->count));
    std::string t;
    for (const auto& [label, value] : SummaryRows(*setup_, *summary_, converged_))
        t += label + (value.empty() ? ":" : ": " + value) + "\n";
    ResultText->setPlainText(Utf8(t));
    Picture->Show(exports::PictureOf(*setup_, *summary_, RussianPictureWords()));
    Status->setText(Utf8("Готово."));
}

exports::UncertaintyWords RussianPictureWords() {
    exports::UncertaintyWords w;
    w.outlet = Utf8("Выброс, мг/м³");
    w.total = Utf8("Общая эффективность");
    w.count = Utf8("Выборок");
    w.nominal = Utf8("номинал");
    w.limit = Utf8("предел");
    w.barsTitle = Utf8(", каждый вход один на 5-м и 95-м процентиле");
    w.meets = [](const QString& probability, const QString& low, const QString& high) {
        // The three-argument arg replaces all the places in one pass, so a percent sign inside an
        // inserted text is not taken for a place.
        return Utf8("Предел выполняется с вероятностью %1 (95 % интервал %2 … %3)").arg(probability, low, high);
    };
    w.input = [](std::string_view name) { return Utf8(Name(name)); };
    return w;
}

// Builds the rows as label and value, in the order shown; rows on the outlet appear only with a
// loading, and the row on the limit only with a limit.
std::vector<std::pair<std::string, std::string>> SummaryRows(const design::UncertaintySetup& setup,
                                                             const design::UncertaintySummary& s,
                                                             const std::optional<design::ConvergedSamples>& converged) {
    std::vector<std::pair<std::string, std::string>> rows;
    // Unfinished samples are part of the count: 1000 with 3 unfinished reads as 997 finished.
    std::string samples = std::to_string(s.count) + ", seed " + std::to_string(setup.seed) + ", завершено " +
                          std::to_string(s.count - s.tally.unfinished);
    if (s.tally.unfinished)
        samples += ", не завершено " + std::to_string(s.tally.unfinished) + " (ошибка или сообщение вместо таблицы)";
    rows.emplace_back("Выборок", samples);
    std::string varied;
    for (const design::VaryInput& v : setup.vary)
        varied += (varied.empty() ? "" : "; ") + Name(v.name) + " " + DistributionWords(v.distribution);
    if (setup.fit) varied += std::string(varied.empty() ? "" : "; ") + "медиана и sigma по подбору";
    rows.emplace_back("Варьируются", varied);
    rows.emplace_back("Общая эффективность при номинальных входах",
                      s.nominalTotal ? Stat(*s.nominalTotal) : std::string("расчет не завершен"));
    // A spread is absent when no sample finished, and the row then says so instead of being
    // dropped.
    const auto spread = [&](const char* what, const std::optional<design::Spread>& sp) {
        rows.emplace_back(what, sp ? "среднее " + Stat(sp->mean) + ", ст. откл. " + Stat(sp->sd) + ", 5-й процентиль " +
                                         Stat(sp->p5) + ", медиана " + Stat(sp->p50) + ", 95-й процентиль " +
                                         Stat(sp->p95)
                                   : std::string("нет завершенных выборок"));
    };
    spread("Общая эффективность", s.total);
    if (converged) rows.emplace_back("Настройки по сходимости", words::RussianConvergedSamples(*converged));
    if (setup.inlet) {
        if (s.nominalOutlet) rows.emplace_back("Выброс при номинальных входах, мг/м³", Stat(*s.nominalOutlet));
        spread("Выброс, мг/м³", s.outlet);
    }
    if (setup.limit)
        rows.emplace_back("Выполнение предела " + calc::ShortestText(*setup.limit) + " мг/м³",
                          "вероятность " + Stat(s.probability) + ", 95 % интервал " + Stat(s.interval.low) + " … " +
                              Stat(s.interval.high) + " (Вильсон)");
    rows.emplace_back(
        "Чувствительность общей эффективности (каждый вход один на 5-м и 95-м процентиле), по убыванию размаха", "");
    // Taken in the order of the summary; nothing is sorted here, so the falling order the heading
    // promises must come with it.
    for (const design::Swing& sw : s.swings) {
        const auto total = [](const design::TrialResult& r) {
            return r.status == design::Status::Completed ? Stat(r.etaTotal) : std::string("не завершен");
        };
        std::string values;
        // A swing may cover several names moved together, each with its low and high text at the
        // same index, as in "3 … 4, 1.8 … 2.2" for two.
        for (std::size_t k = 0; k < sw.names.size(); ++k)
            values += (k ? ", " : "") + sw.low.texts[k] + " … " + sw.high.texts[k];
        rows.emplace_back("  " + Name(sw.name) + " " + values,
                          total(sw.low.trial) + " … " + total(sw.high.trial) + ", размах " + Stat(sw.swing));
    }
    return rows;
}

}  // namespace designwindow
