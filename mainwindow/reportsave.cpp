// Design, Save report...: the report esp-batch --report writes, of the
// window's current texts and its dialogs' last answers (the solve's answer
// and its loading and limit, the size analysis's fit when its median and
// sigma are the boxes', the Monte Carlo when it was run on these texts), in
// Russian. The numbers come from the same code as
// esp-batch's; only the words differ.

#include <QDateTime>

#include "calc/modelrun.h"
#include "calc/inputs.h"
#include "calc/lognormalfit.h"
#include "calc/numtext.h"
#include "calc/textbits.h"
#include "design/modeltext.h"
#include "design/permitsizes.h"
#include "calc/workers.h"
#include "design/bands.h"
#include "design/emission.h"
#include "design/study.h"
#include "design/trial.h"
#include "design/uncertainty.h"
#include "design/warnings.h"
#include "designwindow/sizeanalysisdialog.h"
#include "designwindow/sizetable.h"
#include "designwindow/solvedialog.h"
#include "designwindow/uncertaintydialog.h"
#include "export/reportcontent.h"
#include "export/uncertaintypicture.h"
#include "export/savedialog.h"
#include "mainwindow/tform1.h"
#include "controls/errorbox.h"
#include "version.h"
#include "words/model.h"
#include "words/russian.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// The name the report's command gives the file of the lab's points.
constexpr const char* kLabFile = "дисперсный-состав.csv";

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

exports::ReportWords RussianReportWords() {
    exports::ReportWords w;
    w.title = Utf8("Электрофильтр: степень очистки газа");
    w.date = Utf8("Дата");
    w.version = Utf8("Программа");
    w.command = Utf8("Все числа отчёта даёт команда");
    w.inputs = Utf8("Исходные данные");
    w.inputsHeader = {Utf8("Величина"), Utf8("Параметр"), Utf8("Текст"), Utf8("Единица")};
    w.meaning = [](calc::Input box) { return Q(words::Caption(box)); };
    w.unit = [](calc::Input box) { return Q(words::Unit(box)); };
    w.dust = Utf8("Пыль");
    w.fieldLength = Utf8("длина активной области поля %1");
    w.fieldStrength = Utf8("напряженность поля %1");
    w.sneakage = Utf8("доля газа, проходящая каждое поле мимо электродов");
    w.rapping = Utf8("доля уловленного последним полем, вновь унесенная при встряхивании");
    w.dustKind = Utf8("дисперсный состав пыли");
    w.slip = Utf8("поправка на скольжение");
    w.share = Utf8("доля");
    w.modelDust = Utf8("%1, как его задает --dust выше; медиана и sigma окна не используются.");
    w.fieldTotals = Utf8("Степень очистки после каждого поля");
    w.typedDust = Utf8("Логарифмически нормальная, медиана и sigma введены в окне.");
    w.labDust = Utf8(
        "Логарифмически нормальная, подобрана по дисперсному составу %1 (вероятностная сетка); "
        "медиана и sigma введены в окне.");
    w.fitMedian = Utf8("Медиана, мкм");
    w.fitSigma = Utf8("sigma");
    w.r2 = Utf8("r² прямой");
    w.deviation = Utf8("Наибольшее отклонение доли");
    w.pointsUsed = Utf8("Точек в подборе");
    w.leftOut = Utf8("Строки вне подбора (доля 0 или 100 %)");
    w.medianInterval = Utf8("95 % интервал медианы, мкм");
    w.sigmaInterval = Utf8("95 % интервал sigma");
    w.noBound = Utf8("без границы");
    w.inlet = Utf8("Запылённость на входе");
    w.limit = Utf8("Допустимый выброс");
    w.gPerM3 = Utf8("г/м³");
    w.mgPerM3 = Utf8("мг/м³");
    w.notGiven = Utf8("не задан");
    w.answer = Utf8("Результат");
    w.warnings = Utf8("Предупреждения");
    w.noWarnings = Utf8("нет");
    w.bands = Utf8("Откуда выброс: пыль по фракциям");
    w.bandsHeader = {Utf8("Диаметр, мкм"), Utf8("Доля пыли"), Utf8("Средняя степень очистки"), Utf8("Доля проскока")};
    w.outletColumn = Utf8("Выброс, мг/м³");
    w.sum = Utf8("Вся пыль");
    w.beyond = Utf8("крупнее dmax, не учтена");
    w.noDust = Utf8("—");
    w.bandsNote = Utf8(
        "Каждый шаг таблицы (dR его строки) отнесён к фракции, в которой лежит середина его интервала. Средняя "
        "степень очистки — по пыли фракции; доля проскока, сумма (1 − eta) dR, — доля всей пыли, так что столбец "
        "в сумме даёт проскок. Пыль крупнее dmax считается прошедшей целиком, как и в расчёте выброса.");
    w.curvesTitle = Utf8("Фракционная степень очистки и интегральная доля пыли");
    w.diameterAxis = Utf8("Диаметр частиц d, мкм");
    w.shareAxis = Utf8("Степень очистки eta, доля R");
    w.etaName = Utf8("фракционная степень очистки eta");
    w.shareName = Utf8("доля частиц мельче d, R");
    w.probabilityTitle = Utf8("Дисперсный состав на вероятностной сетке");
    w.probabilityAxis = Utf8("Доля частиц мельче d, %");
    w.pointsName = Utf8("точки подбора");
    w.lineName = Utf8("подобранное распределение");
    w.uncertaintyTitle = Utf8("Метод Монте-Карло");
    w.page = Utf8("стр.");
    return w;
}

