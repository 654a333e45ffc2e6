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

ModelTextProblem Problem(Kind kind, ModelText input, std::string_view text) {
    ModelTextProblem p;
    p.kind = kind;
    p.input = input;
    p.text = std::string(text);
    return p;
}

std::optional<ModelTextProblem> ReadFields(std::string_view value, calc::Model& model) {
    std::vector<calc::FieldChoice> fields;
    const std::vector<std::string_view> items = Split(value, ',');
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto problem = [&](Kind kind, std::string_view item) {
            ModelTextProblem p = Problem(kind, ModelText::Fields, value);
            p.field = i + 1;
            p.item = std::string(item);
            return p;
        };
        const std::vector<std::string_view> pair = Split(items[i], ':');
        if (items[i].empty()) return problem(Kind::FieldEmpty, {});
        if (pair.size() != 2) return problem(Kind::FieldNotPair, items[i]);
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
    if (!v || !(*v >= 0) || !(*v < 1)) return Problem(Kind::ShareOutside, input, value);
    out = *v;
    text = std::string(value);
    return std::nullopt;
}

std::optional<ModelTextProblem> ReadDust(std::string_view value, calc::Model& model) {
    const std::vector<std::string_view> parts = Split(value, ':');
    const calc::DustKindInfo* kind = calc::FindDustKind(parts[0]);
    if (!kind) return Problem(Kind::UnknownDust, ModelText::Dust, value);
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
    dust.points = model.dust.points;
    model.dust = std::move(dust);
    return std::nullopt;
}

std::optional<ModelTextProblem> ReadSlip(std::string_view value, calc::Model& model) {
    calc::SlipKind slip = calc::SlipKind::Cunningham;
    double lambda = calc::kAirMeanFreePath;
    if (value == "window") {
        slip = calc::SlipKind::Window;
    } else if (value.starts_with("cunningham:")) {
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

}  // namespace

std::optional<ModelTextProblem> ReadModelText(ModelText input, std::string_view text, calc::Model& model) {
    switch (input) {
    case ModelText::Fields: return ReadFields(text, model);
    case ModelText::Sneakage: return ReadShare(input, text, model.sneakage, model.sneakageText);
    case ModelText::Rapping: return ReadShare(input, text, model.rapping, model.rappingText);
    case ModelText::Dust: return ReadDust(text, model);
    case ModelText::Slip: return ReadSlip(text, model);
    }
    return std::nullopt;
}

std::optional<MeasuredProblem> SetMeasuredPoints(calc::Model& model, const std::vector<calc::MeasuredPoint>& points) {
    const std::size_t n = points.size();
    if (n < 2) return MeasuredProblem::TooFewPoints;
    if (!(points[1].share > points[0].share) || !(points[n - 1].share > points[n - 2].share))
        return MeasuredProblem::FlatEnd;
    model.dust.points = std::make_shared<const std::vector<calc::MeasuredPoint>>(points);
    return std::nullopt;
}

}  // namespace design
