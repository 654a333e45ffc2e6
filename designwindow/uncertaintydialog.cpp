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
#include "design/emission.h"
#include "words/russian.h"

namespace designwindow {

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

const char* const kKinds[] = {"не варьировать", "равномерное: от, до", "нормальное: среднее, ст. откл.",
                              "треугольное: от, мода, до"};
const char* const kForms[] = {"", "uniform", "normal", "triangular"};

std::string NameOf(std::string_view vary) {
    if (const std::optional<calc::Input> box = design::VaryBox(vary)) return words::Caption(*box);
    return "Входная запыленность, г/м³";
}

std::string Stat(double v) { return design::StatisticText(v); }

}  // namespace

// The histogram of the samples' outlet (or total) with the nominal value
// and the limit marked, and the sensitivity of the total as bars.
class UncertaintyPicture : public QWidget {
public:
    explicit UncertaintyPicture(QWidget* parent) : QWidget(parent) { setMinimumSize(520, 200); }
    void Show(std::optional<design::UncertaintySummary> summary, std::optional<double> limit, bool outlet) {
        summary_ = std::move(summary);
        limit_ = limit;
        outlet_ = outlet;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!summary_) return;
        const std::vector<double>& values = outlet_ ? summary_->tally.outlets : summary_->tally.totals;
        if (values.empty()) return;
        const QRect hist(40, 10, width() / 2 - 60, height() - 60);
        const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
        double a = *lo, b = *hi;
        const std::optional<double> nominal = outlet_ ? summary_->nominalOutlet : summary_->nominalTotal;
        if (limit_ && outlet_) a = std::min(a, *limit_), b = std::max(b, *limit_);
        if (nominal) a = std::min(a, *nominal), b = std::max(b, *nominal);
        if (!(b > a)) b = a + 1;
        constexpr int kBins = 24;
        std::array<int, kBins> counts{};
        for (double v : values)
            ++counts[static_cast<std::size_t>(
                std::clamp<int>(static_cast<int>((v - a) / (b - a) * kBins), 0, kBins - 1))];
        const int most = *std::max_element(counts.begin(), counts.end());
        p.setPen(Qt::black);
        p.drawRect(hist);
        for (int i = 0; i < kBins; ++i) {
            const int h = most ? counts[static_cast<std::size_t>(i)] * hist.height() / most : 0;
            const int x0 = hist.left() + i * hist.width() / kBins, x1 = hist.left() + (i + 1) * hist.width() / kBins;
            p.fillRect(QRect(x0, hist.bottom() - h, x1 - x0 - 1, h), QColor(90, 130, 200));
        }
        const auto xOf = [&](double v) { return hist.left() + static_cast<int>((v - a) / (b - a) * hist.width()); };
        if (limit_ && outlet_) {
            p.setPen(QPen(Qt::red, 2));
            p.drawLine(xOf(*limit_), hist.top(), xOf(*limit_), hist.bottom());
        }
        if (nominal) {
            p.setPen(QPen(Qt::darkGreen, 2, Qt::DashLine));
            p.drawLine(xOf(*nominal), hist.top(), xOf(*nominal), hist.bottom());
        }
        p.setPen(Qt::black);
        p.drawText(hist.left(), hist.bottom() + 15, Utf8(Stat(a)));
        p.drawText(QRect(hist.left(), hist.bottom() + 3, hist.width(), 15), Qt::AlignRight, Utf8(Stat(b)));
        p.drawText(QRect(hist.left() - 30, hist.bottom() + 18, hist.width() + 40, 34),
                   Qt::AlignHCenter | Qt::TextWordWrap,
                   outlet_ ? QStringLiteral("Выброс, мг/м³; выборок в столбце; красная — предел, зеленая — номинал")
                           : QStringLiteral("Общая эффективность; выборок в столбце; зеленая — номинал"));
        p.drawText(2, hist.top() + 10, QString::number(most));
        p.drawText(2, hist.bottom(), QStringLiteral("0"));
        // The sensitivity: each input's total at its 5th and 95th percentile.
        const QRect bars(width() / 2 + 10, 10, width() / 2 - 20, height() - 60);
        const std::vector<design::Swing>& swings = summary_->swings;
        if (swings.empty() || !summary_->nominalTotal) return;
        double lowest = *summary_->nominalTotal, highest = lowest;
        for (const design::Swing& s : swings)
            for (const design::TrialResult* t : {&s.low.trial, &s.high.trial})
                if (t->status == design::Status::Completed)
                    lowest = std::min(lowest, t->etaTotal), highest = std::max(highest, t->etaTotal);
        if (!(highest > lowest)) highest = lowest + 1e-9;
        const double pad = (highest - lowest) * 0.15;
        lowest -= pad;
        highest += pad;
        const int rowHeight = std::max(12, bars.height() / static_cast<int>(swings.size()));
        const auto bx = [&](double v) {
            return bars.left() + 110 + static_cast<int>((v - lowest) / (highest - lowest) * (bars.width() - 180));
        };
        for (std::size_t i = 0; i < swings.size(); ++i) {
            const design::Swing& s = swings[i];
            const int y = bars.top() + static_cast<int>(i) * rowHeight;
            const std::optional<calc::Input> box = design::VaryBox(s.name);
            p.drawText(QRect(bars.left(), y, 108, rowHeight), Qt::AlignVCenter,
                       Utf8(box               ? words::Symbol(*box)
                            : s.name == "fit" ? "подбор"
                                              : "запыленность"));
            if (s.low.trial.status != design::Status::Completed || s.high.trial.status != design::Status::Completed)
                continue;
            const int x0 = bx(std::min(s.low.trial.etaTotal, s.high.trial.etaTotal));
            const int x1 = bx(std::max(s.low.trial.etaTotal, s.high.trial.etaTotal));
            const int barHeight = std::min(rowHeight - 4, 28);
            p.fillRect(QRect(x0, y + 2, std::max(1, x1 - x0), barHeight), QColor(220, 140, 60));
            p.drawText(QRect(x0 - 80, y + 2 + barHeight, 78, 15), Qt::AlignRight,
                       Utf8(Stat(std::min(s.low.trial.etaTotal, s.high.trial.etaTotal))));
            p.drawText(QRect(x1 + 2, y + 2 + barHeight, 80, 15), Qt::AlignLeft,
                       Utf8(Stat(std::max(s.low.trial.etaTotal, s.high.trial.etaTotal))));
        }
        p.setPen(QPen(Qt::darkGreen, 1, Qt::DashLine));
        p.drawLine(bx(*summary_->nominalTotal), bars.top(), bx(*summary_->nominalTotal), bars.bottom());
        p.setPen(Qt::black);
        p.drawText(QRect(bars.left(), bars.bottom() + 18, bars.width(), 34), Qt::AlignHCenter | Qt::TextWordWrap,
                   QStringLiteral("Общая эффективность при 5-м и 95-м процентиле каждого входа; зеленая — номинал"));
    }