// The option's text for a shell: as it is when it needs no quotes.

// The options that give the model, each only when it is not the window's
// own, the texts as given: "" for the window's own model.
std::string ModelOptions(const calc::Model& model) {
    std::string options;
    if (!model.fields.empty()) options += " --fields " + calc::ShellQuoted(model.fieldsText);
    if (model.sneakage != 0) options += " --sneakage " + calc::ShellQuoted(model.sneakageText);
    if (model.rapping != 0) options += " --rapping " + calc::ShellQuoted(model.rappingText);
    if (model.dust.kind != calc::DustKind::LogNormal) options += " --dust " + calc::ShellQuoted(model.dust.Text());
    if (model.slip != calc::SlipKind::Window) options += " --slip " + calc::ShellQuoted(model.slipText);
    for (const auto& [input, text] : design::GivenGasTexts(model))
        options += " --" + std::string(design::ModelTextOption(input)) + " " + calc::ShellQuoted(text);
    return options;
}

}  // namespace

void TForm1::SaveReport1Click(QObject*) {
    const auto choice = exports::AskSavePath(
        this,
        {Utf8("Сохранить отчёт"), {Utf8("PDF (*.pdf)")}, QStringLiteral("pdf"), QStringLiteral("esp-report.pdf")});
    if (!choice) return;
    if (const exports::Saved saved = SaveReportTo(choice->path))
        controls::ShowError(this, exports::SaveFailure(choice->path, saved->reason));
}

