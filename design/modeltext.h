#pragma once
// The texts of a model of the unit, as esp-batch's options and a study's
// columns give them and the window's model dialog composes them: the fields
// in series "5:300,5:250", the sneakage and the rapping "0.05", the dust
// "rosin-rammler:8:1.1", the slip "cunningham:0.0665". One reader for every
// program; a text it refuses gives a problem as values, which words/ says in
// English with the option's name or in Russian beside the dialog's field. No
// Qt here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/physics.h"

namespace design {

// The model's texts, in the order of the options and a study's columns.
enum class ModelText : std::uint8_t {
    Fields,
    Sneakage,
    Rapping,
    Dust,
    Slip,
    GasTemperature,
    GasPressure,
    Charging,
    Permittivity,
    IonMobility,
    IonDensity,
    CurrentDensity,
    VelocitySd,
    ParticleDensity,
};

// Why a text of the model is refused.
struct ModelTextProblem {
    enum class Kind : std::uint8_t {
        FieldEmpty,           // field `field` is empty
        FieldNotPair,         // field `field`, `item`, is not LENGTH:FIELD
        LengthNotPositive,    // the length of field `field`, `item`, is no number above 0
        StrengthNotPositive,  // the field strength of field `field`, `item`, is no number above 0
        ShareOutside,         // sneakage or rapping: no share from 0 up to but not including 1
        UnknownDust,          // the text starts with no dust's name
        DustPartCount,        // `dust` takes its parts, not `count` numbers
        DustPartOutside,      // `dust`'s part `part`, `item`, breaks its rule
        SlipUnknown,          // neither window, none, cunningham, nor cunningham:LAMBDA above 0
        ValueOutside,         // a number of the gas or the charging outside its range; `field` its
                              // place in a list (from 1), `item` the piece
        ChargingUnknown,      // not window, field, diffusion or field+diffusion
        ListLength,           // a list of one a field whose length `count` is not the fields'
        IonsMissing,          // a charging model without an ion density or a current density
        IonsTwice,            // both an ion density and a current density
        IonsUnused,           // ions given to the window's charging, which has no use for them
    };
    Kind kind = Kind::FieldEmpty;
    ModelText input = ModelText::Fields;
    std::string text;       // the whole text as given
    std::size_t field = 0;  // the field concerned, from 1
    std::string item;       // the piece of the text concerned
    calc::DustKind dust = calc::DustKind::LogNormal;
    std::size_t count = 0;  // DustPartCount: the numbers given
    std::size_t part = 0;   // DustPartOutside: the part's place in the kind's parts
};

// Reads one text into the model; a refused text leaves the model as it was.
// The charging's lists are checked against the fields by CheckModel.
// A dust keeps the measured points the model already holds.
std::optional<ModelTextProblem> ReadModelText(ModelText input, std::string_view text, calc::Model& model);

// The option of esp-batch, and a study's column, that gives a text of the
// model, without "--": "gas-temperature".
std::string_view ModelTextOption(ModelText input);

// A study's columns of the model: each text's option, in the texts' order.
inline constexpr std::string_view kModelColumns[] = {
    "fields",       "sneakage",        "rapping",      "dust",         "slip",        "gas-temperature",
    "gas-pressure", "charging",        "permittivity", "ion-mobility", "ion-density", "current-density",
    "velocity-sd",  "particle-density"};

// A study line's texts in those columns, in their order ("" where the line
// leaves one out), read into the model one after the other, then checked
// together (CheckModel): the first problem, or nullopt.
std::optional<ModelTextProblem> ReadModelColumns(std::span<const std::string> texts, calc::Model& model);

// The unit of a number of the gas or the charging: "°C", "kPa", "m²/(V s)",
// "1/m³", "mA/m²", "kg/m³"; "" for a ratio or a name.
std::string_view ModelTextUnit(ModelText input);

// The texts of the gas, the charging and the flow that were given, in the
// options' order, each with its input.
std::vector<std::pair<ModelText, std::string>> GivenGasTexts(const calc::Model& model);

// What the model's texts, each read, refuse together: a list of the ion
// density or current density whose length is neither 1 nor the number of
// fields, both of them, or a charging model with neither.
std::optional<ModelTextProblem> CheckModel(const calc::Model& model);

// A list of numbers above 0 separated by commas ("0.1,0.3,1"); nullopt
// when a piece is no such number, `bad` then its place from 1.
std::optional<std::vector<double>> ReadPositiveList(std::string_view text, std::size_t* bad = nullptr);

// Why a lab's points serve no measured dust: fewer than two, or an end
// segment (the first two or the last two points) flat in share, which the
// dust cannot continue beyond the points.
enum class MeasuredProblem : std::uint8_t { TooFewPoints, FlatEnd };

// The points into the model's dust, or the problem (the model unchanged).
std::optional<MeasuredProblem> SetMeasuredPoints(calc::Model& model, const std::vector<calc::MeasuredPoint>& points);

}  // namespace design