private:
    std::optional<design::UncertaintySummary> summary_;
    std::optional<double> limit_;
    bool outlet_ = false;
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
        grid->addWidget(new QLabel(Utf8(NameOf(design::kVaryNames[i])), inputs), line, 0);
        r.kind = new QComboBox(inputs);
        for (const char* k : kKinds) r.kind->addItem(Utf8(k));
        grid->addWidget(r.kind, line, 1);
        for (std::size_t k = 0; k < 3; ++k) {
            r.numbers[k] = new QLineEdit(inputs);
            r.numbers[k]->setMaximumWidth(90);
            grid->addWidget(r.numbers[k], line, 2 + static_cast<int>(k));
            connect(r.numbers[k], &QLineEdit::textChanged, this, [this] { Validate(); });
        }
        r.problem = new QLabel(inputs);
        r.problem->setStyleSheet(QStringLiteral("color: #b00000;"));
        r.problem->hide();
        grid->addWidget(r.problem, line + 1, 1, 1, 4);
        connect(r.kind, &QComboBox::currentIndexChanged, this, [this, i] { KindChosen(i); });
    }
    VaryFit = new QCheckBox(Utf8("Погрешность подбора дисперсного состава (медиана и sigma вместе)"), this);
    Inlet = new QLineEdit(this);
    Limit = new QLineEdit(this);
    Samples = new QSpinBox(this);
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

    RunButton = new QPushButton(Utf8("Рассчитать"), this);
    CancelButton = new QPushButton(Utf8("Прервать"), this);
    CloseButton = new QPushButton(Utf8("Закрыть"), this);
    Progress = new QProgressBar(this);
    Status = new QLabel(this);
    Status->setWordWrap(true);
    Report = new QPlainTextEdit(this);
    Report->setReadOnly(true);
    Report->setTabChangesFocus(true);
    Picture = new UncertaintyPicture(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RunButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(Progress, 1);
    buttons->addWidget(CloseButton);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(inputs);
    whole->addWidget(VaryFit);
    whole->addLayout(form);
    whole->addLayout(buttons);
    whole->addWidget(Status);
    whole->addWidget(Report, 1);
    whole->addWidget(Picture, 1);
    resize(760, 900);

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
    SetState(State::Idle);
}

