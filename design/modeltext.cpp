/*
 * Turns the texts that describe a model into its numbers, and refuses a text by returning a
 * problem as values. ReadModelText hands a text to the reader of its input, which writes to the
 * model only once the whole text has passed. Number and text are stored together, and an empty
 * text later tells that the input was not given. Rules that span several inputs wait for
 * CheckModel, so it has to run after the texts are read; ReadModelColumns does both for a study's
 * line. SetMeasuredPoints fills the part of the dust that the texts do not carry.
 */
#include "design/modeltext.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace design {

namespace {

using Kind = ModelTextProblem::Kind;

// A number written whole, finite.
std::optional<double> ReadNumber(std::string_view text) {
    double value = 0;
    // from_chars takes a decimal point whatever the locale and skips no blanks, so " 5" is refused
    // and "0,5" stops at the comma, short of the end. It also reads "inf" and "nan", which is why
    // isfinite is asked as well.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ReadAbove0(std::string_view text) {
    const std::optional<double> v = ReadNumber(text);
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

// Gives at least one piece, so parts[0] exists even for an empty text. Empty pieces are kept:
// "a,,b" gives three and "a," gives two, which lets the readers name the place of a missing item.
// The pieces are views into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

ModelTextProblem Problem(Kind kind, ModelText input, std::string_view text) {
    ModelTextProblem p;
    p.kind = kind;
    p.input = input;
    p.text = std::string(text);
    return p;
}

// Collects the fields in a vector of its own and moves it into the model at the end, so a bad
// third field does not leave the first two behind. "5:300,5:250" becomes two fields, each with its
// numbers and its texts as typed.
std::optional<ModelTextProblem> ReadFields(std::string_view value, calc::Model& model) {
    std::vector<calc::FieldChoice> fields;
    const std::vector<std::string_view> items = Split(value, ',');
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Places are told from 1, and the problem carries the whole text beside the piece at
        // fault.
        const auto problem = [&](Kind kind, std::string_view item) {
            ModelTextProblem p = Problem(kind, ModelText::Fields, value);
            p.field = i + 1;
            p.item = std::string(item);
            return p;
        };
        const std::vector<std::string_view> pair = Split(items[i], ':');
        // Asked before the count of the pair, because an empty item splits into one empty piece
        // and would otherwise be told as no pair.
        if (items[i].empty()) return problem(Kind::FieldEmpty, {});
        if (pair.size() != 2) return problem(Kind::FieldNotPair, items[i]);
        // Both halves are read before either is judged; when both are bad, the length is the one
        // told.
        const std::optional<double> length = ReadAbove0(pair[0]), field = ReadAbove0(pair[1]);
        if (!length) return problem(Kind::LengthNotPositive, pair[0]);
        if (!field) return problem(Kind::StrengthNotPositive, pair[1]);
        fields.push_back({*length, *field, std::string(pair[0]), std::string(pair[1])});
    }
    model.fields = std::move(fields);
    model.fieldsText = std::string(value);
    return std::nullopt;
}

std::optional<ModelTextProblem> ReadShare(ModelText input, std::string_view value, double& out, std::string& text) {
    const std::optional<double> v = ReadNumber(value);
    // 0 passes and 1 does not: "0.05" is stored, "1" and "-0.1" are refused with the old share
    // kept.
    if (!v || !(*v >= 0) || !(*v < 1)) return Problem(Kind::ShareOutside, input, value);
    out = *v;
    text = std::string(value);
    return std::nullopt;
}

std::optional<ModelTextProblem> ReadDust(std::string_view value, calc::Model& model) {
    const std::vector<std::string_view> parts = Split(value, ':');
    // The first piece names the kind and the others are its numbers: "rosin-rammler:8:1.1" splits
    // into three pieces, so two numbers are compared with the kind's parts.
    const calc::DustKindInfo* kind = calc::FindDustKind(parts[0]);
    if (!kind) return Problem(Kind::UnknownDust, ModelText::Dust, value);
    // The count has to match before the loop below, which takes parts[i + 1] for each part of the
    // kind. Split gives at least one piece, so the subtraction cannot wrap.
    if (parts.size() - 1 != kind->parts.size()) {
        ModelTextProblem p = Problem(Kind::DustPartCount, ModelText::Dust, value);
        p.dust = kind->kind;
        p.count = parts.size() - 1;
        return p;
    }
    calc::DustChoice dust;
    dust.kind = kind->kind;
    for (std::size_t i = 0; i < kind->parts.size(); ++i) {
        const calc::DustPart& part = kind->parts[i];
        const std::optional<double> v = ReadNumber(parts[i + 1]);
        // A Positive part is above 0, a Share lies from 0 to 1 with both ends allowed, and the
        // remaining rule asks for more than 1. A new rule would fall into that last case unless it
        // gets a branch.
        const bool ok = v && (part.rule == calc::PartRule::Positive ? *v > 0
                              : part.rule == calc::PartRule::Share  ? *v >= 0 && *v <= 1
                                                                    : *v > 1);
        if (!ok) {
            ModelTextProblem p = Problem(Kind::DustPartOutside, ModelText::Dust, value);
            p.dust = kind->kind;
            p.part = i;
            p.item = std::string(parts[i + 1]);
            return p;
        }
        dust.parts.push_back(*v);
        dust.partTexts.emplace_back(parts[i + 1]);
    }
    // The measured points come through SetMeasuredPoints and not from this text. They are carried
    // over before the old dust is replaced, so the points and the dust's text may be given in
    // either order.
    dust.points = model.dust.points;
    model.dust = std::move(dust);
    return std::nullopt;
}

std::optional<ModelTextProblem> ReadSlip(std::string_view value, calc::Model& model) {
    // These starting values are what a bare "cunningham" means. The "window" and "none" texts
    // store the same mean free path, so a length from an earlier "cunningham:0.07" does not linger
    // in the model.
    calc::SlipKind slip = calc::SlipKind::Cunningham;
    double lambda = calc::kAirMeanFreePath;
    if (value == "window") {
        slip = calc::SlipKind::Window;
    } else if (value == "none") {
        slip = calc::SlipKind::None;
    } else if (value.starts_with("cunningham:")) {
        // 11 is the length of "cunningham:" with its colon. With nothing after the colon the rest
        // is empty, which ReadAbove0 refuses.
        const std::optional<double> read = ReadAbove0(value.substr(11));
        if (!read) return Problem(Kind::SlipUnknown, ModelText::Slip, value);
        lambda = *read;
    } else if (value != "cunningham") {
        return Problem(Kind::SlipUnknown, ModelText::Slip, value);
    }
    model.slip = slip;
    model.lambda = lambda;
    model.slipText = std::string(value);
    return std::nullopt;
}

// The place is 0 for a single number and counts from 1 in a list.
ModelTextProblem Outside(ModelText input, std::string_view text, std::size_t place, std::string_view item) {
    ModelTextProblem p = Problem(Kind::ValueOutside, input, text);
    p.field = place;
    p.item = std::string(item);
    return p;
}

// A number of the gas or the charging: the rule of its input.
bool InRange(ModelText input, double v) {
    // Absolute zero itself is refused, a permittivity of exactly 1 is accepted, and the deviation
    // may be 0 or 1. Inputs without a case, such as the pressure, need only be above 0.
    switch (input) {
    case ModelText::GasTemperature: return v > calc::kAbsoluteZero;
    case ModelText::Permittivity: return v >= 1;
    case ModelText::VelocitySd: return v >= 0 && v <= 1;
    default: return v > 0;
    }
}

std::optional<ModelTextProblem> ReadScalar(ModelText input, std::string_view value, double& out, std::string& text) {
    const std::optional<double> v = ReadNumber(value);
    if (!v || !InRange(input, *v)) return Outside(input, value, 0, value);
    out = *v;
    text = std::string(value);
    return std::nullopt;
}

std::optional<ModelTextProblem> ReadList(ModelText input, std::string_view value, std::vector<double>& out,
                                         std::string& text) {
    std::size_t bad = 0;
    const std::optional<std::vector<double>> list = ReadPositiveList(value, &bad);
    if (!list) {
        // Splits at the same commas as ReadPositiveList, so the place it reported finds the same
        // piece here. A place outside the pieces falls back to the whole text.
        const std::vector<std::string_view> items = Split(value, ',');
        return Outside(input, value, bad, bad >= 1 && bad <= items.size() ? items[bad - 1] : value);
    }
    out = *list;
    text = std::string(value);
    return std::nullopt;
}

std::optional<ModelTextProblem> ReadCharging(std::string_view value, calc::Model& model) {
    // Has no starting value: each branch either sets it or returns, and a new name needs a branch
    // that does the same.
    calc::ChargingKind kind;
    if (value == "window")
        kind = calc::ChargingKind::Window;
    else if (value == "field")
        kind = calc::ChargingKind::Field;
    else if (value == "diffusion")
        kind = calc::ChargingKind::Diffusion;
    else if (value == "field+diffusion")
        kind = calc::ChargingKind::FieldDiffusion;
    else
        return Problem(Kind::ChargingUnknown, ModelText::Charging, value);
    model.charging = kind;
    model.chargingText = std::string(value);
    return std::nullopt;
}

}  // namespace

