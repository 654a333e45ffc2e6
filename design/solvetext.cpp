/*
 * Puts a solve's numbers into sentences. SolveAnswerText joins the answer, its neighbour, the
 * origin of a limit's target, the outlet and a note on uncounted dust, while SolveWarnings
 * collects the warnings apart from it. Both consult TailOf, so the note and the warning follow the
 * same test. The line builders return an empty string when they have nothing to say, which lets
 * callers append the result unchecked.
 */
#include "design/solvetext.h"

#include <cctype>

#include "calc/lognormalfit.h"
#include "calc/numtext.h"
#include "design/emission.h"
#include "design/study.h"
#include "design/warnings.h"

namespace design {

namespace {

std::string Six(double v) { return calc::SixDigits(v); }

// The table leaves out more of the dust than the target's penetration can
// bear: the warning that says so, for a found answer only.
std::optional<std::string> TailOf(const calc::InputTexts& base, const SolveRequest& request,
                                  const SolveAnswer& answer) {
    const std::optional<long double> target = ReadTarget(request.targetText);
    if (!answer.found || !answer.coverage || !target) return std::nullopt;
    return TailWarning(base, {*answer.coverage, answer.lastDiameter}, static_cast<double>(*target), true);
}

}  // namespace

// Without an inlet loading only the limit is filled in; the verdict needs both. Outlet and verdict
// come from the total's text, not from its full-precision value.
Emission EmissionOf(std::optional<double> inlet, std::optional<double> limit, std::string_view totalText) {
    Emission e;
    e.limit = limit;
    if (!inlet) return e;
    e.outlet = OutletOf(*inlet, totalText);
    if (e.limit) e.meets = Meets(totalText, *inlet, *e.limit);
    return e;
}

std::string OutletLine(const Emission& e) {
    if (!e.outlet) return {};
    std::string line = "Outlet: " + Six(*e.outlet) + " mg/m³";
    // The first test of meets asks whether there is a verdict, the second reads it.
    if (e.limit && e.meets) line += " (limit " + Six(*e.limit) + " mg/m³): " + (*e.meets ? "meets" : "exceeds");
    return line + "\n";
}

std::optional<std::string> LimitTargetText(std::string_view inlet, std::string_view limit) {
    const std::optional<double> in = ReadPositive(inlet), out = ReadPositive(limit);
    if (!in || !out) return std::nullopt;
    return LimitTarget(*in, *out);
}

std::string LimitTargetLine(std::string_view inlet, std::string_view limit) {
    const std::optional<std::string> target = LimitTargetText(inlet, limit);
    if (!target) return {};
    const std::string in(inlet), out(limit);
    // An inlet of 10 g/m³ and a limit of 50 mg/m³ give 1 - 50 / 10000 = 0.995.
    return "The target " + *target + " is 1 - " + out + " mg/m³ / (1000 x " + in + " g/m³): the limit " + out +
           " mg/m³ at an inlet loading of " + in + " g/m³.\n";
}

std::string Capitalized(std::string sentence) {
    // toupper is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII.
    if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

std::string CoverageNote(double coverage, std::string_view dmaxText) {
    // Exactly 0.99 gets no note; 0.985 is reported as 98.5.
    if (!(coverage < 0.99)) return {};
    const std::string percent = calc::FormatReal(static_cast<long double>(coverage) * 100.0L, 0, 1);
    return Capitalized(TableCounts(percent, dmaxText)) +
           "; the total leaves out the rest: raise --max-diameter to count them.\n";
}

std::string NoAnswerText(const SolveAnswer& answer) { return "no answer: " + answer.error; }

std::vector<std::string> SolveWarnings(const calc::InputTexts& base, const SolveRequest& request,
                                       const SolveAnswer& answer) {
    std::vector<std::string> warnings = InputWarnings(base, InputColumns());
    if (std::optional<std::string> tail = TailOf(base, request, answer)) warnings.push_back(std::move(*tail));
    return warnings;
}

std::string SolveAnswerText(const calc::InputTexts& base, const SolveRequest& request, const SolveAnswer& answer,
                            const SolveEmission& emission, std::string_view between) {
    if (!answer.found) return {};
    const std::string name = "--" + std::string(request.input->name);
    std::string text = name + " " + answer.value + " gives a total efficiency of " + answer.total +
                       ", at least the target " + request.targetText + ";\n";
    // The neighbour misses the target, so it is the smaller value when the total rises with the
    // input and the larger one when it falls.
    text += name + " " + answer.neighbour + ", the next " + (request.input->rises ? "smaller" : "larger") +
            " value of " + std::to_string(request.digits) + " digits, gives " + answer.neighbourTotal + ".\n";
    if (emission.inlet && emission.limit) text += LimitTargetLine(*emission.inlet, *emission.limit);
    if (emission.inlet) {
        const std::optional<double> limit = emission.limit ? ReadPositive(*emission.limit) : std::nullopt;
        // Using the printed total keeps the outlet consistent with the efficiency stated above it.
        text += OutletLine(EmissionOf(ReadPositive(*emission.inlet), limit, answer.total));
    }
    // Inserted as it is, so the caller supplies any line break.
    text += between;
    if (answer.coverage) {
        const std::string dmax = calc::Text(base, calc::Input::Edmax);
        std::string note = CoverageNote(*answer.coverage, dmax);
        // Above the note's 99 % the tail can still outweigh what a high target leaves.
        if (note.empty() && TailOf(base, request, answer))
            note = Capitalized(TableCounts(CoveredPercent(*answer.coverage), dmax)) + ".\n";
        text += note;
    }
    return text;
}

}  // namespace design
