#include "batch/physicsoptions.h"

#include <charconv>
#include <cmath>

#include "calc/numtext.h"
#include "calc/run.h"
#include "calc/textbits.h"

namespace batch {

namespace {

using calc::Quoted;

// A number written whole, finite.
std::optional<double> ReadNumber(std::string_view text) {
    double value = 0;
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

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::string Share01(std::string_view value, double& out, std::string_view option, std::string_view what) {
    const std::optional<double> v = ReadNumber(value);
    if (!v || !(*v >= 0) || !(*v < 1))
        return std::string(option) + " takes " + std::string(what) +
               ", a share from 0 up to but not including 1 (such as 0.05), not " + Quoted(value);
    out = *v;
    return {};
}

std::string RuleText(calc::PartRule rule) {
    switch (rule) {
    case calc::PartRule::Positive: return "a number above 0";
    case calc::PartRule::Share: return "a share from 0 to 1";
    case calc::PartRule::AboveOne: return "a number above 1";
    }
    return {};
}

std::string DustForms() { return "log-normal, rosin-rammler:D:N, bimodal:W:MEDIAN1:SIGMA1:MEDIAN2:SIGMA2 or measured"; }

}  // namespace

std::string ReadFields(std::string_view value, calc::Model& choice, std::string_view option) {
    const std::string expected = std::string(option) +
                                 " takes LENGTH:FIELD for each field in the gas's order, separated by commas, "
                                 "each a length in m and a field strength in kV/m above 0 (such as 5:300,5:250), not " +
                                 Quoted(value);
    std::vector<calc::FieldChoice> fields;
    const std::vector<std::string_view> items = Split(value, ',');
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string which = "field " + std::to_string(i + 1);
        const std::vector<std::string_view> pair = Split(items[i], ':');
        if (items[i].empty()) return expected + ": " + which + " is empty";
        if (pair.size() != 2) return expected + ": " + which + ", " + Quoted(items[i]) + ", is not LENGTH:FIELD";
        const std::optional<double> length = ReadAbove0(pair[0]), field = ReadAbove0(pair[1]);
        if (!length)
            return expected + ": the length of " + which + ", " + Quoted(pair[0]) + ", is not a number above 0";
        if (!field) return expected + ": the field of " + which + ", " + Quoted(pair[1]) + ", is not a number above 0";
        fields.push_back({*length, *field, std::string(pair[0]), std::string(pair[1])});
    }
    choice.fields = std::move(fields);
    choice.fieldsText = std::string(value);
    return {};
}

std::string ReadSneakage(std::string_view value, calc::Model& choice, std::string_view option) {
    std::string error = Share01(value, choice.sneakage, option, "the share of the gas that bypasses each field");
    if (error.empty()) choice.sneakageText = std::string(value);
    return error;
}

std::string ReadRapping(std::string_view value, calc::Model& choice, std::string_view option) {
    std::string error = Share01(value, choice.rapping, option, "the share of the last field's catch re-entrained");
    if (error.empty()) choice.rappingText = std::string(value);
    return error;
}

std::string ReadDust(std::string_view value, calc::Model& choice, std::string_view option) {
    const std::vector<std::string_view> parts = Split(value, ':');
    const calc::DustKindInfo* kind = calc::FindDustKind(parts[0]);
    if (!kind) return std::string(option) + " takes " + DustForms() + ", not " + Quoted(value);
    if (parts.size() - 1 != kind->parts.size()) {
        std::string form(kind->name);
        for (const calc::DustPart& p : kind->parts) form += ":" + std::string(p.name);
        return std::string(option) + " " + std::string(kind->name) + " takes " + std::to_string(kind->parts.size()) +
               (kind->parts.size() == 1 ? " number" : " numbers") + " (" + form + "), not " +
               std::to_string(parts.size() - 1) + " in " + Quoted(value);
    }
    calc::DustChoice dust;
    dust.kind = kind->kind;
    for (std::size_t i = 0; i < kind->parts.size(); ++i) {
        const calc::DustPart& part = kind->parts[i];
        const std::optional<double> v = ReadNumber(parts[i + 1]);
        const bool ok = v && (part.rule == calc::PartRule::Positive ? *v > 0
                              : part.rule == calc::PartRule::Share  ? *v >= 0 && *v <= 1
                                                                    : *v > 1);
        if (!ok)
            return std::string(option) + " " + std::string(kind->name) + ": " + std::string(part.name) + " takes " +
                   RuleText(part.rule) + ", not " + Quoted(parts[i + 1]);
        dust.parts.push_back(*v);
        dust.partTexts.emplace_back(parts[i + 1]);
    }
    // The measured points stay those already read, if any.
    dust.points = choice.dust.points;
    choice.dust = std::move(dust);
    return {};
}

std::string ReadSlip(std::string_view value, calc::Model& choice, std::string_view option) {
    const std::string expected = std::string(option) +
                                 " takes cunningham, or cunningham:LAMBDA with the gas's mean free path in µm above "
                                 "0 (0.0665, air at 20 °C), or window, not " +
                                 Quoted(value);
    if (value == "window") {
        choice.slip = calc::SlipKind::Window;
        choice.lambda = calc::kAirMeanFreePath;
    } else if (value == "cunningham") {
        choice.slip = calc::SlipKind::Cunningham;
        choice.lambda = calc::kAirMeanFreePath;
    } else if (value.starts_with("cunningham:")) {
        const std::optional<double> lambda = ReadAbove0(value.substr(11));
        if (!lambda) return expected;
        choice.slip = calc::SlipKind::Cunningham;
        choice.lambda = *lambda;
    } else {
        return expected;
    }
    choice.slipText = std::string(value);
    return {};
}

namespace {

// A reader's error as a refusal: nothing when it read the value.
Refusal Refused(std::string error) { return error.empty() ? Refusal() : Refusal(std::move(error)); }

}  // namespace

Refusal ApplyFields(Options& o, std::string_view value) {
    o.fieldsGiven = true;
    return Refused(ReadFields(value, o.model, "--fields"));
}
Refusal ApplySneakage(Options& o, std::string_view value) {
    return Refused(ReadSneakage(value, o.model, "--sneakage"));
}
Refusal ApplyRapping(Options& o, std::string_view value) { return Refused(ReadRapping(value, o.model, "--rapping")); }
Refusal ApplyDust(Options& o, std::string_view value) { return Refused(ReadDust(value, o.model, "--dust")); }
Refusal ApplySlip(Options& o, std::string_view value) { return Refused(ReadSlip(value, o.model, "--slip")); }

std::string ReadPhysicsColumns(std::span<const std::string> texts, calc::Model& physics) {
    using Reader = std::string (*)(std::string_view, calc::Model&, std::string_view);
    constexpr Reader kReaders[] = {ReadFields, ReadSneakage, ReadRapping, ReadDust, ReadSlip};
    static_assert(std::size(kReaders) == std::size(kPhysicsColumns));
    for (std::size_t i = 0; i < texts.size() && i < std::size(kReaders); ++i) {
        if (texts[i].empty()) continue;
        const std::string option = "the column " + std::string(kPhysicsColumns[i]);
        if (std::string error = kReaders[i](texts[i], physics, option); !error.empty())
            return error + "; the line does not run";
    }
    if (physics.dust.kind == calc::DustKind::Measured && !physics.dust.points)
        return "the column dust: measured uses the points of --size-analysis, which gives none whose first two and "
               "last two differ in share; the line does not run";
    return {};
}

namespace {

// The dust kind and part a vary name names, when it names one.
struct PartName {
    const calc::DustKindInfo* kind = nullptr;
    std::size_t part = 0;
};

std::optional<PartName> FindPart(std::string_view name) {
    for (const calc::DustKindInfo& k : calc::DustKinds())
        for (std::size_t i = 0; i < k.parts.size(); ++i)
            if (name.size() == k.name.size() + 1 + k.parts[i].name.size() && name.starts_with(k.name) &&
                name[k.name.size()] == '-' && name.ends_with(k.parts[i].name))
                return PartName{&k, i};
    return std::nullopt;
}

// The least value a draw can take, and whether it can be that value.
double LowestDraw(const design::Distribution& d, bool& reached) {
    reached = d.kind != design::DistributionKind::Normal;
    return d.kind == design::DistributionKind::Normal ? 0 : d.a;
}

// The usage error of a drawn physics input whose draws leave its range.
std::string VaryRangeError(const Options& o, const design::VaryInput& v) {
    bool reached = false;
    const double low = LowestDraw(v.distribution, reached), high = design::HighestDraw(v.distribution);
    if (v.name == "sneakage" || v.name == "rapping") {
        if (low < 0 || !(high < 1))
            return "--vary " + v.name + " draws shares from " + calc::ShortestText(low) + " to " +
                   calc::ShortestText(high) + ": it takes draws from 0 up to but not including 1";
        return {};
    }
    const std::optional<PartName> part = FindPart(v.name);
    if (!part) return {};
    if (part->kind->kind != o.model.dust.kind)
        return "--vary " + v.name + " is a part of --dust " + std::string(part->kind->name) + ", which is not given";
    const calc::PartRule rule = part->kind->parts[part->part].rule;
    const bool ok = rule == calc::PartRule::Positive ? (low > 0 || (!reached && low >= 0))
                    : rule == calc::PartRule::Share  ? low >= 0 && high <= 1
                                                     : low > 1;
    if (!ok)
        return "--vary " + v.name + " draws from " + calc::ShortestText(low) + " to " + calc::ShortestText(high) +
               ", but it takes " + RuleText(rule);
    return {};
}

}  // namespace

bool IsPhysicsVaryName(std::string_view name) {
    return name == "sneakage" || name == "rapping" || FindPart(name).has_value();
}

std::string PhysicsVaryNames() {
    std::string names = "sneakage, rapping";
    for (const calc::DustKindInfo& k : calc::DustKinds())
        for (const calc::DustPart& part : k.parts) names += ", " + std::string(k.name) + "-" + std::string(part.name);
    return names;
}

void PutPhysics(std::string_view name, const std::string& text, calc::Model& physics) {
    const double value = calc::ParseReal(text);
    if (name == "sneakage") {
        physics.sneakage = value;
        physics.sneakageText = text;
    } else if (name == "rapping") {
        physics.rapping = value;
        physics.rappingText = text;
    } else if (const std::optional<PartName> part = FindPart(name)) {
        if (physics.dust.kind != part->kind->kind || part->part >= physics.dust.parts.size()) return;
        physics.dust.parts[part->part] = value;
        physics.dust.partTexts[part->part] = text;
    }
}

std::string PhysicsCombinationError(const Options& o) {
    const calc::Model& p = o.model;
    if (o.fieldsGiven && (o.Text(calc::Input::EL) || o.Text(calc::Input::EE)))
        return "--fields gives each field's length and field strength: leave out --length and --field";
    if (o.fieldsGiven && o.solve && (*o.solve == "length" || *o.solve == "field"))
        return "--solve " + *o.solve + " does not go with --fields yet: solve for kw, gas-velocity or spacing";
    const bool logNormal = p.dust.kind == calc::DustKind::LogNormal;
    const std::string kind(calc::InfoOf(p.dust.kind).name);
    if (p.dust.kind == calc::DustKind::Measured && !o.sizeAnalysis)
        return "--dust measured uses the points of --size-analysis: give one";
    if (!logNormal && (o.Text(calc::Input::Edmed) || o.Text(calc::Input::Esigma)))
        return "--dust " + kind + " gives the dust: leave out --median and --sigma";
    if (!logNormal && p.dust.kind != calc::DustKind::Measured && o.sizeAnalysis)
        return "--dust " + kind + " gives the dust: leave out --size-analysis, or use --dust measured";
    if (!logNormal && o.varyFit) return "--vary fit draws a log-normal's median and sigma: not with --dust " + kind;
    if (!logNormal)
        for (const design::VaryInput& v : o.vary)
            if (v.name == "median" || v.name == "sigma")
                return "--vary " + v.name + " is the log-normal's: not with --dust " + kind;
    if (o.fieldsGiven)
        for (const design::VaryInput& v : o.vary)
            if (v.name == "length" || v.name == "field")
                return "--vary " + v.name + " is the box's, which --fields replaces";
    for (const design::VaryInput& v : o.vary)
        if (std::string error = VaryRangeError(o, v); !error.empty()) return error;
    return {};
}

std::string SetMeasuredPoints(calc::Model& choice, const std::string& file,
                              const std::vector<calc::MeasuredPoint>& points) {
    const std::size_t n = points.size();
    if (n < 2) return file + ": --dust measured needs at least two points with a share between 0 and 100 %";
    if (!(points[1].share > points[0].share) || !(points[n - 1].share > points[n - 2].share))
        return file +
               ": --dust measured continues the first and the last segment beyond the points: the first two and "
               "the last two points used must differ in share";
    choice.dust.points = std::make_shared<const std::vector<calc::MeasuredPoint>>(points);
    return {};
}

void AddPhysicsInputs(json::Value& inputs, const calc::Model& choice) {
    inputs.Add("fields", choice.fields.empty() ? json::Value::OptionalString(std::nullopt)
                                               : json::Value::String(choice.fieldsText));
    inputs.Add("sneakage", json::Value::String(choice.sneakageText));
    inputs.Add("rapping", json::Value::String(choice.rappingText));
    inputs.Add("dust", json::Value::String(choice.dust.Text()));
    inputs.Add("slip", json::Value::String(choice.slipText));
}

std::string FieldTotalsLine(const std::vector<double>& totals) {
    std::string line = "Total after each field:";
    for (std::size_t i = 0; i < totals.size(); ++i)
        line += (i ? ", " : " ") + std::string(calc::TrimBlanks(calc::TotalText(totals[i])));
    return line + "\n";
}

std::optional<std::string> PhysicsHeaderError(const Options& o, std::span<const std::string> names) {
    bool fields = o.fieldsGiven, box = false;
    for (const std::string& name : names) {
        fields = fields || name == "fields";
        box = box || name == "length" || name == "field";
    }
    if (fields && box)
        return std::string(o.fieldsGiven ? "--fields" : "the column fields") +
               " gives each field's length and field strength: leave out the columns length and field";
    if (o.model.dust.kind != calc::DustKind::LogNormal)
        for (const std::string& name : names)
            if (name == "median" || name == "sigma")
                return "--dust " + std::string(calc::InfoOf(o.model.dust.kind).name) +
                       " gives the dust: leave out the columns median and sigma";
    return std::nullopt;
}

json::Value FieldTotalsValue(const std::vector<double>& totals) {
    std::vector<json::Value> items;
    for (double t : totals) items.push_back(json::Value::Number(t));
    return json::Value::Array(std::move(items));
}

}  // namespace batch