// The names are repeated in kModelColumns, and DrawnModelText finds an input by comparing with
// them, so a renamed option has to change in both places.
std::string_view ModelTextOption(ModelText input) {
    switch (input) {
    case ModelText::Fields: return "fields";
    case ModelText::Sneakage: return "sneakage";
    case ModelText::Rapping: return "rapping";
    case ModelText::Dust: return "dust";
    case ModelText::Slip: return "slip";
    case ModelText::GasTemperature: return "gas-temperature";
    case ModelText::GasPressure: return "gas-pressure";
    case ModelText::Charging: return "charging";
    case ModelText::Permittivity: return "permittivity";
    case ModelText::IonMobility: return "ion-mobility";
    case ModelText::IonDensity: return "ion-density";
    case ModelText::CurrentDensity: return "current-density";
    case ModelText::VelocitySd: return "velocity-sd";
    case ModelText::ParticleDensity: return "particle-density";
    }
    return {};
}

std::string_view ModelTextUnit(ModelText input) {
    switch (input) {
    case ModelText::GasTemperature: return "°C";
    case ModelText::GasPressure: return "kPa";
    case ModelText::IonMobility: return "m²/(V s)";
    case ModelText::IonDensity: return "1/m³";
    case ModelText::CurrentDensity: return "mA/m²";
    case ModelText::ParticleDensity: return "kg/m³";
    default: return "";
    }
}

