/*
 * Reads the texts of the physics options into the options' calc::Model, and refuses combinations
 * that cannot go together. The Apply and Read functions share one local reader, which passes the
 * text to design::ReadModelText and words its problem, so a command-line option and a study's
 * column differ just in the name told. PhysicsCombinationError looks across the options, so it
 * belongs after they have been read, and it returns the first conflict it meets. The remaining
 * functions write the model's texts and the totals after each field as JSON or as a printed line.
 */
#include "batch/physicsoptions.h"

#include "calc/numtext.h"
#include "calc/run.h"
#include "calc/textbits.h"
#include "design/modeldraws.h"
#include "design/modeltext.h"
#include "words/model.h"

namespace batch {

namespace {

// The design layer's reader of one text, its problem in English after the option.
std::string Read(design::ModelText input, std::string_view value, calc::Model& choice, std::string_view option) {
    // The model is filled in place through choice. An empty string is the sign of success, which
    // Refused relies on to tell a read value from an error.
    const std::optional<design::ModelTextProblem> problem = design::ReadModelText(input, value, choice);
    return problem ? words::English(*problem, option) : std::string();
}

}  // namespace

// The option's name goes into the message and nowhere else, so a study can pass its column's name
// where the command line passes "--fields".
std::string ReadFields(std::string_view value, calc::Model& choice, std::string_view option) {
    return Read(design::ModelText::Fields, value, choice, option);
}

std::string ReadSneakage(std::string_view value, calc::Model& choice, std::string_view option) {
    return Read(design::ModelText::Sneakage, value, choice, option);
}

std::string ReadRapping(std::string_view value, calc::Model& choice, std::string_view option) {
    return Read(design::ModelText::Rapping, value, choice, option);
}

std::string ReadDust(std::string_view value, calc::Model& choice, std::string_view option) {
    return Read(design::ModelText::Dust, value, choice, option);
}

std::string ReadSlip(std::string_view value, calc::Model& choice, std::string_view option) {
    return Read(design::ModelText::Slip, value, choice, option);
}

namespace {

// A reader's error as a refusal: nothing when it read the value.
Refusal Refused(std::string error) { return error.empty() ? Refusal() : Refusal(std::move(error)); }

}  // namespace

Refusal ApplyFields(Options& o, std::string_view value) {
    // Set before the text is read, so it stays set even when the text is refused. The later checks
    // ask this flag rather than whether the model's fields are empty.
    o.fieldsGiven = true;
    return Refused(ReadFields(value, o.model, "--fields"));
}
Refusal ApplySneakage(Options& o, std::string_view value) {
    return Refused(ReadSneakage(value, o.model, "--sneakage"));
}
Refusal ApplyRapping(Options& o, std::string_view value) { return Refused(ReadRapping(value, o.model, "--rapping")); }
Refusal ApplyDust(Options& o, std::string_view value) { return Refused(ReadDust(value, o.model, "--dust")); }
Refusal ApplySlip(Options& o, std::string_view value) { return Refused(ReadSlip(value, o.model, "--slip")); }

// The name comes without dashes, so callers put "--" in front themselves.
std::string_view ModelOptionName(design::ModelText input) { return design::ModelTextOption(input); }

template <design::ModelText Input>
Refusal ApplyModelText(Options& o, std::string_view value) {
    // The joined name is a temporary that Read sees as a view. It lives until the whole return
    // expression is done, and the error that comes back is a string of its own.
    return Refused(Read(Input, value, o.model, "--" + std::string(ModelOptionName(Input))));
}
// The template's body is not in the header, so other source files can link only to the
// instantiations listed here. A further input needs its own line.
template Refusal ApplyModelText<design::ModelText::GasTemperature>(Options&, std::string_view);
template Refusal ApplyModelText<design::ModelText::GasPressure>(Options&, std::string_view);
template Refusal ApplyModelText<design::ModelText::Charging>(Options&, std::string_view);
template Refusal ApplyModelText<design::ModelText::Permittivity>(Options&, std::string_view);
template Refusal ApplyModelText<design::ModelText::IonMobility>(Options&, std::string_view);
template Refusal ApplyModelText<design::ModelText::IonDensity>(Options&, std::string_view);
template Refusal ApplyModelText<design::ModelText::CurrentDensity>(Options&, std::string_view);
template Refusal ApplyModelText<design::ModelText::VelocitySd>(Options&, std::string_view);
template Refusal ApplyModelText<design::ModelText::ParticleDensity>(Options&, std::string_view);

Refusal ApplySizes(Options& o, std::string_view value) {
    std::size_t bad = 0;
    const std::optional<std::vector<double>> sizes = design::ReadPositiveList(value, &bad);
    if (!sizes)
        return "--sizes takes diameters in µm above 0 separated by commas (such as 0.3,1,2.5,10), not " +
               calc::SingleQuoted(value);
    // The numbers and the text as typed are stored together, and only after the list was read, so
    // a refused text leaves both as they were.
    o.sizes = *sizes;
    o.sizesText = std::string(value);
    return {};
}

std::string AirViscosityText(const calc::Model& model) {
    // Multiplying by 1e5 gives the unit of the viscosity box: 1.8e-5 Pa s becomes about 1.8. The
    // product is formed in long double and narrowed just before it is rounded to six significant
    // digits.
    return calc::SignificantText(static_cast<double>(calc::AirViscosity(model.gasTemperature) * 1e5L), 6);
}

namespace {

// The least value a draw can take, and whether it can be that value.
double LowestDraw(const design::Distribution& d, bool& reached) {
    // A Normal counts as starting at 0 without reaching it; another kind starts at its a and can
    // take that value. So a Normal passes a rule of "above 0", while another kind with a = 0 does
    // not.
    reached = d.kind != design::DistributionKind::Normal;
    return d.kind == design::DistributionKind::Normal ? 0 : d.a;
}

// The usage error of a drawn physics input whose draws leave its range.
std::string VaryRangeError(const Options& o, const design::VaryInput& v) {
    bool reached = false;
    const double low = LowestDraw(v.distribution, reached), high = design::HighestDraw(v.distribution);
    // The name is tried as a text of the model, then as a share, then as a dust's part. The first
    // group that knows it decides, each with its own rule for the range.
    if (const std::optional<design::ModelText> input = design::DrawnModelText(v.name)) {
        // These two densities have to be given by their own option before they can be drawn. This
        // is asked before the range, so the message names the missing option.
        if (*input == design::ModelText::IonDensity && o.model.ionDensity.empty())
            return "--vary ion-density draws the ion density of --ion-density, which is not given";
        if (*input == design::ModelText::CurrentDensity && o.model.currentDensity.empty())
            return "--vary current-density draws the current density of --current-density, which is not given";
        // Gas temperature must stay above absolute zero, permittivity at 1 or more, the velocity's
        // deviation within 0 to 1, and the others above 0. The upper end matters only for the
        // deviation. A Normal has low 0 here, so it passes the last rule but not permittivity's.
        const bool ok = *input == design::ModelText::GasTemperature ? low > calc::kAbsoluteZero
                        : *input == design::ModelText::Permittivity ? low >= 1
                        : *input == design::ModelText::VelocitySd   ? low >= 0 && high <= 1
                                                                    : (low > 0 || (!reached && low >= 0));
        if (!ok)
            return "--vary " + v.name + " draws from " + calc::ShortestText(low) + " to " + calc::ShortestText(high) +
                   ", outside what --" + v.name + " takes";
        return {};
    }
    if (v.name == "sneakage" || v.name == "rapping") {
        // Exactly 1 is refused: draws from 0 to 0.99 pass, draws from 0 to 1 do not. Written as
        // !(high < 1), the test also refuses a high that is not a number.
        if (low < 0 || !(high < 1))
            return "--vary " + v.name + " draws shares from " + calc::ShortestText(low) + " to " +
                   calc::ShortestText(high) + ": it takes draws from 0 up to but not including 1";
        return {};
    }
    const std::optional<design::DustPartName> part = design::FindDustPart(v.name);
    // A name outside all three groups gets no range check here.
    if (!part) return {};
    // A part can be drawn only for the kind of dust the model holds: rosin-rammler-n needs --dust
    // rosin-rammler. The range is not looked at until the kinds agree.
    if (part->kind->kind != o.model.dust.kind)
        return "--vary " + v.name + " is a part of --dust " + std::string(part->kind->name) + ", which is not given";
    const calc::PartRule rule = part->kind->parts[part->part].rule;
    // A share may be 0 or 1 here, unlike the draws of sneakage and rapping, which stop short of 1.
    // The last case needs every draw above 1, so a Normal, with its low of 0, is refused there.
    const bool ok = rule == calc::PartRule::Positive ? (low > 0 || (!reached && low >= 0))
                    : rule == calc::PartRule::Share  ? low >= 0 && high <= 1
                                                     : low > 1;
    if (!ok)
        return "--vary " + v.name + " draws from " + calc::ShortestText(low) + " to " + calc::ShortestText(high) +
               ", but it takes " + words::English(rule);
    return {};
}

}  // namespace

bool IsPhysicsVaryName(std::string_view name) { return design::IsModelDrawName(name); }

std::string PhysicsVaryNames() {
    std::string names = "sneakage, rapping";
    // The names are built from the table of dust kinds, so a kind or part added there appears here
    // too. Kind rosin-rammler with part d adds ", rosin-rammler-d".
    for (const calc::DustKindInfo& k : calc::DustKinds())
        for (const calc::DustPart& part : k.parts) names += ", " + std::string(k.name) + "-" + std::string(part.name);
    return names;
}

std::string PhysicsCombinationError(const Options& o) {
    const calc::Model& p = o.model;
    // The design layer's own check of the model goes first. Its problem carries the input
    // concerned, from which the option's name in the message is made.
    if (const std::optional<design::ModelTextProblem> problem = design::CheckModel(p))
        return words::English(*problem, "--" + std::string(ModelOptionName(problem->input)));
    // The message names one conflicting option, in the order study, solve, vary. A drawn fit is
    // held in varyFit rather than in vary, so both are tested and both are told as --vary.
    if (!o.sizes.empty() && (o.study || o.solve || !o.vary.empty() || o.varyFit))
        return std::string("--sizes tells the sizes of one run: leave it out of ") + (o.study   ? "--study"
                                                                                      : o.solve ? "--solve"
                                                                                                : "--vary");
    if (o.fieldsGiven && (o.Text(calc::Input::EL) || o.Text(calc::Input::EE)))
        return "--fields gives each field's length and field strength: leave out --length and --field";
    if (o.fieldsGiven && o.solve && (*o.solve == "length" || *o.solve == "field"))
        return "--solve " + *o.solve + " does not go with --fields yet: solve for kw, gas-velocity or spacing";
    // Log-normal is the kind that median and sigma describe, and it may come with a size analysis.
    // Measured needs the size analysis and refuses median and sigma. Any other kind refuses all
    // three.
    const bool logNormal = p.dust.kind == calc::DustKind::LogNormal;
    const std::string kind(calc::DustKindInfoOf(p.dust.kind).name);
    if (p.dust.kind == calc::DustKind::Measured && !o.sizeAnalysis)
        return "--dust measured uses the points of --size-analysis: give one";
    // This has to be asked before FitInto stores the fitted median and sigma in the options'
    // texts. Asked afterwards, a measured dust would be refused for texts nobody typed.
    if (!logNormal && (o.Text(calc::Input::Edmed) || o.Text(calc::Input::Esigma)))
        return "--dust " + kind + " gives the dust: leave out --median and --sigma";
    if (!logNormal && p.dust.kind != calc::DustKind::Measured && o.sizeAnalysis)
        return "--dust " + kind + " gives the dust: leave out --size-analysis, or use --dust measured";
    if (!logNormal && o.varyFit) return "--vary fit draws a log-normal's median and sigma: not with --dust " + kind;
    if (!logNormal)
        for (const design::VaryInput& v : o.vary)
            if (v.name == "median" || v.name == "sigma")
                return "--vary " + v.name + " is the log-normal's: not with --dust " + kind;
    // Drawing the box's length or field is refused for the same reason as typing them: each field
    // in series brings its own.
    if (o.fieldsGiven)
        for (const design::VaryInput& v : o.vary)
            if (v.name == "length" || v.name == "field")
                return "--vary " + v.name + " is the box's, which --fields replaces";
    // Ranges come last, so a draw that conflicts with another option is told as that conflict and
    // not as a bad range.
    for (const design::VaryInput& v : o.vary)
        if (std::string error = VaryRangeError(o, v); !error.empty()) return error;
    return {};
}

std::string SetMeasuredPoints(calc::Model& choice, const std::string& file,
                              const std::vector<calc::MeasuredPoint>& points) {
    // The file's name stands where an option's name would, because the problem lies in the points
    // read from it.
    const std::optional<design::MeasuredProblem> problem = design::SetMeasuredPoints(choice, points);
    return problem ? words::English(*problem, file) : std::string();
}

void AddPhysicsInputs(json::Value& inputs, const calc::Model& choice) {
    // Without fields in series the key is still written, as an absent value rather than an empty
    // text.
    inputs.Add("fields", choice.fields.empty() ? json::Value::OptionalString(std::nullopt)
                                               : json::Value::String(choice.fieldsText));
    inputs.Add("sneakage", json::Value::String(choice.sneakageText));
    inputs.Add("rapping", json::Value::String(choice.rappingText));
    inputs.Add("dust", json::Value::String(choice.dust.Text()));
    inputs.Add("slip", json::Value::String(choice.slipText));
    // The keys of the gas and the charging are left out unless one of them was given. Inputs
    // without any keep just the five keys above.
    if (!choice.GasOrChargingGiven()) return;
    // Once one is given, all nine are listed, with the fallback text for those left empty: with
    // only a gas temperature of 150, gas-pressure reads "101.325". The fallbacks are literals, so
    // a changed default in the model must be changed here as well.
    const auto text = [&](const char* key, const std::string& given, const char* fallback) {
        inputs.Add(key, json::Value::String(given.empty() ? std::string(fallback) : given));
    };
    text("gas-temperature", choice.gasTemperatureText, "20");
    text("gas-pressure", choice.gasPressureText, "101.325");
    text("charging", choice.chargingText, "window");
    text("permittivity", choice.permittivityText, "4");
    text("ion-mobility", choice.ionMobilityText, "2.2e-4");
    // The ion density and the current density have no fallback: when not given they are written as
    // absent.
    inputs.Add("ion-density", choice.ionDensityText.empty() ? json::Value::OptionalString(std::nullopt)
                                                            : json::Value::String(choice.ionDensityText));
    inputs.Add("current-density", choice.currentDensityText.empty() ? json::Value::OptionalString(std::nullopt)
                                                                    : json::Value::String(choice.currentDensityText));
    text("velocity-sd", choice.velocitySdText, "0");
    text("particle-density", choice.particleDensityText, "2200");
}

std::string FieldTotalsLine(const std::vector<double>& totals) {
    std::string line = "Total after each field:";
    // Blanks around each total are trimmed so that the separators alone set the spacing. Totals
    // 0.41234 and 0.65432 give "Total after each field: 0.41234, 0.65432"; an empty list leaves
    // the heading alone.
    for (std::size_t i = 0; i < totals.size(); ++i)
        line += (i ? ", " : " ") + std::string(calc::TrimBlanks(calc::TotalText(totals[i])));
    return line + "\n";
}

std::optional<std::string> PhysicsHeaderError(const Options& o, std::span<const std::string> names) {
    // The fields may come from the command line or from a column, and the conflict is the same.
    // The message tells which of the two it was, the command line first.
    bool fields = o.fieldsGiven, box = false;
    for (const std::string& name : names) {
        fields = fields || name == "fields";
        box = box || name == "length" || name == "field";
    }
    if (fields && box)
        return std::string(o.fieldsGiven ? "--fields" : "the column fields") +
               " gives each field's length and field strength: leave out the columns length and field";
    // Only the dust of the command line is looked at; a dust named in the study's own column is
    // not judged here.
    if (o.model.dust.kind != calc::DustKind::LogNormal)
        for (const std::string& name : names)
            if (name == "median" || name == "sigma")
                return "--dust " + std::string(calc::DustKindInfoOf(o.model.dust.kind).name) +
                       " gives the dust: leave out the columns median and sigma";
    return std::nullopt;
}

json::Value FieldTotalsValue(const std::vector<double>& totals) {
    std::vector<json::Value> items;
    for (double t : totals) items.push_back(json::Value::Number(t));
    return json::Value::Array(std::move(items));
}

}  // namespace batch
