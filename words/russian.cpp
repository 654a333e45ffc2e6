/*
 * Turns what the calculation and design layers report into Russian UTF-8 text for the window and
 * its dialogs. The lookups by input box feed ValueWithUnit and the message builders, and the
 * overloads of Russian switch on the kind of the problem they get. Problems nest: a solve or a
 * Monte Carlo problem can carry a convergence problem, and that one an ended trial, so the inner
 * texts are fragments without a final period and the outer text supplies the punctuation. The
 * functions here keep no state and need no order of calls, but a field of a problem has meaning
 * just for the kinds that use it.
 */
#include "words/russian.h"

#include "calc/numtext.h"
#include "calc/textbits.h"
#include "calc/lognormalfit.h"
#include "design/solve.h"
#include "design/warnings.h"
#include "words/problems.h"

namespace words {

// Quotes the text whole, whatever its length; QuotedShort is the variant that cuts a long text.
std::string RussianQuoted(std::string_view text) { return "«" + std::string(text) + "»"; }

namespace {

using design::WarningKind;

std::string Three(double v) { return calc::SignificantText(v, 3); }

// What must be positive, by its box.
const char* Physical(calc::Input box) {
    // The phrases are nominative, as the subject of the NotPositive message. The default stands
    // for Kw, so another box that can raise NotPositive needs a case of its own or the message
    // will speak of Kw.
    switch (box) {
    case calc::Input::Edmed: return "медианный диаметр";
    case calc::Input::Edmax: return "максимальный диаметр";
    case calc::Input::Edelta: return "шаг счета";
    case calc::Input::Evjaz: return "вязкость газа";
    case calc::Input::EL: return "длина активной области";
    case calc::Input::EH: return "расстояние между электродами";
    case calc::Input::EE: return "напряженность";
    case calc::Input::EVG: return "скорость газа";
    default: return "коэффициент Kw";
    }
}

// The threshold phrase shared by the Tail and Step warnings. The number after "=" is the
// penetration itself, not one percent of it: for a target of 0.995 the penetration is 0.005, and
// the amount is compared with 0.00005. againstTarget tells whether the penetration was taken from
// the target or from the computed total efficiency.
std::string OnePercentOfPenetration(const design::Warning& w) {
    return "1 % проскока 1 − " + std::string(w.againstTarget ? "цель" : "общая эффективность") + " = " +
           Three(w.penetration);
}

// Follows "или" as a second remedy in three messages, hence the infinitive-free command in lower
// case and no period. It quotes a command of the window, so it has to follow that command's
// caption.
constexpr const char* kAutomatic = "подберите шаг и dmax автоматически (Design, Converge...)";

// Separates a trial broken by a fault from one that ended with a message on the page. Both
// prefixes end in a colon, and RussianTrialEnd supplies what follows it.
std::string TrialEnd(const design::TrialResult& r) {
    return (r.status == design::Status::Fault ? "расчет прерван ошибкой: " : "расчет окончен сообщением: ") +
           RussianTrialEnd(r);
}

// The settings are put in as the texts they are held in, with no rounding here, so the user can
// type the same values again. The result fits both after "при" and inside parentheses.
std::string Settings(const design::ConvergeSettings& at) {
    return "dmax " + at.maxDiameter + ", шаг " + at.step + ", погрешность " + at.tolerance;
}

}  // namespace

std::string Caption(calc::Input box) {
    switch (box) {
    case calc::Input::Edmed: return "Медианный диаметр dmed";
    case calc::Input::Esigma: return "Среднекв. отклонение sigma";
    case calc::Input::Edmax: return "Максимальный диаметр dmax";
    case calc::Input::Edelta: return "Шаг счета delta";
    case calc::Input::SEtd: return "Точность вывода диаметра";
    case calc::Input::SEtf: return "Точность вывода плотн. вероятн.";
    case calc::Input::SEtR: return "Точность вывода прохода и доли";
    case calc::Input::SEpint: return "Допускаемая погрешн. подсчета интегралов";
    case calc::Input::Evjaz: return "Вязкость газа m";
    case calc::Input::EL: return "Длина активной области L";
    case calc::Input::EH: return "Расстояние между электродами H";
    case calc::Input::EE: return "Напряженность E";
    case calc::Input::EVG: return "Скорость газа VG";
    case calc::Input::EditKW: return "Понижающий коэффициент скорости Kw";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a box is added. Until it gets a case, its caption is empty, and so is its symbol, which
    // falls back on the caption.
    return {};
}

std::string Symbol(calc::Input box) {
    switch (box) {
    case calc::Input::Edmed: return "dmed";
    case calc::Input::Esigma: return "sigma";
    case calc::Input::Edmax: return "dmax";
    case calc::Input::Edelta: return "delta";
    case calc::Input::Evjaz: return "m";
    case calc::Input::EL: return "L";
    case calc::Input::EH: return "H";
    case calc::Input::EE: return "E";
    case calc::Input::EVG: return "VG";
    case calc::Input::EditKW: return "Kw";
    // Reached by the three output precisions and the integration tolerance, which have no short
    // symbol.
    default: return Caption(box);
    }
}

std::string Unit(calc::Input box) {
    switch (box) {
    case calc::Input::Edmed:
    case calc::Input::Edmax:
    case calc::Input::Edelta: return "мкм";
    case calc::Input::EL:
    case calc::Input::EH: return "м";
    case calc::Input::EE: return "кВ/м";
    case calc::Input::EVG: return "м/с";
    // The box holds the viscosity in units of 10⁻⁵ Pa·s: "1.75 ×10⁻⁵ Па·с".
    case calc::Input::Evjaz: return "×10⁻⁵ Па·с";
    case calc::Input::SEpint: return "миллионных";
    // Sigma, Kw and the three output precisions have no unit. ValueWithUnit relies on the empty
    // text to leave out the blank as well.
    default: return {};
    }
}

// Gives "dmax = 100 мкм" for a box with a unit and "Kw = 0.5", with no trailing blank, for one
// without. The value is inserted as text, so its digits stay as the caller wrote them.
std::string ValueWithUnit(calc::Input box, const std::string& value) {
    const std::string unit = Unit(box);
    return Symbol(box) + " = " + value + (unit.empty() ? "" : " " + unit);
}

std::string RussianOutletLine(const design::Emission& e) {
    if (!e.outlet) return {};
    // With a limit, OutletText gets both numbers to choose how the outlet is written; without one,
    // six digits are used. The bound is added just when it is above zero, so an unconverged result
    // shows no "±".
    const std::string value = (e.limit ? design::OutletText(*e.outlet, *e.limit) : calc::SixDigits(*e.outlet)) +
                              (e.outletBound > 0 ? " ± " + design::BoundText(e.outletBound) : std::string()) + " мг/м³";
    std::string line = "Выброс: " + value;
    // A limit without a verdict is not mentioned at all: the line then ends after the outlet and
    // its unit.
    if (e.limit && e.verdict) {
        line += " (предел " + calc::SixDigits(*e.limit) + " мг/м³): ";
        switch (*e.verdict) {
        case design::Verdict::Meets: line += "соответствует пределу"; break;
        case design::Verdict::Exceeds: line += "превышает предел"; break;
        // The bound leaves both outcomes open, so the text asks for a finer calculation instead of
        // taking a side.
        case design::Verdict::Undecided:
            line +=
                "не определено: с учетом границы погрешности выброс может быть и выше, и ниже предела; "
                "уточните расчет";
            break;
        }
    }
    return line + "\n";
}

// Builds up to five lines, each closed by its own line end, so the optional ones can drop out
// without leaving gaps.
std::string RussianSolveAnswer(const calc::Model& model, const calc::InputTexts& base,
                               const design::SolveRequest& request, const design::SolveAnswer& answer,
                               std::optional<std::string> inlet, std::optional<std::string> limit, double totalBound) {
    if (!answer.found) return {};
    // A found answer must come with a request whose input is set, since it is dereferenced here
    // without a test.
    const calc::Input box = request.input->box;
    const std::string bound = totalBound > 0 ? " ± " + design::BoundText(totalBound) : std::string();
    // The goal is named in the terms the user gave: with a limit the text speaks of the outlet,
    // otherwise of the target efficiency as it was typed.
    const std::string reached =
        request.limit ? ", при которой выброс не выше предела" : ", не ниже цели " + request.targetText;
    std::string text = ValueWithUnit(box, answer.value) + " дает общую эффективность " + answer.total + bound +
                       reached + (totalBound > 0 ? " с учетом всей границы погрешности" : "") + ";\n";
    // The neighbour shows that the answer is the edge. Where the total rises with the input, the
    // weaker side is below, so the text says "меньшее"; where it falls, the weaker side is above
    // and the text says "большее".
    text += ValueWithUnit(box, answer.neighbour) + ", следующее " + (request.input->rises ? "меньшее" : "большее") +
            " значение из " + std::to_string(request.digits) + " знаков, дает " + answer.neighbourTotal + ".\n";
    // Shows where the target came from. The factor 1000 turns g/m³ into mg/m³: a limit of 50 mg/m³
    // at an inlet of 10 g/m³ gives 1 − 50 / (1000 × 10) = 0.995. The line is left out when
    // LimitTargetText yields no target.
    if (inlet && limit)
        if (const std::optional<std::string> target = design::LimitTargetText(*inlet, *limit))
            text += "Цель " + *target + " = 1 − " + *limit + " мг/м³ / (1000 × " + *inlet + " г/м³): предел " + *limit +
                    " мг/м³ при входной запыленности " + *inlet + " г/м³.\n";
    if (inlet) {
        const std::optional<double> limitValue = limit ? design::ReadPositive(*limit) : std::nullopt;
        // The outlet follows from the answer's total and its bound, so the verdict matches the
        // efficiency printed above. An emission without an outlet adds nothing, and a printed one
        // brings its own line end.
        text += RussianOutletLine(design::EmissionOf(answer.described, design::ReadPositive(*inlet), limitValue,
                                                     answer.totalValue, totalBound));
    }
    if (answer.coverage) {
        const std::string dmax = calc::Text(base, calc::Input::Edmax);
        const std::string counted =
            "Таблица учитывает " + CoveredPercent(*answer.coverage) + " % частиц, до dmax " + dmax;
        // Below 99 % coverage the note carries a remedy: 0.985 asks for a larger dmax. At 0.99 or
        // more, the bare share is given, and just when SolveTail reports something for this
        // answer.
        if (*answer.coverage < 0.99)
            text += counted + "; общая эффективность не учитывает остальные: увеличьте Максимальный диаметр dmax.\n";
        else if (design::SolveTail(model, base, request, answer))
            text += counted + ".\n";
    }
    return text;
}

std::string Russian(const design::Warning& w) {
    // Opens the messages about what was typed in a box. The other kinds use w.text for something
    // else, such as dmax, the step or a field strength, and do not use this prefix.
    const std::string named = Symbol(w.box) + ": " + RussianQuoted(w.text);
    switch (w.kind) {
    case WarningKind::TextReadInPart:
        // A comma anywhere in the text, as in "12,5", selects the hint about the decimal point; a
        // text such as "12abc" gets the general one about reading just the leading number.
        return named + " прочитано как " + w.readAs +
               (w.text.find(',') != std::string::npos ? "; дробная часть пишется через точку"
                                                      : "; окно читает только число в начале текста");
    case WarningKind::SpinNotWhole: return named + " — не целое число; взято наименьшее значение " + w.readAs;
    case WarningKind::NotPositive:
        return named + " — не больше нуля; " + Physical(w.box) +
               " должна быть положительной, иначе общая эффективность не имеет смысла";
    case WarningKind::KwAboveOne: return named + " больше 1; коэффициент понижает скорость дрейфа и лежит между 0 и 1";
    // Here w.text is dmax and w.amount the share of the dust beyond it.
    case WarningKind::Tail:
        return "таблица учитывает " + CoveredPercent(w.coverage) + " % частиц, до dmax " + w.text +
               ": доля за ее пределами, " + Three(w.amount) + ", больше чем " + OnePercentOfPenetration(w) +
               "; увеличьте Максимальный диаметр dmax или " + kAutomatic;
    // Here w.text is the step and w.amount the estimated change it makes in the total efficiency.
    case WarningKind::Step:
        return "шаг " + w.text + " меняет общую эффективность примерно на " + Three(w.amount) +
               " (оценка по расчету), больше чем " + OnePercentOfPenetration(w) + "; уменьшите Шаг счета delta или " +
               kAutomatic;
    case WarningKind::EndedOnPage: return "расчет окончен сообщением: " + PageText(w.end);
    // Kw comes from a calibration here, not from the box, so the advice is to check the measured
    // inputs instead of correcting Kw.
    case WarningKind::CalibratedKwAboveOne:
        return "подобранный Kw " + w.text +
               " больше 1, вне физического диапазона: даже при полной скорости дрейфа модель улавливает меньше "
               "измеренного; проверьте измеренную эффективность, напряженность, скорость газа и распределение пыли";
    // The limit is the breakdown strength at the gas density, in kV/m, given to four digits beside
    // the strength of the field.
    case WarningKind::Sparkover:
        return "напряженность поля " + std::to_string(w.field) + ", " + w.text +
               " кВ/м, выше пробивной для воздуха при плотности газа, " + calc::SignificantText(w.limit, 4) +
               " кВ/м: электрофильтр пробьет раньше";
    // The fields change meaning here: w.limit is the median size in µm, and w.amount is the
    // fraction of the saturation charge, so 0.083 is shown as 8.3 %.
    case WarningKind::FewIons:
        return "частицы медианного размера, " + calc::SignificantText(w.limit, 4) + " мкм, получают " +
               calc::SignificantText(w.amount * 100, 3) +
               " % заряда насыщения в поле, меньше десятой: мало ионов; проверьте плотность тока короны";
    case WarningKind::UnevenFlow:
        return "относительное отклонение скорости " + w.text +
               " больше 0.5: такое распределение газа обычно не принимают; ответ верен только для него";
    }
    return {};
}

// Gives one text per warning in the order received, so the two sequences can be matched by index.
std::vector<std::string> Russian(std::span<const design::Warning> warnings) {
    std::vector<std::string> texts;
    for (const design::Warning& w : warnings) texts.push_back(Russian(w));
    return texts;
}

std::string Russian(const design::DistributionProblem& p) {
    using Kind = design::DistributionProblem::Kind;
    switch (p.kind) {
    case Kind::UnknownForm: return "выберите равномерное, нормальное или треугольное распределение";
    // The form "числа" agrees with counts of two, three and four; a distribution with another
    // count needs another ending.
    case Kind::WrongCount: return "нужно " + std::to_string(design::NumberCount(p.form)) + " числа";
    case Kind::NotANumber: return RussianQuoted(p.part) + " — не число; пишите с точкой, например 0.5";
    case Kind::TooLarge: return RussianQuoted(p.part) + " больше 1e300 по модулю";
    case Kind::LowAboveHigh: return "нижняя граница больше верхней";
    case Kind::NegativeSd: return "стандартное отклонение не может быть меньше 0";
    case Kind::MeanNotPositive: return "среднее должно быть больше 0";
    case Kind::ModeOutside: return "мода должна лежать между нижней и верхней границами";
    }
    return {};
}

std::string Russian(const design::UncertaintyProblem& p) {
    using Kind = design::UncertaintyProblem::Kind;
    switch (p.kind) {
    case Kind::NothingVaried: return "Задайте распределение хотя бы одного входа.";
    // The name decides between two wordings: "median" gives the median, and whatever else is there
    // is reported as sigma.
    case Kind::FitDrawsMedianOrSigma:
        return std::string("Погрешность подбора уже задаёт медиану и sigma: уберите распределение ") +
               (p.name == "median" ? "медианы." : "sigma.");
    case Kind::InletVariedWithoutInlet: return "Для разброса запыленности задайте входную запыленность.";
    case Kind::InletDrawnTooHigh:
        return "Распределение запыленности доходит до " + calc::ShortestText(p.highest) +
               " г/м³, а запыленность не больше 1e6.";
    case Kind::LimitWithoutInlet: return "Для предела нужна входная запыленность.";
    case Kind::LimitNeedsNoCleaning:
        return "Предел не ниже выброса без очистки (1000 × запыленность): проверять нечего.";
    }
    return {};
}

std::string Russian(const design::ConvergedMonteCarloProblem& p) {
    using Kind = design::ConvergedMonteCarloProblem::Kind;
    switch (p.kind) {
    case Kind::NotConverged: {
        // Samples are counted from 0 inside and from 1 in the text, so sample 0 appears as "на
        // выборке 1". No sample means that the nominal inputs failed.
        const std::string where =
            p.sample ? "на выборке " + std::to_string(*p.sample + 1) : std::string("при номинальных входах");
        // The reason is the text for the convergence problem, which has no final period, so the
        // sentence is closed here.
        return "Не удалось подобрать настройки " + where + ": " +
               (p.converge.problem ? Russian(*p.converge.problem) : std::string()) + ".";
    }
    case Kind::ExtremesTooFine:
        return "Выборкам с наименьшей и наибольшей общей эффективностью нужны более мелкие настройки (" +
               Settings(p.finest) + "), а с ними больше 2^19 строк на расчет.";
    // An empty text tells the caller that there is nothing to explain.
    case Kind::NoSamples:
    case Kind::Stopped: return {};
    }
    return {};
}

std::string RussianConvergedSamples(const design::ConvergedSamples& c) {
    std::string line = Settings(c.settings) + "; граница погрешности " + design::BoundText(c.nominalBound) +
                       " при номинальных входах, ";
    // The bound on the extremes must come together with both sample indices, which are
    // dereferenced without a test of their own. They too are shown counted from 1.
    if (c.extremesBound)
        line += design::BoundText(*c.extremesBound) + " на крайних выборках (" + std::to_string(*c.lowest + 1) + " и " +
                std::to_string(*c.highest + 1) + ", наименьшая и наибольшая общая эффективность)";
    else
        line += "крайних выборок нет (ни одна выборка не завершена)";
    if (c.reruns) line += "; выборки пересчитаны при этих настройках, более мелких, чем при номинальных входах";
    return line;
}

std::string RussianTrialEnd(const design::TrialResult& r) {
    // The fault's message and the page's lines are the window's own, in Russian.
    return TrialError(r);
}

std::string Russian(const design::ConvergeProblem& p) {
    using Kind = design::ConvergeProblem::Kind;
    switch (p.kind) {
    // The row limit, 2^19 or 524288, is written out in this text, in BoundStuck and in
    // ExtremesTooFine, so all three must change if the limit does.
    case Kind::StepTooFine:
        return "не удалось сойтись в пределах 2^19 строк: при " + Settings(p.at) +
               " шаг слишком мал для dmax, который нужен этой пыли";
    case Kind::Unreadable:
        return "медианный диаметр и sigma должны быть положительными, sigma больше 1, чтобы оценить долю за dmax";
    case Kind::TrialEnded: return "при " + Settings(p.at) + " " + TrialEnd(p.trial);
    case Kind::Stopped: return "прервано";
    // Lists the bound next to its parts, dust beyond dmax, step and integration, so the user sees
    // which one keeps it above the allowed value. The total is trimmed because the trial's text
    // can carry padding blanks.
    case Kind::BoundStuck:
        return "не удалось сойтись в пределах 2^19 строк: при " + Settings(p.at) + " общая эффективность " +
               std::string(calc::TrimBlanks(p.trial.total)) + ", граница погрешности " + Three(p.bound) +
               " больше допустимой " + Three(p.allowed) + " и не уменьшается (пыль за dmax " + Three(p.tail) +
               ", шаг " + Three(p.stepError) + (p.settled ? "" : ", еще не установился") + ", интегрирование " +
               Three(p.integration) + ")";
    }
    return {};
}

std::string Russian(const design::SolveProblem& p) {
    using Kind = design::SolveProblem::Kind;
    // Not every problem has an input. The kinds that print the name or the symbol need one, since
    // otherwise the sentence would lack its subject; a bad target, a short table and a stopped
    // solve do without.
    const std::string name = p.input ? Caption(p.input->box) : std::string();
    const std::string symbol = p.input ? Symbol(p.input->box) : std::string();
    switch (p.kind) {
    case Kind::TargetNotShare:
        return "цель должна быть долей между 0 и 1 (например, 0.995), а не " + RussianQuoted(p.target);
    case Kind::StartBeyondRange: return name + ": " + RussianQuoted(p.text) + " вне диапазона чисел double";
    case Kind::StartNotPositive:
        return name + ": " + RussianQuoted(p.text) + " читается как " + calc::ShortestText(p.value) +
               "; подбор начинается с положительного значения, введите его в окне";
    case Kind::TrialEnded: return "при " + symbol + " = " + p.text + " " + TrialEnd(p.trial);
    // The total efficiency cannot exceed the share of the dust in the table: with 98 % counted, a
    // target of 0.99 is out of reach for any value of the input, so the remedy is about dmax.
    case Kind::TableShort:
        return "таблица учитывает " + calc::FormatReal(static_cast<long double>(p.coverage) * 100.0L, 0, 1) +
               " % частиц, до dmax " + p.dmaxText + ", поэтому никакая общая эффективность не достигает " + p.target +
               "; увеличьте Максимальный диаметр dmax или " + kAutomatic;
    // The search ran to its end without crossing the target. From a start of 10 the texts mean
    // 0.00001 going down and 10000000 going up.
    case Kind::BeyondRange: {
        const std::string range =
            std::string(p.down ? "вниз до миллионной доли от " : "вверх до миллиона раз от ") + symbol + " = " + p.text;
        const std::string there = " (при " + p.last + " общая эффективность " + p.lastTotal + ")";
        // Both outcomes give the last value tried and its total. If the start already met the
        // target, so did the whole way, and the edge lies further on; otherwise no value on the
        // way met it.
        return p.startReaches ? "цель " + p.target + " достигается на всем пути " + range + there +
                                    ": ответ лежит за этими пределами"
                              : "ни одно значение " + symbol + " " + range + " не достигает цели " + p.target + there;
    }
    case Kind::Stopped: return "подбор прерван";
    // The kind of place, start or answer, is named first, and the convergence problem follows
    // after the colon as a fragment.
    case Kind::ConvergeAtStart:
        return "при начальном значении " + symbol + " = " + p.text + ": " +
               (p.converge ? Russian(*p.converge) : std::string());
    case Kind::ConvergeAtAnswer:
        return "при ответе " + symbol + " = " + p.text + ": " + (p.converge ? Russian(*p.converge) : std::string());
    case Kind::BoundGrowing:
        return "граница погрешности при ответе " + symbol + " = " + p.text + " растет вместе с запасом";
    }
    return {};
}

}  // namespace words
