/*
 * Words a refused model text, or a whole model, for the user to read. A refusal arrives as a
 * problem holding its kind, the input it concerns and the texts and counts to quote. The English
 * sentence begins with the caller's option or column name and gives the form expected; the Russian
 * one leaves that name out, as it stands beside the field. Both take the limits from the small
 * phrase functions, and dust kinds with their parts from DustKindInfoOf. Nothing is checked again
 * here: the problem's members must fit its kind.
 */
#include "words/model.h"

#include "calc/textbits.h"
#include "words/russian.h"

namespace words {

namespace {

using Kind = design::ModelTextProblem::Kind;
using calc::SingleQuoted;

// With no default in the switch, a compiler that warns about unhandled enumerators points here
// when a rule is added; without its case the phrase would be empty.
std::string EnglishRule(calc::PartRule rule) {
    switch (rule) {
    case calc::PartRule::Positive: return "a number above 0";
    case calc::PartRule::Share: return "a share from 0 to 1";
    case calc::PartRule::AboveOne: return "a number above 1";
    }
    return {};
}

std::string RussianRule(calc::PartRule rule) {
    switch (rule) {
    case calc::PartRule::Positive: return "число больше 0";
    case calc::PartRule::Share: return "доля от 0 до 1";
    case calc::PartRule::AboveOne: return "число больше 1";
    }
    return {};
}

// "3 поля", "5 полей", "21 поле".
std::string FieldCount(std::size_t n) {
    // The last digit picks the ending, except that 11 to 14 go with the third form. 21 has last 1
    // and lastTwo 21, so "поле"; 11 is held back by the lastTwo test and gets "полей"; 22 passes
    // with lastTwo above 14 and gets "поля", 12 does not. 0 gives "полей".
    const std::size_t last = n % 10, lastTwo = n % 100;
    const char* word = last == 1 && lastTwo != 11                                 ? "поле"
                       : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? "поля"
                                                                                  : "полей";
    return std::to_string(n) + " " + word;
}

// What a number of the gas or the charging is and must be.
const char* EnglishTakes(design::ModelText input) {
    // English puts the name and " takes " before the phrase and the quoted text after it. Fields,
    // shares, dust and slip get the empty default because English words them by input in its
    // second switch.
    switch (input) {
    case design::ModelText::GasTemperature: return "the gas's temperature in °C, a number above -273.15 (such as 150)";
    case design::ModelText::GasPressure:
        return "the gas's absolute pressure in kPa, a number above 0 (such as 101.325)";
    case design::ModelText::Permittivity:
        return "the particles' relative permittivity, a number of at least 1 (such as 4)";
    case design::ModelText::IonMobility:
        return "the ions' mobility at 20 °C and 101.325 kPa in m²/(V s), a number above 0 (such as 2.2e-4)";
    case design::ModelText::IonDensity:
        return "the ion density in 1/m³, a number above 0, or one a field separated by commas (such as 1e15)";
    case design::ModelText::CurrentDensity:
        return "the corona current density in mA/m², a number above 0, or one a field separated by commas (such as "
               "0.3)";
    case design::ModelText::VelocitySd:
        return "the relative standard deviation of the gas velocity, a number from 0 to 1 (such as 0.25)";
    case design::ModelText::ParticleDensity: return "the particles' density in kg/m³, a number above 0 (such as 2200)";
    default: return "";
    }
}

// Each phrase brings its own "нужна" or "нужно", which must agree with the noun, so the verb
// cannot move to the caller as "takes" does in English.
const char* RussianTakes(design::ModelText input) {
    switch (input) {
    case design::ModelText::GasTemperature: return "нужна температура газа, °C, больше −273.15";
    case design::ModelText::GasPressure: return "нужно абсолютное давление газа, кПа, больше 0";
    case design::ModelText::Permittivity: return "нужна относительная диэлектрическая проницаемость не меньше 1";
    case design::ModelText::IonMobility: return "нужна подвижность ионов, м²/(В·с), больше 0";
    case design::ModelText::IonDensity: return "нужна концентрация ионов, 1/м³, больше 0 (одна или по одной на поле)";
    case design::ModelText::CurrentDensity:
        return "нужна плотность тока короны, мА/м², больше 0 (одна или по одной на поле)";
    case design::ModelText::VelocitySd: return "нужно относительное стандартное отклонение скорости от 0 до 1";
    case design::ModelText::ParticleDensity: return "нужна плотность частиц, кг/м³, больше 0";
    default: return "";
    }
}

}  // namespace

// Works in two steps. Kinds that need no wording by input, or get it from EnglishTakes, return
// from the first switch; the others leave it by the default and are worded by input in the second.
// A new kind without a case in the first switch therefore ends up in the sentence of its input, or
// in an empty text if the input has none.
std::string English(const design::ModelTextProblem& p, std::string_view option) {
    const std::string name(option);
    switch (p.kind) {
    case Kind::ValueOutside: {
        std::string text = name + " takes " + EnglishTakes(p.input) + ", not " + SingleQuoted(p.text);
        // In a list the value at fault is named by its place, counted from 1. A lone value is its
        // own item, so item equals text and naming it would only repeat it. For "1e15,0" with
        // field 2 the message ends in "value 2, '0', is not a number above 0".
        if (p.field > 0 && p.item != p.text)
            text += ": value " + std::to_string(p.field) + ", " + SingleQuoted(p.item) + ", is not a number above 0";
        return text;
    }
    case Kind::ChargingUnknown:
        return name + " takes window, field, diffusion or field+diffusion, not " + SingleQuoted(p.text);
    case Kind::ListLength:
        // Here field is the number of fields the unit has, not the place of one as elsewhere, and
        // count the number of values given: 3 and 2 read "gives 3 values for a unit of 2 fields".
        return name + " gives " + std::to_string(p.count) + " values for a unit of " + std::to_string(p.field) +
               (p.field == 1 ? " field" : " fields") + ": give one value for every field, or one a field";
    case Kind::IonsMissing:
        return name + " " + p.text + " charges the particles by the ions: give --ion-density or --current-density";
    case Kind::IonsTwice: return "--ion-density and --current-density each give the ions of a field: give one of them";
    case Kind::IonsUnused:
        return name + " gives the ions of a charging model: give --charging field, diffusion or field+diffusion";
    default: break;
    }
    switch (p.input) {
    case design::ModelText::Fields: {
        // Each case below starts with this whole form and adds which field is wrong, so the text
        // quoted here is the full list and the item quoted later only the piece at fault.
        // "5:300,,4:250" ends in "field 2 is empty".
        const std::string expected =
            name +
            " takes LENGTH:FIELD for each field in the gas's order, separated by commas, "
            "each a length in m and a field strength in kV/m above 0 (such as 5:300,5:250), not " +
            SingleQuoted(p.text);
        const std::string which = "field " + std::to_string(p.field);
        switch (p.kind) {
        case Kind::FieldEmpty: return expected + ": " + which + " is empty";
        case Kind::FieldNotPair: return expected + ": " + which + ", " + SingleQuoted(p.item) + ", is not LENGTH:FIELD";
        case Kind::LengthNotPositive:
            return expected + ": the length of " + which + ", " + SingleQuoted(p.item) + ", is not a number above 0";
        case Kind::StrengthNotPositive:
            return expected + ": the field of " + which + ", " + SingleQuoted(p.item) + ", is not a number above 0";
        default: return expected;
        }
    }
    case design::ModelText::Sneakage:
    case design::ModelText::Rapping:
        return name + " takes " +
               (p.input == design::ModelText::Sneakage ? "the share of the gas that bypasses each field"
                                                       : "the share of the last field's catch re-entrained") +
               ", a share from 0 up to but not including 1 (such as 0.05), not " + SingleQuoted(p.text);
    case design::ModelText::Dust: {
        // Must come before the lookup of the kind: the name itself was refused, so there are no
        // parts to tell.
        if (p.kind == Kind::UnknownDust)
            return name +
                   " takes log-normal, rosin-rammler:D:N, bimodal:W:MEDIAN1:SIGMA1:MEDIAN2:SIGMA2 or measured, not " +
                   SingleQuoted(p.text);
        const calc::DustKindInfo& kind = calc::DustKindInfoOf(p.dust);
        if (p.kind == Kind::DustPartCount) {
            // Built from the kind's own name and part names, so the form follows the table when a
            // kind changes: parts d and n give the name followed by ":d:n".
            std::string form(kind.name);
            for (const calc::DustPart& part : kind.parts) form += ":" + std::string(part.name);
            return name + " " + std::string(kind.name) + " takes " + std::to_string(kind.parts.size()) +
                   (kind.parts.size() == 1 ? " number" : " numbers") + " (" + form + "), not " +
                   std::to_string(p.count) + " in " + SingleQuoted(p.text);
        }
        // Every dust problem other than the two above is taken to concern one part. The index
        // counts from 0 and must lie below the number of parts of this kind.
        const calc::DustPart& part = kind.parts[p.part];
        return name + " " + std::string(kind.name) + ": " + std::string(part.name) + " takes " +
               EnglishRule(part.rule) + ", not " + SingleQuoted(p.item);
    }
    case design::ModelText::Slip:
        return name +
               " takes cunningham, or cunningham:LAMBDA with the gas's mean free path in µm above "
               "0 (0.0665, air at 20 °C), or window, not " +
               SingleQuoted(p.text);
    default: break;
    }
    return {};
}

std::string English(calc::PartRule rule) { return EnglishRule(rule); }

std::string English(design::MeasuredProblem problem, std::string_view file) {
    // Any other value gets the second sentence, so a new problem needs a branch of its own. Equal
    // shares in an end segment matter because the dust is continued along it, and a flat line
    // never comes nearer to 0 or 100 %.
    if (problem == design::MeasuredProblem::TooFewPoints)
        return std::string(file) + ": --dust measured needs at least two points with a share between 0 and 100 %";
    return std::string(file) +
           ": --dust measured continues the first and the last segment beyond the points: the first two and "
           "the last two points used must differ in share";
}

std::string Russian(const design::ModelTextProblem& p) {
    // The genitive, for "длина поля 2" and "напряженность поля 2"; the cases that begin with the
    // field itself build the nominative "поле 2".
    const std::string which = "поля " + std::to_string(p.field);
    switch (p.kind) {
    case Kind::FieldEmpty:
        return "поле " + std::to_string(p.field) + " пусто: для каждого поля длина:напряженность через запятую";
    case Kind::FieldNotPair:
        return "поле " + std::to_string(p.field) + " " + RussianQuoted(p.item) +
               " — не длина:напряженность (например 5:300)";
    case Kind::LengthNotPositive:
        return "длина " + which + " " + RussianQuoted(p.item) + " — не число больше 0; пишите с точкой, например 4.5";
    case Kind::StrengthNotPositive:
        return "напряженность " + which + " " + RussianQuoted(p.item) +
               " — не число больше 0; пишите с точкой, например 300";
    case Kind::ShareOutside:
        return RussianQuoted(p.text) + " — не доля от 0 до 1 (1 не входит); пишите с точкой, например 0.05";
    case Kind::UnknownDust: return "выберите вид пыли";
    case Kind::DustPartCount: {
        const std::size_t n = calc::DustKindInfoOf(p.dust).parts.size();
        // 1 takes "число", 2 to 4 "числа", 5 "чисел". This short rule holds up to 20; from 21 on
        // the endings would need the last digits, as in FieldCount.
        return "нужно " + std::to_string(n) +
               (n == 1  ? " число"
                : n < 5 ? " числа"
                        : " чисел") +
               ", задано " + std::to_string(p.count);
    }
    case Kind::DustPartOutside: {
        const calc::DustPart& part = calc::DustKindInfoOf(p.dust).parts[p.part];
        return RussianPart(part.name) + " " + RussianQuoted(p.item) + ": нужно " + RussianRule(part.rule) +
               "; пишите с точкой";
    }
    case Kind::SlipUnknown:
        // The prefix "cunningham:" is 11 characters long and is dropped, so "cunningham:0" is
        // quoted as 0, the number meant for λ. The test before it keeps substr within the text; a
        // text without the prefix is quoted whole.
        return "λ " + RussianQuoted(p.text.starts_with("cunningham:") ? p.text.substr(11) : p.text) +
               " — не число больше 0 (длина свободного пробега, мкм; воздух при 20 °C — 0.0665)";
    case Kind::ValueOutside:
        return RussianQuoted(p.field > 0 && p.item != p.text ? p.item : p.text) + ": " + RussianTakes(p.input) +
               "; пишите с точкой";
    case Kind::ChargingUnknown: return "выберите зарядку частиц";
    case Kind::ListLength:
        return "задано " + std::to_string(p.count) + " значений, а полей " + std::to_string(p.field) +
               ": одно значение для всех полей или по одному на поле";
    case Kind::IonsMissing: return "для зарядки частиц задайте концентрацию ионов или плотность тока короны";
    case Kind::IonsTwice: return "задайте либо концентрацию ионов, либо плотность тока короны, не обе";
    case Kind::IonsUnused: return "ионы нужны только зарядке частиц: выберите ударную, диффузионную или обе";
    }
    return {};
}

std::string Russian(design::MeasuredProblem problem) {
    if (problem == design::MeasuredProblem::TooFewPoints)
        return "в окне «Дисперсный состав пыли» нет двух точек с долей между 0 и 100 %";
    return "первые две и последние две точки окна «Дисперсный состав пыли» должны различаться долей: пыль "
           "продолжает крайние отрезки за точки";
}

std::string RussianChargingName(calc::ChargingKind kind) {
    switch (kind) {
    case calc::ChargingKind::Window: return "окна: заряд насыщения сразу";
    case calc::ChargingKind::Field: return "ударная (в поле)";
    case calc::ChargingKind::Diffusion: return "диффузионная";
    case calc::ChargingKind::FieldDiffusion: return "ударная и диффузионная";
    }
    return {};
}

// RussianModelLine also sets these names after "пыль", so they must read on from that word as well
// as stand alone. It words Measured itself and passes over LogNormal.
std::string RussianDustName(calc::DustKind kind) {
    switch (kind) {
    case calc::DustKind::LogNormal: return "логарифмически нормальная";
    case calc::DustKind::RosinRammler: return "Розина–Раммлера";
    case calc::DustKind::Bimodal: return "бимодальная";
    case calc::DustKind::Measured: return "по точкам дисперсного состава";
    }
    return {};
}

// The match is exact, case included. A part with no caption here, such as n, comes back under its
// table name, so a new part still shows, though without a unit.
std::string RussianPart(std::string_view part) {
    if (part == "d") return "d, мкм";
    if (part == "w") return "доля w";
    if (part == "median1") return "медиана 1, мкм";
    if (part == "sigma1") return "sigma 1";
    if (part == "median2") return "медиана 2, мкм";
    if (part == "sigma2") return "sigma 2";
    return std::string(part);
}

// Begins with the fields and adds a phrase for each setting tested below that is not at its
// neutral value: a sneakage of 0.05 adds ", байпас газа 0.05", 0 adds nothing. Most numbers come
// from the texts the model keeps beside the values and are not formatted anew.
std::string RussianModelLine(const calc::Model& m) {
    if (m.Plain()) return {};
    std::string line = "Модель: " + (m.fields.empty() ? std::string("поле окна") : FieldCount(m.fields.size()));
    if (m.sneakage != 0) line += ", байпас газа " + m.sneakageText;
    if (m.rapping != 0) line += ", вторичный унос " + m.rappingText;
    switch (m.dust.kind) {
    case calc::DustKind::LogNormal: break;
    case calc::DustKind::Measured:
        line += ", пыль по точкам дисперсного состава";
        if (m.dust.points) line += " (" + std::to_string(m.dust.points->size()) + ")";
        break;
    default: {
        line += ", пыль " + RussianDustName(m.dust.kind);
        const calc::DustKindInfo& kind = calc::DustKindInfoOf(m.dust.kind);
        // Bounded by both lists, so a model with fewer texts than its kind has parts ends at the
        // last text instead of reading past it.
        for (std::size_t i = 0; i < kind.parts.size() && i < m.dust.partTexts.size(); ++i) {
            const std::string_view name = kind.parts[i].name;
            // A blank ties the first part to the dust's name, a comma parts the later ones: d 8
            // and n 1.1 give " d 8 мкм, n 1.1".
            line += std::string(i ? ", " : " ") + std::string(name) + " " + m.dust.partTexts[i];
            if (name == "d" || name.starts_with("median")) line += " мкм";
        }
    }
    }
    if (m.slip == calc::SlipKind::Cunningham)
        line += ", поправка Каннингема λ " + calc::ShortestText(m.lambda) + " мкм";
    if (m.slip == calc::SlipKind::None) line += ", без поправки на скольжение";
    if (m.charging != calc::ChargingKind::Window) line += ", зарядка " + RussianChargingName(m.charging);
    if (m.velocitySd > 0) line += ", неравномерность скорости " + m.velocitySdText;
    // Tested by the text and not by the value, because 0 °C is a valid temperature and cannot
    // stand for one not given.
    if (!m.gasTemperatureText.empty()) line += ", газ " + m.gasTemperatureText + " °C";
    return line;
}

}  // namespace words
