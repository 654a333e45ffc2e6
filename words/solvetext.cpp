/*
 * Puts a solve's result into English, with SolveAnswerText joining the pieces into one text. The
 * helpers for the outlet, the limit's target and the coverage return an empty string when they
 * have nothing to say, so their results are appended without a check. What they do return ends its
 * own line.
 */
#include "words/solvetext.h"

#include <cctype>

#include "calc/lognormalfit.h"
#include "calc/numtext.h"
#include "design/emission.h"
#include "design/steperror.h"
#include "design/study.h"
#include "design/warnings.h"
#include "words/problems.h"

namespace words {

using namespace design;

namespace {

std::string Six(double v) { return calc::SixDigits(v); }

}  // namespace

std::string OutletLine(const Emission& e) {
    if (!e.outlet) return {};
    // With a limit the outlet's text is chosen against that limit, even when no verdict follows;
    // the bound shows only above 0.
    const std::string value = (e.limit ? OutletText(*e.outlet, *e.limit) : Six(*e.outlet)) +
                              (e.outletBound > 0 ? " ± " + BoundText(e.outletBound) : std::string()) + " mg/m³";
    std::string line = "Outlet: " + value;
    if (e.limit && e.verdict) {
        line += " (limit " + Six(*e.limit) + " mg/m³): " + VerdictName(*e.verdict);
        if (*e.verdict == Verdict::Undecided) line += ": " + value + " against the limit; tighten --converge-tolerance";
    }
    return line + "\n";
}

std::string LimitTargetLine(std::string_view inlet, std::string_view limit) {
    const std::optional<std::string> target = LimitTargetText(inlet, limit);
    if (!target) return {};
    const std::string in(inlet), out(limit);
    return "The target " + *target + " is 1 - " + out + " mg/m³ / (1000 x " + in + " g/m³): the limit " + out +
           " mg/m³ at an inlet loading of " + in + " g/m³.\n";
}

std::string Capitalized(std::string sentence) {
    // toupper is undefined for a negative char, so a byte of a UTF-8 letter such as "±" must pass
    // through unsigned char first.
    if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

std::string CoverageNote(double coverage, std::string_view dmaxText) {
    // The negated test also returns nothing for NaN; exactly 0.99 gives no note, while 0.985 goes
    // on as 98.5 percent.
    if (!(coverage < 0.99)) return {};
    const std::string percent = calc::FormatReal(static_cast<long double>(coverage) * 100.0L, 0, 1);
    return Capitalized(TableCounts(percent, dmaxText)) +
           "; the total leaves out the rest: raise --max-diameter to count them.\n";
}

std::string NoAnswerText(const SolveAnswer& answer) {
    return "no answer: " + (answer.problem ? English(*answer.problem) : std::string());
}

std::string SolveAnswerText(const calc::Model& model, const calc::InputTexts& base, const SolveRequest& request,
                            const SolveAnswer& answer, const SolveEmission& emission, std::string_view between,
                            double totalBound) {
    if (!answer.found) return {};
    const std::string name = "--" + std::string(request.input->name);
    const std::string bound = totalBound > 0 ? " ± " + BoundText(totalBound) : std::string();
    const std::string reached =
        request.limit ? ", whose outlet meets the limit" : ", at least the target " + request.targetText;
    std::string text = name + " " + answer.value + " gives a total efficiency of " + answer.total + bound + reached +
                       (totalBound > 0 ? " for the whole bound" : "") + ";\n";
    // The neighbour lies on the weaker side: where efficiency rises with the input that is the
    // next smaller value, otherwise the next larger.
    text += name + " " + answer.neighbour + ", the next " + (request.input->rises ? "smaller" : "larger") +
            " value of " + std::to_string(request.digits) + " digits, gives " + answer.neighbourTotal + ".\n";
    if (emission.inlet && emission.limit) text += LimitTargetLine(*emission.inlet, *emission.limit);
    if (emission.inlet) {
        // A limit that ReadPositive can't read becomes nullopt, as if none were given, and the
        // outlet is still asked for.
        const std::optional<double> limit = emission.limit ? ReadPositive(*emission.limit) : std::nullopt;
        text += OutletLine(
            EmissionOf(answer.described, ReadPositive(*emission.inlet), limit, answer.totalValue, totalBound));
    }
    // Goes in unchanged, so it must bring its own line end, or the coverage note runs on in the
    // same line.
    text += between;
    if (answer.coverage) {
        const std::string dmax = calc::Text(base, calc::Input::Edmax);
        std::string note = CoverageNote(*answer.coverage, dmax);
        // Above the note's 99 % the tail can still outweigh what a high target leaves.
        if (note.empty() && SolveTail(model, base, request, answer))
            note = Capitalized(TableCounts(CoveredPercent(*answer.coverage), dmax)) + ".\n";
        text += note;
    }
    return text;
}

}  // namespace words
