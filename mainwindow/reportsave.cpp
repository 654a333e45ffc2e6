// Design, Save report...: the report esp-batch --report writes, of the
// window's current texts and what its dialogs hold (the solve's answer and
// its loading and limit, the size analysis's fit when its median and sigma
// are the boxes', the Monte Carlo when it was run on these texts), in
// Russian; the facts are made from those values (mainwindow/windowreport).
// The numbers come from the same code as esp-batch's; only the words differ.

#include <QDateTime>

#include "controls/errorbox.h"
#include "designwindow/sizeanalysisdialog.h"
#include "designwindow/solvedialog.h"
#include "designwindow/uncertaintydialog.h"
#include "export/reportcontent.h"
#include "export/savedialog.h"
#include "mainwindow/tform1.h"
#include "mainwindow/windowreport.h"
#include "version.h"
#include "words/russian.h"

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Holds the report's wording only, no results. Where a text has %1, a value takes that place, so a
// changed wording must keep the mark.
exports::ReportWords RussianReportWords() {
    exports::ReportWords w;
    w.title = Utf8("Электрофильтр: степень очистки газа");
    w.date = Utf8("Дата");
    w.version = Utf8("Программа");
    w.command = Utf8("Все числа отчёта даёт команда");
    w.inputs = Utf8("Исходные данные");
    // The headings go by position: quantity, parameter, text, unit. Reordering them here would not
    // move the columns they name.
    w.inputsHeader = {Utf8("Величина"), Utf8("Параметр"), Utf8("Текст"), Utf8("Единица")};
    // Caption and unit depend on the input, so they are functions rather than fixed texts. They
    // take the same words as NameControls does, so the report and the window's accessible names
    // agree.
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
    // This text and the next both describe a log-normal dust and differ in where its median and
    // sigma came from: typed by hand, or fitted to a size analysis.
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
    // The note tells the reader the rule behind the table, so it has to change whenever that rule
    // does. By its formula, a step with dR 0.2 and eta 0.9 adds 0.02 to the share that passes.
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

}  // namespace

// A cancelled file dialog ends here with nothing gathered or written. The menu action reaches this
// through Dispatch.
void TForm1::SaveReport1Click(QObject*) {
    const auto choice = exports::AskSavePath(
        this,
        {Utf8("Сохранить отчёт"), {Utf8("PDF (*.pdf)")}, QStringLiteral("pdf"), QStringLiteral("esp-report.pdf")});
    if (!choice) return;
    // The result holds a value only on failure, and that value carries the reason shown with the
    // path.
    if (const exports::Saved saved = SaveReportTo(choice->path))
        controls::ShowError(this, exports::SaveFailure(choice->path, saved->reason));
}

// Gathers the window's state and writes the report without asking anything, so the path must
// already be chosen. Failure is returned to the caller, which shows the message.
exports::Saved TForm1::SaveReportTo(const QString& path) {
    mainwindow::WindowReportInputs in;
    // The texts come straight from the boxes, not from the session's copy, so an edit made since
    // the last run is in the report. The model has no box and comes from the session.
    in.texts = BoxTexts();
    in.model = session_->Model();
    // A dialog never opened is a null pointer; its part of the inputs then keeps its default
    // value. A hidden dialog still counts, since it keeps what it holds.
    if (SolveDialog1) in.solve = SolveDialog1->HeldForReport();
    if (SizeAnalysisDialog1) {
        in.lab = SizeAnalysisDialog1->Analysis();
        in.fit = SizeAnalysisDialog1->Fit();
    }
    if (UncertaintyDialog1) in.monteCarlo = UncertaintyDialog1->HeldForReport();
    // The facts are worked out first, with the session's engine, and hold no report wording. The
    // program name and version are joined as in the answer to --version.
    const exports::ReportFacts facts = mainwindow::WindowReportFacts(
        in, session_->Engine(), QStringLiteral("esp-efficiency ") + QString::fromLatin1(esp::kVersion),
        QDateTime::currentDateTime());
    // Facts and Russian words meet only in MakeReport, so another language needs another set of
    // words and no change to the facts.
    return exports::SaveReport(exports::MakeReport(facts, RussianReportWords()), path);
}
