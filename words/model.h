#pragma once
// The model of the unit in words: why a text of it is refused, in English
// after the option or column that gave it (the messages esp-batch prints) and
// in Russian for the model dialog's field; and the model as the window's
// line names it. UTF-8; no Qt here.

#include <string>
#include <string_view>

#include "calc/physics.h"
#include "design/modeltext.h"

namespace words {

// "--fields takes LENGTH:FIELD for each field ...", the option or column
// ("the column fields") named first.
std::string English(const design::ModelTextProblem& problem, std::string_view option);
// What a dust's part must be: "a number above 0".
std::string English(calc::PartRule rule);
// The measured dust's problem with the file of its points.
std::string English(design::MeasuredProblem problem, std::string_view file);

// What is wrong with the text, beside the dialog's field that holds it.
std::string Russian(const design::ModelTextProblem& problem);
std::string Russian(design::MeasuredProblem problem);

// The dust's kind as the dialog lists it: "Розина–Раммлера".
std::string RussianDustName(calc::DustKind kind);

// How particles are charged, as the dialog lists it: "ударная и диффузионная".
std::string RussianChargingName(calc::ChargingKind kind);

// A dust's part as the dialog captions it: "медиана 1, мкм" for median1.
std::string RussianPart(std::string_view part);

// "Модель: 3 поля, байпас газа 0.05, вторичный унос 0.1, пыль Розина–Раммлера
// d 8 мкм n 1.1, поправка Каннингема": the model when it is not the window's
// own; "" for the window's own.
std::string RussianModelLine(const calc::Model& model);

}  // namespace words