UncertaintyDialog::~UncertaintyDialog() { worker_.Join(); }

void UncertaintyDialog::KindChosen(std::size_t i) {
    Row& r = rows[i];
    const int kind = r.kind->currentIndex();
    // The window's text is the centre a new distribution starts from.
    const calc::InputTexts texts = texts_ ? texts_() : calc::InputTexts{};
    const std::optional<calc::Input> box = design::VaryBox(design::kVaryNames[i]);
    const std::string centreText =
        box ? std::string(calc::TrimBlanks(calc::Text(texts, *box))) : Inlet->text().toStdString();
    const std::optional<double> centre = design::ReadPositive(centreText);
    const auto text = [](double v) { return Utf8(design::StatisticText(v)); };
    const QString values[4][3] = {
        {},
        {centre ? text(*centre * 0.9) : QString(), centre ? text(*centre * 1.1) : QString(), {}},
        {centre ? text(*centre) : QString(), centre ? text(*centre * 0.05) : QString(), {}},
        {centre ? text(*centre * 0.9) : QString(), centre ? text(*centre) : QString(),
         centre ? text(*centre * 1.1) : QString()},
    };
    for (std::size_t k = 0; k < 3; ++k) {
        const bool used = kind > 0 && k < design::NumberCount(static_cast<design::DistributionKind>(kind - 1));
        r.numbers[k]->setEnabled(used);
        r.numbers[k]->setText(used ? values[kind][k] : QString());
    }
    Validate();
}

std::optional<design::UncertaintySetup> UncertaintyDialog::Setup() const {
    design::UncertaintySetup setup;
    setup.base = texts_ ? texts_() : calc::InputTexts{};
    bool ok = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int kind = r.kind->currentIndex();
        if (kind <= 0) continue;
        std::string text = kForms[kind];
        const std::size_t count = design::NumberCount(static_cast<design::DistributionKind>(kind - 1));
        for (std::size_t k = 0; k < count; ++k) text += ":" + r.numbers[k]->text().toStdString();
        const auto parsed = design::ParseDistribution(text);
        if (!parsed) {
            ok = false;
            continue;
        }
        setup.vary.push_back({std::string(design::kVaryNames[i]), *parsed});
    }
    if (VaryFit->isChecked() && fit_) setup.fit = fit_();
    const std::string inlet = Inlet->text().toStdString(), limit = Limit->text().toStdString();
    if (!inlet.empty()) {
        setup.inlet = design::ReadInlet(inlet);
        ok = ok && setup.inlet.has_value();
    }
    if (!limit.empty()) {
        setup.limit = design::ReadPositive(limit);
        ok = ok && setup.limit && setup.inlet && !design::CheckLimit(*setup.inlet, *setup.limit);
    }
    const bool varyInlet =
        std::any_of(setup.vary.begin(), setup.vary.end(), [](const design::VaryInput& v) { return v.name == "inlet"; });
    ok = ok && (!varyInlet || setup.inlet) && (!setup.vary.empty() || setup.fit);
    if (!ok) return std::nullopt;
    setup.seed = static_cast<std::uint64_t>(Seed->value());
    setup.first = 0;
    setup.last = static_cast<std::uint64_t>(Samples->value());
    return setup;
}

