#pragma once
// The options of the physics beyond the window's model: fields in series,
// sneakage, rapping, the dust's kind and the slip correction. Each reads its
// text into the options' calc::Model, or gives the usage error naming
// the option and what it takes. No Qt here.

#include <span>
#include <string>
#include <string_view>

#include "batch/json.h"
#include "batch/options.h"
#include "calc/physics.h"
#include "design/modeltext.h"

namespace batch {

// Each returns "" or the usage error.
Refusal ApplyFields(Options& o, std::string_view value);
Refusal ApplySneakage(Options& o, std::string_view value);
Refusal ApplyRapping(Options& o, std::string_view value);
Refusal ApplyDust(Options& o, std::string_view value);
Refusal ApplySlip(Options& o, std::string_view value);
// The gas and the charging: --gas-temperature, --gas-pressure, --charging,
// --permittivity, --ion-mobility, --ion-density, --current-density,
// --velocity-sd, --particle-density.
template <design::ModelText Input>
Refusal ApplyModelText(Options& o, std::string_view value);
// --sizes D1,D2,...: the diameters whose charge, drift and penetration are told.
Refusal ApplySizes(Options& o, std::string_view value);

// The option that gives a text of the model, without "--": "gas-temperature".
std::string_view ModelOptionName(design::ModelText input);

// --viscosity air: air's viscosity at the gas's temperature typed into the
// box (x100000 Pa s, six significant digits).
std::string AirViscosityText(const calc::Model& model);

// The same readers for a study's fields: the choice with the text read in, or
// the message. `option` names the column or option in the message.
std::string ReadFields(std::string_view value, calc::Model& choice, std::string_view option);
std::string ReadSneakage(std::string_view value, calc::Model& choice, std::string_view option);
std::string ReadRapping(std::string_view value, calc::Model& choice, std::string_view option);
std::string ReadDust(std::string_view value, calc::Model& choice, std::string_view option);
std::string ReadSlip(std::string_view value, calc::Model& choice, std::string_view option);

// Whether --vary may name it as an input of the physics: sneakage, rapping,
// or a dust's part as KIND-PART (rosin-rammler-n).
bool IsPhysicsVaryName(std::string_view name);
// Those names, in the order of the help: "sneakage, rapping, rosin-rammler-d, ...".
std::string PhysicsVaryNames();

// The combinations the physics options refuse; "" when none.
std::string PhysicsCombinationError(const Options& o);

// The measured dust's points from the size analysis's points used; "" or
// the message when its end segments cannot be continued.
std::string SetMeasuredPoints(calc::Model& choice, const std::string& file,
                              const std::vector<calc::MeasuredPoint>& points);

// The texts of the physics for JSON inputs: fields, sneakage, rapping, dust, slip.
void AddPhysicsInputs(json::Value& inputs, const calc::Model& choice);

// "Total after each field: 0.41234, 0.65432, ..." and a line end (Eeta's five decimals).
std::string FieldTotalsLine(const std::vector<double>& totals);

// A study's header that names the columns length or field beside the
// fields, of the command line or its own column; nullopt when it does not.
std::optional<std::string> PhysicsHeaderError(const Options& o, std::span<const std::string> names);

// The totals after each field, as a JSON array.
json::Value FieldTotalsValue(const std::vector<double>& totals);

}  // namespace batch
