/*
 * Turns warnings and problems found elsewhere into English sentences. Each English overload
 * switches on the kind and fills a fixed sentence with the fields that kind uses; the last two
 * functions apply the warning overload to a whole span, as a list or as one string. No condition
 * is checked here, so limits quoted in the wording, such as 0.5 or a tenth, must be kept equal to
 * those of the code that raises the warnings.
 */
#include "words/english.h"

#include "calc/numtext.h"
#include "calc/textbits.h"
#include "words/problems.h"

namespace words {

namespace {

// What a physical input of zero or less is, by its box.
const char* Physical(calc::Input box) {
    // The default stands for Kw but also catches every box not listed, so another input that can
    // raise NotPositive needs its own case or it will be called a coefficient.
    switch (box) {
    case calc::Input::Edmed: return "median diameter";
    case calc::Input::Evjaz: return "gas viscosity";
    case calc::Input::EL: return "length";
    case calc::Input::EH: return "electrode spacing";
    case calc::Input::EE: return "field strength";
    case calc::Input::EVG: return "gas velocity";
    default: return "coefficient Kw";
    }
}

std::string Three(double v) { return calc::SignificantText(v, 3); }

std::string OnePercentOfPenetration(const design::Warning& w) {
    return "1 % of the penetration 1 - " + std::string(w.againstTarget ? "target" : "total") + " = " +
           Three(w.penetration);
}

}  // namespace

std::string English(const design::Warning& w) {
    using design::WarningKind;
    // Built before the switch whatever the kind, though only the first four kinds use it, so
    // OptionLabel is called with w.input for the other kinds too.
    const std::string named = OptionLabel(w.input) + " " + calc::SingleQuoted(w.text);
    switch (w.kind) {
    case WarningKind::TextReadInPart:
        return named + " reads as " + w.readAs + ": the window reads the number at the start of the text";
    case WarningKind::SpinNotWhole:
        return named + " reads as " + w.readAs + ": the box takes a whole number, else its lowest value";
    case WarningKind::NotPositive:
        return named + " is zero or less: the " + Physical(w.box) +
               " must be positive, else the total is no efficiency";
    case WarningKind::KwAboveOne:
        return named + " is above 1: the coefficient reduces the drift velocity, so it lies between 0 and 1";
    // The meaning of amount depends on the kind: here the share beyond the table, under Step the
    // estimated change of the total, under FewIons a fraction of the saturation charge. limit
    // likewise holds a field strength for Sparkover and a particle size for FewIons.
    case WarningKind::Tail:
        return TableCounts(CoveredPercent(w.coverage), w.text) + ": the share beyond it, " + Three(w.amount) +
               ", is more than " + OnePercentOfPenetration(w) + "; raise --max-diameter, or use --converge";
    case WarningKind::Step:
        return "the step " + w.text + " moves the total by about " + Three(w.amount) +
               " (estimated from the run), more than " + OnePercentOfPenetration(w) +
               "; lower --step, or use --converge";
    case WarningKind::EndedOnPage: return "the run ended on a message page: " + PageText(w.end);
    case WarningKind::CalibratedKwAboveOne:
        return "the calibrated --kw " + w.text +
               " is above 1, outside the physical range: the coefficient reduces the drift velocity, so the model "
               "collects less than the measured efficiency even at full drift velocity; check the measured "
               "efficiency, the field strength, the gas velocity and the dust's size analysis";
    case WarningKind::Sparkover:
        return "the field strength of field " + std::to_string(w.field) + ", " + w.text +
               " kV/m, is above the sparkover of air at the gas's density, " + calc::SignificantText(w.limit, 4) +
               " kV/m: the unit would spark before it reached it";
    case WarningKind::FewIons:
        // The amount is a fraction and is shown in percent: 0.05 reads as 5 %.
        return "particles of the median size, " + calc::SignificantText(w.limit, 4) + " µm, reach " +
               calc::SignificantText(w.amount * 100, 3) +
               " % of their field saturation charge in the unit, less than a tenth: too few ions; check the "
               "current density";
    case WarningKind::UnevenFlow:
        return "--velocity-sd " + w.text +
               " is above 0.5: a gas distribution that fails the usual acceptance (a relative standard deviation of "
               "the velocity of at most 0.25 or so); the answer holds for that flow only";
    }
    // Reached only by a value outside the listed kinds. With no default case, compilers can warn
    // when a new kind has no sentence.
    return {};
}

std::string English(const design::UncertaintyProblem& p) {
    using Kind = design::UncertaintyProblem::Kind;
    switch (p.kind) {
    case Kind::NothingVaried: return "nothing to vary: give --vary NAME=DIST, or --vary fit with --size-analysis";
    case Kind::FitDrawsMedianOrSigma: return "--vary fit draws the median and sigma: leave out --vary " + p.name;
    case Kind::InletVariedWithoutInlet: return "--vary inlet needs --inlet, the nominal loading";
    case Kind::InletDrawnTooHigh:
        return "--vary inlet draws loadings up to " + calc::ShortestText(p.highest) +
               " g/m³, above the 1e6 an inlet may be";
    case Kind::LimitWithoutInlet: return "--limit needs --inlet, the loading the outlet is reckoned from";
    // The reason lies in a nested problem, which has its own English overload.
    case Kind::LimitNeedsNoCleaning: return English(p.limit);
    }
    return {};
}

std::string English(const design::DistributionProblem& p) {
    using Kind = design::DistributionProblem::Kind;
    // These texts describe what was expected, not what went wrong, so most of them begin with the
    // form. Any form other than Uniform or Normal is written as triangular; UnknownForm ignores
    // this string and lists all three.
    const std::string form = p.form == design::DistributionKind::Uniform  ? "uniform:LOW:HIGH"
                             : p.form == design::DistributionKind::Normal ? "normal:MEAN:SD"
                                                                          : "triangular:LOW:MODE:HIGH";
    switch (p.kind) {
    case Kind::UnknownForm: return "a distribution uniform:LOW:HIGH, normal:MEAN:SD or triangular:LOW:MODE:HIGH";
    // The count comes from NumberCount, so it has to agree with the placeholders written out in
    // form above.
    case Kind::WrongCount: return form + ", " + std::to_string(design::NumberCount(p.form)) + " numbers after the name";
    case Kind::NotANumber: return form + " with numbers such as 0.5 or 1e-3, not '" + p.part + "'";
    case Kind::TooLarge: return form + " with numbers of at most 1e300 in size ('" + p.part + "' is larger)";
    case Kind::LowAboveHigh: return form + " with LOW at most HIGH";
    case Kind::NegativeSd: return form + " with an SD of 0 or more";
    case Kind::MeanNotPositive: return form + " with a MEAN above 0 (draws at or below 0 are drawn again)";
    case Kind::ModeOutside: return form + " with MODE between LOW and HIGH";
    }
    // A kind outside the list still yields the expected form, where the two overloads above return
    // an empty string.
    return form;
}

// Gives one text per warning in the same order, so an index into the result also fits the span.
std::vector<std::string> English(std::span<const design::Warning> warnings) {
    std::vector<std::string> texts;
    for (const design::Warning& w : warnings) texts.push_back(English(w));
    return texts;
}

std::string JoinedEnglish(std::span<const design::Warning> warnings) {
    std::string joined;
    for (const design::Warning& w : warnings) {
        // The joint goes in front of each text once something has been written, so two warnings
        // give first, joint, second, with none at the end. An empty span gives an empty string.
        if (!joined.empty()) joined += design::kWarningJoint;
        joined += English(w);
    }
    return joined;
}

}  // namespace words
