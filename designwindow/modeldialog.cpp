/*
 * Builds the form for the unit's model and turns its texts into a calc::Model with the readers of
 * design/modeltext.h. An edit leads to Validate, which has Read parse the whole form, puts each
 * problem under its field and enables OK and "Применить" only when there is none. Set checks once
 * more and passes the model to onSet. Show goes the other way, from a model to the widgets, with
 * showing_ raised so that a half-filled form is not judged. The combos are read by index, so the
 * order of their items must match the code that interprets them.
 */
#include "designwindow/modeldialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "words/model.h"

namespace designwindow {

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The dust kinds as the combo lists them, in the order of calc::DustKinds().
std::string KindItem(calc::DustKind kind) {
    switch (kind) {
    case calc::DustKind::LogNormal: return "логарифмически нормальная: dmed и sigma окна";
    case calc::DustKind::RosinRammler: return "Розина–Раммлера: размер d, мкм, и показатель n";
    case calc::DustKind::Bimodal: return "бимодальная: доля w первой моды, медиана и sigma каждой";
    case calc::DustKind::Measured: return "измеренная: точки окна «Дисперсный состав пыли»";
    }
    // Reached only by a value outside the cases above. With no default label, a compiler that
    // checks switches over enums can point out a kind added later.
    return {};
}

// Starts hidden and without text; Validate fills and shows it. Wrapping lets a long reason grow
// downwards instead of widening the dialog.
QLabel* ProblemLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #b00000;"));
    l->hide();
    return l;
}

// Text of blanks alone counts as empty, which Read treats as "not given" for the fields and the
// gas.
std::string Trimmed(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

// Texts writes this word and Show strips it again, so both use the one constant.
constexpr const char* kCunningham = "cunningham";

}  // namespace