std::vector<std::pair<ModelText, std::string>> GivenGasTexts(const calc::Model& m) {
    // The order of this table is the order of the result. It points at the model's own texts, and
    // just those that are given get copied.
    const std::pair<ModelText, const std::string*> all[] = {{ModelText::GasTemperature, &m.gasTemperatureText},
                                                            {ModelText::GasPressure, &m.gasPressureText},
                                                            {ModelText::Charging, &m.chargingText},
                                                            {ModelText::Permittivity, &m.permittivityText},
                                                            {ModelText::IonMobility, &m.ionMobilityText},
                                                            {ModelText::IonDensity, &m.ionDensityText},
                                                            {ModelText::CurrentDensity, &m.currentDensityText},
                                                            {ModelText::VelocitySd, &m.velocitySdText},
                                                            {ModelText::ParticleDensity, &m.particleDensityText}};
    std::vector<std::pair<ModelText, std::string>> given;
    for (const auto& [input, text] : all)
        if (!text->empty()) given.emplace_back(input, *text);
    return given;
}

// An empty text is one empty piece and is refused with place 1; "0.1,,1" is refused with place 2.
// The place is written on refusal alone, so a caller sets its own starting value.
std::optional<std::vector<double>> ReadPositiveList(std::string_view text, std::size_t* bad) {
    std::vector<double> values;
    const std::vector<std::string_view> items = Split(text, ',');
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::optional<double> v = ReadAbove0(items[i]);
        if (!v) {
            if (bad) *bad = i + 1;
            return std::nullopt;
        }
        values.push_back(*v);
    }
    return values;
}

std::optional<ModelTextProblem> CheckModel(const calc::Model& model) {
    const bool ions = !model.ionDensity.empty(), current = !model.currentDensity.empty();
    // Asked first, so that below at most one of the two lists is present and the last check can
    // name it with a simple choice.
    if (ions && current) return Problem(Kind::IonsTwice, ModelText::IonDensity, model.ionDensityText);
    const std::size_t fields = model.FieldCount();
    // One value serves all the fields, otherwise each field needs its own. Three densities for two
    // fields are refused with `count` 3 and `field` 2; here `field` holds the number of fields and
    // not a place.
    const auto length = [&](ModelText input, const std::vector<double>& list, const std::string& text) {
        std::optional<ModelTextProblem> p;
        if (!list.empty() && list.size() != 1 && list.size() != fields) {
            p = Problem(Kind::ListLength, input, text);
            p->count = list.size();
            p->field = fields;
        }
        return p;
    };
    if (auto p = length(ModelText::IonDensity, model.ionDensity, model.ionDensityText)) return p;
    if (auto p = length(ModelText::CurrentDensity, model.currentDensity, model.currentDensityText)) return p;
    // The two charging checks mirror each other: a model other than the window's needs one of the
    // lists, and the window's must have neither.
    if (model.charging != calc::ChargingKind::Window && !ions && !current)
        return Problem(Kind::IonsMissing, ModelText::Charging, model.chargingText);
    if (model.charging == calc::ChargingKind::Window && (ions || current))
        return Problem(Kind::IonsUnused, ions ? ModelText::IonDensity : ModelText::CurrentDensity,
                       ions ? model.ionDensityText : model.currentDensityText);
    return std::nullopt;
}