void UncertaintyDialog::Validate() {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        const int kind = r.kind->currentIndex();
        QString problem;
        if (kind > 0) {
            std::string text = kForms[kind];
            const std::size_t count = design::NumberCount(static_cast<design::DistributionKind>(kind - 1));
            for (std::size_t k = 0; k < count; ++k) text += ":" + r.numbers[k]->text().toStdString();
            const auto parsed = design::ParseDistribution(text);
            if (!parsed) problem = Utf8(words::Russian(parsed.problem()));
        }
        r.problem->setText(problem);
        r.problem->setVisible(!problem.isEmpty());
    }
    const std::string inlet = Inlet->text().toStdString(), limit = Limit->text().toStdString();
    QString loading;
    if (!inlet.empty() && !design::ReadInlet(inlet))
        loading = Utf8("Запыленность: число больше 0 и не больше 1e6 с точкой.");
    else if (!limit.empty() && !design::ReadPositive(limit))
        loading = Utf8("Предел: число больше 0 с точкой.");
    else if (!limit.empty() && inlet.empty())
        loading = Utf8("Для предела нужна входная запыленность.");
    else if (!limit.empty() && design::CheckLimit(*design::ReadInlet(inlet), *design::ReadPositive(limit)))
        loading = Utf8("Предел не ниже выброса без очистки (1000 × запыленность): проверять нечего.");
    LoadingProblem->setText(loading);
    LoadingProblem->setVisible(!loading.isEmpty());
    VaryFit->setEnabled(fit_ && fit_().has_value());
    if (state_ == State::Idle) RunButton->setEnabled(Setup().has_value());
}

void UncertaintyDialog::SetState(State state) {
    state_ = state;
    const bool idle = state == State::Idle;
    CancelButton->setEnabled(state == State::Running);
    for (Row& r : rows) r.kind->setEnabled(idle);
    Inlet->setEnabled(idle);
    Limit->setEnabled(idle);
    Samples->setEnabled(idle);
    Seed->setEnabled(idle);
    if (idle)
        Validate();
    else
        RunButton->setEnabled(false);
}

void UncertaintyDialog::Start() {
    if (state_ != State::Idle) return;
    std::optional<design::UncertaintySetup> setup = Setup();
    if (!setup) return;
    summary_.reset();
    Report->clear();
    Picture->Show(std::nullopt, std::nullopt, false);
    Progress->setRange(0, static_cast<int>(setup->last));
    Progress->setValue(0);
    SetState(State::Running);
    Status->setText(Utf8("Расчет выборок…"));
    CancelButton->setFocus();
    worker_.Start([this, setup = *setup](std::stop_token stop) {
        design::SampleTally tally;
        design::RunSamples(
            setup, [&](design::Sample&& s) { tally.Add(s); },
            [this](std::uint64_t done) {
                if (done % 16 != 0) return;
                QMetaObject::invokeMethod(
                    this, [this, done] { Progress->setValue(static_cast<int>(done)); }, Qt::QueuedConnection);
            },
            stop);
        std::optional<design::UncertaintySummary> summary;
        if (!stop.stop_requested() && tally.count == setup.last - setup.first) {
            calc::Workers pool(calc::ThreadsFor(setup.jobs));
            summary = design::Summarize(setup, std::move(tally), pool);
        }
        QMetaObject::invokeMethod(
            this, [this, summary = std::move(summary), setup]() mutable { Finish(std::move(summary), setup); },
            Qt::QueuedConnection);
    });
}