// The signals of the texts made in the loop and by edit are connected before the later widgets
// exist. That works because nothing here changes a text until the closing Show: setting a
// placeholder emits no textChanged.
ModelDialog::ModelDialog(PointsSource points, QWidget* parent) : QDialog(parent), points_(std::move(points)) {
    setWindowTitle(Utf8("Модель электрофильтра"));
    Fields = new QLineEdit(this);
    Fields->setPlaceholderText(Utf8("пусто — одно поле: L и E окна"));
    Sneakage = new QLineEdit(QStringLiteral("0"), this);
    Rapping = new QLineEdit(QStringLiteral("0"), this);
    for (QLineEdit* e : {Sneakage, Rapping}) e->setMaximumWidth(120);
    DustKind = new QComboBox(this);
    // An item's index is its position in calc::DustKinds(); DustChosen, Texts and Show all rely on
    // that.
    for (const calc::DustKindInfo& k : calc::DustKinds()) DustKind->addItem(Utf8(KindItem(k.kind)));
    auto* parts = new QHBoxLayout;
    // All the boxes are made once; DustChosen captions and shows those the chosen kind needs and
    // hides the rest.
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        PartNames[i] = new QLabel(this);
        Parts[i] = new QLineEdit(this);
        Parts[i]->setMaximumWidth(80);
        parts->addWidget(PartNames[i]);
        parts->addWidget(Parts[i]);
        connect(Parts[i], &QLineEdit::textChanged, this, [this] { Validate(); });
    }
    parts->addStretch(1);
    Slip = new QComboBox(this);
    // The order is fixed: 0 is the window's term, 1 Cunningham, 2 none. Show, Texts and Validate
    // test these numbers.
    Slip->addItem(Utf8("поправка окна (ниже 2 мкм)"));
    Slip->addItem(Utf8("поправка Каннингема"));
    Slip->addItem(Utf8("без поправки"));
    Lambda = new QLineEdit(this);
    Lambda->setMinimumWidth(80);
    Lambda->setMaximumWidth(120);
    Lambda->setPlaceholderText(QStringLiteral("0.0665"));
    auto* slip = new QHBoxLayout;
    slip->addWidget(Slip);
    slip->addWidget(new QLabel(Utf8("длина свободного пробега λ, мкм:"), this));
    slip->addWidget(Lambda);
    slip->addStretch(1);
    FieldsProblem = ProblemLabel(this);
    SneakageProblem = ProblemLabel(this);
    RappingProblem = ProblemLabel(this);
    DustProblem = ProblemLabel(this);
    SlipProblem = ProblemLabel(this);
    // A placeholder is not part of text(), so an untouched box reads as empty and Read passes
    // nothing for it, whatever number is shown in grey.
    const auto edit = [this](const char* placeholder) {
        auto* e = new QLineEdit(this);
        e->setPlaceholderText(QString::fromUtf8(placeholder));
        e->setMaximumWidth(160);
        connect(e, &QLineEdit::textChanged, this, [this] { Validate(); });
        return e;
    };
    GasTemperature = edit("20");
    GasPressure = edit("101.325");
    Charging = new QComboBox(this);
    // Show selects an item by casting the enum to an index, and Read turns indexes 1, 2 and 3 back
    // into words, so a new kind has to be added in all three places.
    for (calc::ChargingKind k : {calc::ChargingKind::Window, calc::ChargingKind::Field, calc::ChargingKind::Diffusion,
                                 calc::ChargingKind::FieldDiffusion})
        Charging->addItem(Utf8(words::RussianChargingName(k)));
    Permittivity = edit("4");
    IonMobility = edit("2.2e-4");
    IonDensity = edit("");
    CurrentDensity = edit("");
    VelocitySd = edit("0");
    ParticleDensity = edit("2200");
    GasProblem = ProblemLabel(this);
    const auto pair = [this](QWidget* a, const char* second, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel(Utf8(second), this));
        row->addWidget(b);
        row->addStretch(1);
        return row;
    };

    auto* form = new QFormLayout;
    form->addRow(Utf8("Поля по ходу газа, длина м : напряженность кВ/м, через запятую:"), Fields);
    form->addRow(QString(), FieldsProblem);
    form->addRow(Utf8("Байпас газа мимо каждого поля, доля:"), Sneakage);
    form->addRow(QString(), SneakageProblem);
    form->addRow(Utf8("Вторичный унос при встряхивании последнего поля, доля:"), Rapping);
    form->addRow(QString(), RappingProblem);
    form->addRow(Utf8("Пыль:"), DustKind);
    form->addRow(QString(), parts);
    form->addRow(QString(), DustProblem);
    form->addRow(Utf8("Скольжение частиц:"), slip);
    form->addRow(QString(), SlipProblem);
    form->addRow(Utf8("Температура газа, °C:"), pair(GasTemperature, "давление газа, кПа:", GasPressure));
    form->addRow(Utf8("Зарядка частиц:"), Charging);
    form->addRow(Utf8("Диэлектрическая проницаемость частиц:"),
                 pair(Permittivity, "подвижность ионов, м²/(В·с):", IonMobility));
    form->addRow(Utf8("Концентрация ионов, 1/м³:"), pair(IonDensity, "или плотность тока, мА/м²:", CurrentDensity));
    form->addRow(Utf8("Отклонение скорости газа, доля:"),
                 pair(VelocitySd, "плотность частиц, кг/м³:", ParticleDensity));
    form->addRow(QString(), GasProblem);

    WindowModelButton = new QPushButton(Utf8("Модель окна"), this);
    WindowModelButton->setToolTip(
        Utf8("Одно поле с L и E окна, без байпаса и вторичного уноса, логарифмически нормальная пыль, "
             "поправка окна"));
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    ApplyButton = new QPushButton(Utf8("Применить"), this);
    CloseButton = new QPushButton(Utf8("Закрыть"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(WindowModelButton);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CloseButton);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(new QLabel(Utf8("Модель, которую считает окно: поля по ходу газа, байпас, вторичный унос, "
                                     "пыль и поправка на скольжение частиц."),
                                this));
    whole->addLayout(form);
    whole->addStretch(1);
    whole->addLayout(buttons);
    resize(820, 520);

    for (QLineEdit* e : {Fields, Sneakage, Rapping, Lambda})
        connect(e, &QLineEdit::textChanged, this, [this] { Validate(); });
    // The combos are connected only now, because adding the first item to an empty combo already
    // emits currentIndexChanged, and the slots use widgets that did not exist at that point.
    connect(DustKind, &QComboBox::currentIndexChanged, this, [this] { DustChosen(); });
    connect(Slip, &QComboBox::currentIndexChanged, this, [this] { Validate(); });
    connect(Charging, &QComboBox::currentIndexChanged, this, [this] { Validate(); });
    // Only refills the form; the window's model stays as it was until OK or "Применить".
    connect(WindowModelButton, &QPushButton::clicked, this, [this] { Show(calc::Model{}); });
    connect(OkButton, &QPushButton::clicked, this, [this] {
        Set();
        // Set reports no outcome, so the form is read again: a refused model leaves the dialog
        // open with its reasons showing.
        if (Model()) accept();
    });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { Set(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });
    OkButton->setDefault(true);
    // Gives the first state: texts filled, unused part boxes hidden, buttons enabled or not by the
    // first check.
    Show(calc::Model{});
}