std::optional<ModelTextProblem> ReadModelText(ModelText input, std::string_view text, calc::Model& model) {
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new input without a reader. A list's length is not checked here, since the fields may
    // be read later.
    switch (input) {
    case ModelText::Fields: return ReadFields(text, model);
    case ModelText::Sneakage: return ReadShare(input, text, model.sneakage, model.sneakageText);
    case ModelText::Rapping: return ReadShare(input, text, model.rapping, model.rappingText);
    case ModelText::Dust: return ReadDust(text, model);
    case ModelText::Slip: return ReadSlip(text, model);
    case ModelText::GasTemperature: return ReadScalar(input, text, model.gasTemperature, model.gasTemperatureText);
    case ModelText::GasPressure: return ReadScalar(input, text, model.gasPressure, model.gasPressureText);
    case ModelText::Charging: return ReadCharging(text, model);
    case ModelText::Permittivity: return ReadScalar(input, text, model.permittivity, model.permittivityText);
    case ModelText::IonMobility: return ReadScalar(input, text, model.ionMobility, model.ionMobilityText);
    case ModelText::IonDensity: return ReadList(input, text, model.ionDensity, model.ionDensityText);
    case ModelText::CurrentDensity: return ReadList(input, text, model.currentDensity, model.currentDensityText);
    case ModelText::VelocitySd: return ReadScalar(input, text, model.velocitySd, model.velocitySdText);
    case ModelText::ParticleDensity: return ReadScalar(input, text, model.particleDensity, model.particleDensityText);
    }
    return std::nullopt;
}

std::optional<MeasuredProblem> SetMeasuredPoints(calc::Model& model, const std::vector<calc::MeasuredPoint>& points) {
    const std::size_t n = points.size();
    // Has to come first, because the next check reads the second point and the last but one. With
    // exactly two points both end segments are the same one.
    if (n < 2) return MeasuredProblem::TooFewPoints;
    // The share must rise in both end segments: 0.1, 0.3, 0.3 is refused, while 0.1, 0.3, 0.3, 0.6
    // passes, as a flat stretch in the middle is not looked at.
    if (!(points[1].share > points[0].share) || !(points[n - 1].share > points[n - 2].share))
        return MeasuredProblem::FlatEnd;
    // The points are copied into a constant vector behind a shared pointer, so they do not depend
    // on the caller's vector afterwards.
    model.dust.points = std::make_shared<const std::vector<calc::MeasuredPoint>>(points);
    return std::nullopt;
}

std::optional<ModelTextProblem> ReadModelColumns(std::span<const std::string> texts, calc::Model& model) {
    // The loop casts a column's place to ModelText, so the table must keep the enumeration's
    // order. The assertion compares just the count, taken from the last enumerator: 13 + 1 = 14.
    // An input added after ParticleDensity has to be named here instead.
    static_assert(std::size(kModelColumns) == static_cast<std::size_t>(ModelText::ParticleDensity) + 1);
    for (std::size_t i = 0; i < texts.size() && i < std::size(kModelColumns); ++i) {
        // An empty column keeps what the model already holds. It has to be skipped, because the
        // readers refuse an empty text.
        if (texts[i].empty()) continue;
        // Reading stops at the first refused column; the columns before it have already been read
        // into the model.
        if (std::optional<ModelTextProblem> problem = ReadModelText(static_cast<ModelText>(i), texts[i], model))
            return problem;
    }
    // Waits for the whole line, as the lists are measured against the fields and the charging,
    // which stand in other columns.
    return CheckModel(model);
}

}  // namespace design