void UncertaintyDialog::Stop() {
    if (state_ != State::Running) return;
    worker_.RequestStop();
    SetState(State::Stopping);
    Status->setText(Utf8("Расчет прерывается…"));
}

void UncertaintyDialog::reject() {
    Stop();
    QDialog::reject();
}

void UncertaintyDialog::Finish(std::optional<design::UncertaintySummary> summary, design::UncertaintySetup setup) {
    worker_.Join();
    const bool stopped = state_ == State::Stopping || !summary;
    SetState(State::Idle);
    RunButton->setFocus();
    if (stopped) {
        Status->setText(Utf8("Расчет прерван."));
        return;
    }
    summary_ = std::move(summary);
    const design::UncertaintySummary& s = *summary_;
    Progress->setValue(static_cast<int>(s.count));
    std::string t = "Выборок " + std::to_string(s.count) + ", seed " + std::to_string(setup.seed) + ": завершено " +
                    std::to_string(s.count - s.tally.unfinished);
    if (s.tally.unfinished)
        t += ", не завершено " + std::to_string(s.tally.unfinished) + " (ошибка или сообщение вместо таблицы)";
    t += ".\n";
    t += "Общая эффективность при номинальных входах: " +
         (s.nominalTotal ? Stat(*s.nominalTotal) : std::string("расчет не завершен")) + "\n";
    const auto spread = [&](const char* what, const std::optional<design::Spread>& sp) {
        if (!sp) return std::string(what) + ": нет завершенных выборок\n";
        return std::string(what) + ": среднее " + Stat(sp->mean) + ", ст. откл. " + Stat(sp->sd) + ", 5-й процентиль " +
               Stat(sp->p5) + ", медиана " + Stat(sp->p50) + ", 95-й процентиль " + Stat(sp->p95) + "\n";
    };
    t += spread("Общая эффективность", s.total);
    if (setup.inlet) {
        if (s.nominalOutlet) t += "Выброс при номинальных входах: " + Stat(*s.nominalOutlet) + " мг/м³\n";
        t += spread("Выброс, мг/м³", s.outlet);
    }
    if (setup.limit)
        t += "Выполнение предела " + calc::ShortestText(*setup.limit) + " мг/м³: вероятность " + Stat(s.probability) +
             ", 95 % интервал " + Stat(s.interval.low) + " … " + Stat(s.interval.high) + " (Вильсон)\n";
    t += "Чувствительность общей эффективности (каждый вход один на 5-м и 95-м процентиле), по убыванию размаха:\n";
    for (const design::Swing& sw : s.swings) {
        const std::optional<calc::Input> box = design::VaryBox(sw.name);
        const std::string name = box ? words::Symbol(*box) : sw.name == "fit" ? "подбор (dmed, sigma)" : "запыленность";
        const auto total = [](const design::TrialResult& r) {
            return r.status == design::Status::Completed ? Stat(r.etaTotal) : std::string("не завершен");
        };
        std::string values;
        for (std::size_t k = 0; k < sw.names.size(); ++k)
            values += (k ? ", " : "") + sw.low.texts[k] + " … " + sw.high.texts[k];
        t += "  " + name + " " + values + ": " + total(sw.low.trial) + " … " + total(sw.high.trial) + ", размах " +
             Stat(sw.swing) + "\n";
    }
    Report->setPlainText(Utf8(t));
    Picture->Show(summary_, setup.limit, setup.inlet.has_value());
    Status->setText(Utf8("Готово."));
}

}  // namespace designwindow