// Each setter below may emit a change signal; showing_ makes Validate return at once for them, and
// the single check comes at the end.
void ModelDialog::Show(const calc::Model& model) {
    showing_ = true;
    Fields->setText(model.fields.empty() ? QString() : Utf8(model.fieldsText));
    Sneakage->setText(Utf8(model.sneakageText));
    Rapping->setText(Utf8(model.rappingText));
    const auto kinds = calc::DustKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].kind == model.dust.kind) DustKind->setCurrentIndex(static_cast<int>(i));
    // Called directly because setCurrentIndex emits nothing when the index stays the same. With
    // showing_ raised it leaves the part texts alone.
    DustChosen();
    // Boxes beyond the model's parts are emptied, so nothing from an earlier kind stays behind.
    for (std::size_t i = 0; i < Parts.size(); ++i)
        Parts[i]->setText(i < model.dust.partTexts.size() ? Utf8(model.dust.partTexts[i]) : QString());
    Slip->setCurrentIndex(model.slip == calc::SlipKind::Cunningham ? 1 : model.slip == calc::SlipKind::None ? 2 : 0);
    GasTemperature->setText(Utf8(model.gasTemperatureText));
    GasPressure->setText(Utf8(model.gasPressureText));
    Charging->setCurrentIndex(static_cast<int>(model.charging));
    Permittivity->setText(Utf8(model.permittivityText));
    IonMobility->setText(Utf8(model.ionMobilityText));
    IonDensity->setText(Utf8(model.ionDensityText));
    CurrentDensity->setText(Utf8(model.currentDensityText));
    VelocitySd->setText(Utf8(model.velocitySdText));
    ParticleDensity->setText(Utf8(model.particleDensityText));
    const std::string lead = std::string(kCunningham) + ":";
    // A slipText of "cunningham:0.07" puts "0.07" in the box; plain "cunningham" or another slip
    // leaves it empty.
    Lambda->setText(model.slipText.starts_with(lead) ? Utf8(model.slipText.substr(lead.size())) : QString());
    showing_ = false;
    Validate();
}

// Fits the part boxes to the chosen kind; an index of -1, no choice, is taken as the first kind.
void ModelDialog::DustChosen() {
    const auto kinds = calc::DustKinds();
    const int index = DustKind->currentIndex();
    const calc::DustKindInfo& kind = kinds[index < 0 ? 0 : static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        const bool used = i < kind.parts.size();
        PartNames[i]->setText(used ? Utf8(words::RussianPart(kind.parts[i].name) + ":") : QString());
        PartNames[i]->setVisible(used);
        Parts[i]->setVisible(used);
        // Numbers typed for one kind mean something else in another, so a change by the user
        // empties them.
        if (!showing_) Parts[i]->clear();
    }
    // Clearing a box that is already empty emits no signal, so the check is made here in any case.
    Validate();
}

std::array<std::string, 5> ModelDialog::Texts() const {
    const int index = DustKind->currentIndex();
    const calc::DustKindInfo& kind = calc::DustKinds()[index < 0 ? 0 : static_cast<std::size_t>(index)];
    std::string dust(kind.name);
    // An empty box still adds its colon, which keeps later parts in position. The kind's own count
    // indexes Parts, so no kind may have more than five parts.
    for (std::size_t i = 0; i < kind.parts.size(); ++i) dust += ":" + Trimmed(Parts[i]);
    const std::string lambda = Trimmed(Lambda);
    // Lambda counts only for Cunningham: with 0.07 typed the text is "cunningham:0.07", with an
    // empty box just "cunningham".
    const std::string slip = Slip->currentIndex() == 0   ? std::string("window")
                             : Slip->currentIndex() == 2 ? std::string("none")
                             : lambda.empty()            ? std::string(kCunningham)
                                                         : std::string(kCunningham) + ":" + lambda;
    return {Trimmed(Fields), Trimmed(Sneakage), Trimmed(Rapping), dust, slip};
}