exports::Saved TForm1::SaveReportTo(const QString& path) {
    const calc::InputTexts texts = BoxTexts();
    exports::ReportFacts f;
    f.version = QStringLiteral("esp-efficiency ") + QString::fromLatin1(esp::kVersion);
    f.when = QDateTime::currentDateTime();
    f.texts = texts;
    // The loading and the limit the solve dialog was last given.
    if (SolveDialog1 && SolveDialog1->ByLimit->isChecked()) {
        const std::string inlet = SolveDialog1->Inlet->text().toStdString();
        const std::string limit = SolveDialog1->Limit->text().toStdString();
        if (design::ReadInlet(inlet)) f.inlet = inlet;
        if (f.inlet && design::ReadPositive(limit)) f.limit = limit;
    }
    // The lab's fit, when the boxes hold its median and sigma.
    if (SizeAnalysisDialog1 && SizeAnalysisDialog1->Fit() &&
        SizeAnalysisDialog1->Fit()->medianText == calc::Text(texts, calc::Input::Edmed) &&
        SizeAnalysisDialog1->Fit()->sigmaText == calc::Text(texts, calc::Input::Esigma)) {
        const auto read = designwindow::ReadTable(SizeAnalysisDialog1->Rows());
        if (read)
            f.lab = exports::ReportFacts::Lab{Utf8("из таблицы окна «Дисперсный состав пыли»"), *read,
                                              *SizeAnalysisDialog1->Fit()};
    }
    // The Monte Carlo of the uncertainty dialog, when it was run on these
    // texts: its loading and limit are the report's.
    const design::UncertaintySetup* monteCarlo = nullptr;
    const calc::Model& model = session_->Model();
    if (UncertaintyDialog1 && UncertaintyDialog1->Summary() && UncertaintyDialog1->LastSetup() &&
        UncertaintyDialog1->LastSetup()->base == texts &&
        ModelOptions(UncertaintyDialog1->LastSetup()->model) == ModelOptions(model)) {
        monteCarlo = &*UncertaintyDialog1->LastSetup();
        f.inlet.reset();
        f.limit.reset();
        if (monteCarlo->inlet) f.inlet = calc::ShortestText(*monteCarlo->inlet);
        if (monteCarlo->limit) f.limit = calc::ShortestText(*monteCarlo->limit);
    }
    // With the lab's file, the fit gives the median and sigma the boxes hold.
    const bool labFile = monteCarlo && monteCarlo->fit && f.lab;
    // A dust other than the log-normal leaves out the median and sigma, and
    // fields in series the length and field strength, as esp-batch asks.
    const bool boxDust = !labFile && model.dust.kind == calc::DustKind::LogNormal;
    std::string command = "esp-batch";
    for (const calc::InputInfo& i : calc::kInputs)
        if ((boxDust || (i.box != calc::Input::Edmed && i.box != calc::Input::Esigma)) &&
            (model.fields.empty() || (i.box != calc::Input::EL && i.box != calc::Input::EE)))
            command += " --" + std::string(i.option) + " " + calc::ShellQuoted(calc::Text(texts, i.box));
    command += ModelOptions(model);
    if (f.inlet) command += " --inlet " + calc::ShellQuoted(*f.inlet);
    if (f.limit) command += " --limit " + calc::ShellQuoted(*f.limit);
    if (monteCarlo) {
        for (const design::VaryInput& v : monteCarlo->vary)
            command += " --vary " + calc::ShellQuoted(v.name + "=" + design::DistributionText(v.distribution));
        command += " --samples " + std::to_string(monteCarlo->last - monteCarlo->first) + " --seed " +
                   std::to_string(monteCarlo->seed);
        if (UncertaintyDialog1->LastConverged()) command += " --converge";
    }
    // The fit's own spread needs the lab's points as a file, which the window
    // does not keep: the command names a file the reader saves the table as,
    // and says so. When the boxes do not hold the fit's median and sigma, the
    // Monte Carlo's nominal design is not the fit's, and no command gives it.
    std::optional<std::string> fitNote;
    if (monteCarlo && monteCarlo->fit) {
        if (labFile) {
            command += " --size-analysis " + std::string(kLabFile) + " --vary fit";
            fitNote = "для погрешности подбора дисперсного состава команде нужен файл " + std::string(kLabFile) +
                      " с точками таблицы «Дисперсный состав пыли» (диаметр, мкм; доля мельче, %): окно не хранит "
                      "имени файла";
        } else {
            fitNote =
                "погрешность подбора дисперсного состава команда не воспроизводит: медиана и sigma в окне не "
                "равны подобранным в окне «Дисперсный состав пыли»";
        }
    }
    // The measured dust's points are the lab's table's as the model was set:
    // the command needs them as a file, as the fit's spread does.
    std::optional<std::string> measuredNote;
    if (model.dust.kind == calc::DustKind::Measured) {
        if (!labFile) command += " --size-analysis " + std::string(kLabFile);
        const std::string file = "для измеренной пыли команде нужен файл " + std::string(kLabFile) +
                                 " с точками таблицы «Дисперсный состав пыли» (диаметр, мкм; доля мельче, %): окно "
                                 "не хранит имени файла";
        std::optional<calc::SizeAnalysis> read;
        if (SizeAnalysisDialog1)
            if (auto r = designwindow::ReadTable(SizeAnalysisDialog1->Rows())) read = std::move(*r);
        bool same = read && model.dust.points && read->used.size() == model.dust.points->size();
        for (std::size_t i = 0; same && i < read->used.size(); ++i)
            same = read->used[i].diameter == (*model.dust.points)[i].d &&
                   read->used[i].share == (*model.dust.points)[i].share;
        const std::string note =
            same ? file
                 : "измеренную пыль команда не воспроизводит: точки таблицы «Дисперсный состав пыли» изменились "
                   "после выбора модели (Design, Model...)";
        measuredNote = note;
    }
    f.command = Q(command);

    const design::DustProfile profile = design::ProfileOf(texts, session_->Engine());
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
    if (SolveDialog1 && !SolveDialog1->AnswerValue().empty())
        row("Последний подбор", SolveDialog1->Report->toPlainText().toStdString());
    if (monteCarlo) {
        const design::UncertaintySummary& summary = *UncertaintyDialog1->Summary();
        for (const auto& [label, value] :
             designwindow::SummaryRows(*monteCarlo, summary, UncertaintyDialog1->LastConverged()))
            f.answer.emplace_back(Q(label), Q(value));
        f.uncertainty = exports::PictureOf(*monteCarlo, summary, designwindow::RussianPictureWords());
    }
    for (const std::string& w :
         words::Russian(design::RunWarnings(model, texts, design::InputColumns(), profile.run, profile.state,
                                            completed ? std::optional<double>(profile.stepError) : std::nullopt)))
        f.warnings << Q(w);
    if (fitNote) f.warnings << Q(*fitNote);
    if (measuredNote) f.warnings << Q(*measuredNote);
    if (completed) f.profile = profile;
    return exports::SaveReport(exports::MakeReport(f, RussianReportWords()), path);
}
