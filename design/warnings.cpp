/*
 * Turns the typed texts, the model and the numbers of a run or a solve into a list of Warning
 * values. The texts are judged one by one, the gas and charging from the model, and the tail and
 * step against the penetration the answer leaves. RunWarnings and SolveWarnings join these parts
 * in a fixed order, inputs first, so the same input gives the same list. Nothing is kept between
 * calls.
 */
#include "design/warnings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "calc/models.h"
#include "calc/numtext.h"
#include "design/steperror.h"
#include "design/trial.h"
#include "calc/modelrun.h"
#include "calc/textbits.h"

namespace design {

namespace {

// Rests on the order of calc::Input: every value from SEtd on counts as a spin box, so a real's
// box added after it would be parsed as an integer.
bool IsSpin(calc::Input box) { return box >= calc::Input::SEtd; }

// Any box without a case of its own gets kSEpintMin, so a new spin box with another minimum needs
// a case here.
std::int32_t SpinMinimum(calc::Input box) {
    switch (box) {
    case calc::Input::SEtd: return calc::kSEtdMin;
    case calc::Input::SEtf: return calc::kSEtfMin;
    case calc::Input::SEtR: return calc::kSEtRMin;
    default: return calc::kSEpintMin;
    }
}

// The inputs that describe something physical, which a value of zero or
// less turns into arithmetic without meaning.
constexpr calc::Input kPhysical[] = {
    calc::Input::Edmed, calc::Input::Evjaz, calc::Input::EL,     calc::Input::EH,
    calc::Input::EE,    calc::Input::EVG,   calc::Input::EditKW,
};

// The text the window reads from a real's text only in part: its number
// part, or nullopt when it reads the whole text (blanks around it aside).
std::optional<std::string> PartRead(std::string_view text) {
    // ParseReal sets end to how far it read. For "12x" with end at 2 the rest is "x", so "12" is
    // returned; for "12 " the rest is blank and the text counts as whole. A text with no number
    // leaves end at 0 and is told as read as "0", an empty one included.
    std::size_t end = 0;
    calc::ParseReal(text, end);
    if (end > 0 && calc::TrimBlanks(text.substr(end)).empty()) return std::nullopt;
    return end == 0 ? std::string("0") : std::string(calc::TrimBlanks(text.substr(0, end)));
}

}  // namespace

std::vector<Warning> InputWarnings(const calc::InputTexts& texts, std::span<const Column> names) {
    std::vector<Warning> warnings;
    for (const Column& c : names) {
        const std::string& text = calc::Text(texts, c.box);
        const auto warning = [&](WarningKind kind, std::string readAs = {}) {
            Warning w;
            w.kind = kind;
            w.input = c.name;
            w.box = c.box;
            w.text = text;
            w.readAs = std::move(readAs);
            warnings.push_back(std::move(w));
        };
        // A spin box is checked for a whole number only; the continue keeps it out of the checks
        // for reals below.
        if (IsSpin(c.box)) {
            if (!calc::ParseIntText(text).valid) warning(WarningKind::SpinNotWhole, std::to_string(SpinMinimum(c.box)));
            continue;
        }
        // This does not end the checks: a physical input with no number in it gets both
        // TextReadInPart, read as 0, and NotPositive.
        if (const auto read = PartRead(text)) warning(WarningKind::TextReadInPart, *read);
        for (const calc::Input box : kPhysical) {
            if (box != c.box) continue;
            const long double value = calc::ParseReal(text);
            // Written as a negation so that a NaN also lands here. The else keeps the two kinds
            // apart: a Kw gets at most one of them.
            if (!(value > 0))
                warning(WarningKind::NotPositive);
            else if (c.box == calc::Input::EditKW && value > 1)
                warning(WarningKind::KwAboveOne);
        }
    }
    return warnings;
}

double ShareBeyond(const calc::Model& model, const calc::InputTexts& texts, double d) {
    // A share the model gives itself goes before the log-normal of the texts, whose median and
    // sigma are then not read at all.
    if (const std::optional<long double> beyond = calc::BeyondOf(model, texts, d)) return static_cast<double>(*beyond);
    const long double median = calc::ParseReal(calc::Text(texts, calc::Input::Edmed));
    const long double sigma = calc::ParseReal(calc::Text(texts, calc::Input::Esigma));
    // The negated comparisons turn away NaN too. A sigma of exactly 1 must go as well, since its
    // logarithm is 0 and divides below.
    if (!(median > 0) || !(sigma > 1) || !std::isfinite(median) || !std::isfinite(sigma) || !(d > 0))
        return std::numeric_limits<double>::quiet_NaN();
    // The distance of d from the median in standard deviations of ln d: median 10, sigma 2 and d
    // 40 give ln 4 / ln 2 = 2, beyond which about 2.3 % of a normal lies.
    const long double z = std::log(static_cast<long double>(d) / median) / std::log(sigma);
    return static_cast<double>(calc::LogNormalBeyond(z));
}

std::optional<Warning> TailWarning(const calc::Model& model, const calc::InputTexts& texts, const Counted& counted,
                                   double total, bool againstTarget) {
    long double left = ShareBeyond(model, texts, counted.lastDiameter);
    if (std::isnan(left)) left = 1.0L - counted.coverage;
    const long double penetration = 1.0L - total;
    // With a total of 0.99 the penetration is 0.01, so a share above 0.0001 warns. The second test
    // matters for a total above 1: the penetration is then negative, and a share of 0 would pass
    // the first.
    if (!(left > 0.01L * penetration) || !(left > 0)) return std::nullopt;
    Warning w;
    w.kind = WarningKind::Tail;
    w.input = "max-diameter";
    w.box = calc::Input::Edmax;
    w.text = std::string(calc::TrimBlanks(calc::Text(texts, calc::Input::Edmax)));
    w.amount = static_cast<double>(left);
    w.penetration = static_cast<double>(penetration);
    w.coverage = counted.coverage;
    w.againstTarget = againstTarget;
    return w;
}

std::optional<Warning> PageWarning(calc::RunEnd end) {
    bool words = false;
    // The page is judged by its text, not by the kind of end: one whose lines are all blank gives
    // no warning, so callers may pass any end.
    for (const std::string& line : calc::PageLines(end)) words = words || !calc::TrimBlanks(line).empty();
    if (!words) return std::nullopt;
    Warning w;
    w.kind = WarningKind::EndedOnPage;
    w.end = end;
    return w;
}

std::vector<Warning> ModelWarnings(const calc::Model& model, const calc::InputTexts& texts) {
    std::vector<Warning> found;
    if (!model.GasOrChargingGiven()) return found;
    calc::CalcState s;
    try {
        calc::ReadInputs(texts, s);
    } catch (const calc::FpFault&) {
        // The fault's state is cleared before returning, so that it does not reach the caller's
        // arithmetic. Texts that cannot be read give no model warnings.
        calc::fpu::Clear();
        return found;
    }
    // In kV/m, like the fields it is compared with: 3000 at 293.15 K and 101.325 kPa, and 1500 at
    // twice that temperature, where the gas is half as dense.
    const long double sparkover = 3000.0L * (293.15L / model.GasKelvin()) * (model.gasPressure / 101.325L);
    std::vector<double> strengths;
    for (const calc::FieldChoice& f : model.fields) strengths.push_back(f.field);
    // The fields of the model replace the single field of the texts, which counts as field 1 when
    // the model has none.
    if (strengths.empty()) strengths.push_back(s.E);
    for (std::size_t j = 0; j < strengths.size(); ++j)
        if (strengths[j] > sparkover) {
            Warning w;
            w.kind = WarningKind::Sparkover;
            w.field = j + 1;
            w.amount = strengths[j];
            w.limit = static_cast<double>(sparkover);
            w.text = calc::SignificantText(strengths[j], 6);
            found.push_back(std::move(w));
        }
    // The precipitator is built only from positive inputs and a finite median; otherwise the
    // charge is left unjudged.
    if (model.charging != calc::ChargingKind::Window && s.H > 0 && s.VG > 0 && s.vjaz > 0 && s.E > 0 && s.L > 0)
        if (const std::optional<long double> median = calc::MedianOf(model, texts); median && std::isfinite(*median)) {
            try {
                const std::optional<double> share =
                    calc::MakePrecipitator(model, s)->SaturationShare(static_cast<double>(*median));
                if (share && *share < 0.1) {
                    Warning w;
                    w.kind = WarningKind::FewIons;
                    w.amount = *share;
                    w.limit = static_cast<double>(*median);
                    found.push_back(std::move(w));
                }
            } catch (const calc::FpFault&) {
            }
            // Reached after a normal end and after a caught fault alike, so neither leaves
            // floating-point state behind.
            calc::fpu::Clear();
        }
    if (model.velocitySd > 0.5) {
        Warning w;
        w.kind = WarningKind::UnevenFlow;
        w.amount = model.velocitySd;
        w.text = model.velocitySdText;
        found.push_back(std::move(w));
    }
    return found;
}

std::vector<Warning> RunWarnings(const calc::Model& model, const calc::InputTexts& texts, std::span<const Column> names,
                                 const calc::RunOutcome& run, const calc::CalcState& state,
                                 std::optional<double> stepError) {
    std::vector<Warning> found = InputWarnings(texts, names);
    for (Warning& w : ModelWarnings(model, texts)) found.push_back(std::move(w));
    // Both are needed: the coverage is dereferenced below, and the last diameter and total in
    // state are used only for a completed run.
    const bool completed = run.end == calc::RunEnd::Completed && run.coverage;
    if (completed)
        if (auto tail = TailWarning(model, texts, {*run.coverage, state.d}, state.etaTotal))
            found.push_back(std::move(*tail));
    if (completed && stepError)
        if (auto step = StepWarning(model, texts, *stepError, state.etaTotal)) found.push_back(std::move(*step));
    if (auto page = PageWarning(run.end)) found.push_back(std::move(*page));
    return found;
}

std::optional<Warning> SolveTail(const calc::Model& model, const calc::InputTexts& base, const SolveRequest& request,
                                 const SolveAnswer& answer) {
    const std::optional<long double> target = ReadTarget(request.targetText);
    // Without a found answer, its coverage and a readable target there is nothing to compare. The
    // target then stands in for the total: 0.99 leaves a penetration of 0.01.
    if (!answer.found || !answer.coverage || !target) return std::nullopt;
    return TailWarning(model, base, {*answer.coverage, answer.lastDiameter}, static_cast<double>(*target), true);
}

std::vector<Warning> SolveWarnings(const calc::Model& model, const calc::InputTexts& base, const SolveRequest& request,
                                   const SolveAnswer& answer) {
    std::vector<Warning> warnings = InputWarnings(base, InputColumns());
    for (Warning& w : ModelWarnings(model, base)) warnings.push_back(std::move(w));
    if (std::optional<Warning> tail = SolveTail(model, base, request, answer)) warnings.push_back(std::move(*tail));
    const std::optional<long double> required = RequiredTotal(model, request);
    if (answer.found && answer.stepError && required)
        if (auto step = StepWarning(model, base, *answer.stepError, static_cast<double>(*required), true))
            warnings.push_back(std::move(*step));
    // The order of the tests matters: the input and the value are looked at only once an answer is
    // found.
    if (answer.found && request.input->box == calc::Input::EditKW && calc::ParseReal(answer.value) > 1) {
        Warning w;
        w.kind = WarningKind::CalibratedKwAboveOne;
        w.input = "kw";
        w.box = calc::Input::EditKW;
        w.text = answer.value;
        warnings.push_back(std::move(w));
    }
    return warnings;
}

}  // namespace design