// Parses everything into one model, step by step. It only writes problems and never clears them,
// so the caller must pass empty strings; if any is filled on return, the model is incomplete.
calc::Model ModelDialog::Read(std::array<std::string, 6>& problems) const {
    calc::Model model;
    const std::array<std::string, 5> texts = Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The cast needs the first five values of design::ModelText to follow the order of Texts.
        const auto input = static_cast<design::ModelText>(i);
        // An empty list of fields is the window's one field.
        if (input == design::ModelText::Fields && texts[i].empty()) continue;
        if (const auto problem = design::ReadModelText(input, texts[i], model)) problems[i] = words::Russian(*problem);
    }
    // The gas's and the charging's texts: an empty one is not given.
    const int charging = Charging->currentIndex();
    // The first charging item gives an empty text, so it is skipped and the model keeps its
    // default charging.
    const std::pair<design::ModelText, std::string> gas[] = {
        {design::ModelText::GasTemperature, Trimmed(GasTemperature)},
        {design::ModelText::GasPressure, Trimmed(GasPressure)},
        {design::ModelText::Charging, charging <= 0   ? std::string()
                                      : charging == 1 ? std::string("field")
                                      : charging == 2 ? std::string("diffusion")
                                                      : std::string("field+diffusion")},
        {design::ModelText::Permittivity, Trimmed(Permittivity)},
        {design::ModelText::IonMobility, Trimmed(IonMobility)},
        {design::ModelText::IonDensity, Trimmed(IonDensity)},
        {design::ModelText::CurrentDensity, Trimmed(CurrentDensity)},
        {design::ModelText::VelocitySd, Trimmed(VelocitySd)},
        {design::ModelText::ParticleDensity, Trimmed(ParticleDensity)}};
    // The first refusal ends the reading: with both pressure and permittivity wrong, only the
    // pressure is reported, as it comes earlier in the list.
    for (const auto& [input, text] : gas)
        if (!text.empty() && problems[5].empty())
            if (const auto problem = design::ReadModelText(input, text, model)) problems[5] = words::Russian(*problem);
    // The check of the model as a whole waits until the fields and the gas texts read, since a
    // refused one would be absent from the model. Its message shares the gas label.
    if (problems[5].empty() && problems[0].empty())
        if (const auto problem = design::CheckModel(model)) problems[5] = words::Russian(*problem);
    // The points are fetched at every read and not kept here, so the answer follows the other
    // dialog's table. A missing source counts as no points.
    if (problems[3].empty() && model.dust.kind == calc::DustKind::Measured) {
        const std::optional<std::vector<calc::MeasuredPoint>> points = points_ ? points_() : std::nullopt;
        if (!points)
            problems[3] = "введите точки в окне «Дисперсный состав пыли» (Design, Size analysis...)";
        else if (const auto problem = design::SetMeasuredPoints(model, *points))
            problems[3] = words::Russian(*problem);
    }
    return model;
}

// Nothing is cached: each call reads the form anew, and one problem among the six is enough for
// nullopt.
std::optional<calc::Model> ModelDialog::Model() const {
    std::array<std::string, 6> problems;
    calc::Model model = Read(problems);
    for (const std::string& p : problems)
        if (!p.empty()) return std::nullopt;
    return model;
}

// Uses Read only for its problems and drops the model.
void ModelDialog::Validate() {
    if (showing_) return;
    std::array<std::string, 6> problems;
    Read(problems);
    const std::array<QLabel*, 6> labels = {FieldsProblem, SneakageProblem, RappingProblem,
                                           DustProblem,   SlipProblem,     GasProblem};
    bool ok = true;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setText(Utf8(problems[i]));
        labels[i]->setVisible(!problems[i].empty());
        ok = ok && problems[i].empty();
    }
    // A disabled Lambda keeps its text: type 0.07, switch to no correction and back, and 0.07 is
    // there again.
    Lambda->setEnabled(Slip->currentIndex() == 1);
    OkButton->setEnabled(ok);
    ApplyButton->setEnabled(ok);
}

void ModelDialog::Set() {
    // The size analysis's table may have changed since the last check.
    Validate();
    // A refused form or an unset onSet ends here quietly; the messages from Validate are then the
    // only result.
    const std::optional<calc::Model> model = Model();
    if (model && onSet) onSet(*model);
}

}  // namespace designwindow
