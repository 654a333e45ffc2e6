#include "mainwindow/windowreport.h"

#include <string>

#include "calc/numtext.h"
#include "calc/textbits.h"
#include "design/bands.h"
#include "design/batchcommand.h"
#include "design/emission.h"
#include "design/permitsizes.h"
#include "design/trial.h"
#include "design/warnings.h"
#include "export/uncertaintypicture.h"
#include "words/model.h"
#include "words/russian.h"

namespace mainwindow {

namespace {

// The name the report's command gives the file of the lab's points.
constexpr const char* kLabFile = "дисперсный-состав.csv";

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Whether the lab's table still holds the points the model's measured dust was set from.
bool SamePoints(const std::optional<calc::SizeAnalysis>& lab, const calc::Model& model) {
    bool same = lab && model.dust.points && lab->used.size() == model.dust.points->size();
    for (std::size_t i = 0; same && i < lab->used.size(); ++i)
        same =
            lab->used[i].diameter == (*model.dust.points)[i].d && lab->used[i].share == (*model.dust.points)[i].share;
    return same;
}

}  // namespace

exports::ReportFacts WindowReportFacts(const WindowReportInputs& in, const calc::Engine& engine, const QString& version,
                                       const QDateTime& when) {
    const calc::InputTexts& texts = in.texts;
    const calc::Model& model = in.model;
    exports::ReportFacts f;
    f.version = version;
    f.when = when;
    f.texts = texts;
    // The loading and the limit the solve dialog was last given.
    if (in.solve.inlet && design::ReadInlet(*in.solve.inlet)) f.inlet = in.solve.inlet;
    if (f.inlet && in.solve.limit && design::ReadPositive(*in.solve.limit)) f.limit = in.solve.limit;
    // The lab's fit, when the boxes hold its median and sigma.
    if (in.fit && in.lab && in.fit->medianText == calc::Text(texts, calc::Input::Edmed) &&
        in.fit->sigmaText == calc::Text(texts, calc::Input::Esigma))
        f.lab = exports::ReportFacts::Lab{Utf8("из таблицы окна «Дисперсный состав пыли»"), *in.lab, *in.fit};
    // The Monte Carlo of the uncertainty dialog, when it was run on these
    // texts and this model: its loading and limit are the report's.
    const designwindow::UncertaintyDialog::Held* monteCarlo = nullptr;
    if (in.monteCarlo && in.monteCarlo->setup.base == texts &&
        design::ModelArguments(in.monteCarlo->setup.model) == design::ModelArguments(model)) {
        monteCarlo = &*in.monteCarlo;
        f.inlet.reset();
        f.limit.reset();
        if (monteCarlo->setup.inlet) f.inlet = calc::ShortestText(*monteCarlo->setup.inlet);
        if (monteCarlo->setup.limit) f.limit = calc::ShortestText(*monteCarlo->setup.limit);
    }
    // With the lab's file, the fit gives the median and sigma the boxes hold.
    const bool labFile = monteCarlo && monteCarlo->setup.fit && f.lab;
    const bool measured = model.dust.kind == calc::DustKind::Measured;

    design::BatchQuestion question;
    question.texts = texts;
    question.model = model;
    question.inlet = f.inlet;
    question.limit = f.limit;
    if (monteCarlo) {
        const design::UncertaintySetup& setup = monteCarlo->setup;
        question.monteCarlo =
            design::BatchQuestion::MonteCarlo{setup.vary, setup.last - setup.first, setup.seed, labFile};
        question.converge = monteCarlo->converged.has_value();
    }
    // The fit's own spread and the measured dust need the lab's points as a
    // file, which the window does not keep: the command names a file the
    // reader saves the table as, and says so.
    if (labFile || measured) question.sizeAnalysis = kLabFile;
    const std::vector<design::BatchArgument> arguments = design::BatchArguments(question);
    f.command = Q(design::BatchCommandLine(arguments));
    const std::string labTable =
        " с точками таблицы «Дисперсный состав пыли» (диаметр, мкм; доля мельче, %): окно "
        "не хранит имени файла";
    // When the boxes do not hold the fit's median and sigma, the Monte
    // Carlo's nominal design is not the fit's, and no command gives it.
    std::optional<std::string> fitNote;
    if (monteCarlo && monteCarlo->setup.fit)
        fitNote = labFile ? "для погрешности подбора дисперсного состава команде нужен файл " + std::string(kLabFile) +
                                labTable
                          : "погрешность подбора дисперсного состава команда не воспроизводит: медиана и sigma в "
                            "окне не равны подобранным в окне «Дисперсный состав пыли»";
    // The measured dust's points are the lab's table's as the model was set.
    std::optional<std::string> measuredNote;
    if (measured)
        measuredNote = SamePoints(in.lab, model)
                           ? "для измеренной пыли команде нужен файл " + std::string(kLabFile) + labTable
                           : "измеренную пыль команда не воспроизводит: точки таблицы «Дисперсный состав пыли» "
                             "изменились после выбора модели (Design, Model...)";

    const design::DustProfile profile = design::ProfileOf(texts, engine);
    const auto row = [&](const char* label, const std::string& value) { f.answer.emplace_back(Utf8(label), Q(value)); };
    if (profile.run.end == calc::RunEnd::Fault) {
        design::TrialResult faulted;
        faulted.end = calc::RunEnd::Fault;
        faulted.status = design::Status::Fault;
        faulted.fault = profile.run.fault;
        row("Расчёт прерван", words::RussianTrialEnd(faulted));
    } else if (profile.run.EndedOnPage()) {
        std::string page;
        for (const std::string& l : calc::PageLines(profile.run.end)) page += (page.empty() ? "" : "\n") + l;
        row("Расчёт закончен сообщением", page);
    }
    if (profile.run.end != calc::RunEnd::Fault) {
        row("Степень очистки, как в окне", std::string(calc::TrimBlanks(calc::TotalText(profile.total))));
        row("Степень очистки, полностью", calc::ShortestText(profile.total));
    }
    if (profile.run.coverage) row("Учтённая доля пыли (R при dmax)", calc::SixDigits(*profile.run.coverage));
    if (!model.Plain()) {
        const std::string line = words::RussianModelLine(model);
        row("Модель", line.substr(line.find(": ") + 2));
    }
    // A unit given its gas or charging: the grade efficiency a permit reads,
    // and with the inlet loading the outlet's PM10 and PM2.5.
    if (model.GasOrChargingGiven())
        if (const auto sizes = design::PermitSizesOf(model, texts, design::kGradeSizes,
                                                     f.inlet ? design::ReadInlet(*f.inlet) : std::nullopt)) {
            std::string grade;
            for (const design::SizeFact& s : sizes->sizes)
                grade += (grade.empty() ? "" : "\n") + calc::SignificantText(s.d, 6) +
                         " мкм: " + calc::SignificantText(s.efficiency, 6);
            row("Фракционная эффективность", grade);
            if (f.inlet)
                for (const design::PmFact& pm : sizes->pm)
                    row(pm.aerodynamic == 10 ? "PM10 на выходе" : "PM2.5 на выходе",
                        calc::SignificantText(*pm.outlet, 6) + " мг/м³ из " + calc::SignificantText(*pm.inlet, 6) +
                            " мг/м³, эффективность " + calc::SignificantText(pm.efficiency, 6));
        }
    f.model = model;
    f.fieldTotals = profile.run.fieldTotals;
    const bool completed = profile.Completed() && profile.run.coverage;
    const design::Emission emission =
        design::EmissionOf(calc::DescribedShare(model), f.inlet ? design::ReadInlet(*f.inlet) : std::nullopt,
                           f.limit ? design::ReadPositive(*f.limit) : std::nullopt,
                           profile.run.end == calc::RunEnd::Fault ? std::nullopt : std::optional(profile.total));
    if (emission.outlet) {
        std::string outlet = words::RussianOutletLine(emission);
        while (!outlet.empty() && outlet.back() == '\n') outlet.pop_back();
        const std::string lead = "Выброс: ";
        if (outlet.starts_with(lead)) outlet.erase(0, lead.size());
        row("Выброс", outlet);
    }
    if (in.solve.answer) row("Последний подбор", *in.solve.answer);
    if (monteCarlo) {
        for (const auto& [label, value] :
             designwindow::SummaryRows(monteCarlo->setup, monteCarlo->summary, monteCarlo->converged))
            f.answer.emplace_back(Q(label), Q(value));
        f.uncertainty = exports::PictureOf(monteCarlo->setup, monteCarlo->summary, designwindow::RussianPictureWords());
    }
    for (const std::string& w :
         words::Russian(design::RunWarnings(model, texts, design::InputColumns(), profile.run, profile.state,
                                            completed ? std::optional<double>(profile.stepError) : std::nullopt)))
        f.warnings << Q(w);
    if (fitNote) f.warnings << Q(*fitNote);
    if (measuredNote) f.warnings << Q(*measuredNote);
    if (completed) f.profile = profile;
    return f;
}

}  // namespace mainwindow
