#pragma once
// The sizes a permit asks for: each size's charge, drift velocity and
// penetration at the outlet, and the dust finer than 10 and 2.5 µm
// aerodynamic (PM10, PM2.5) at the inlet and the outlet. For esp-batch's
// --sizes and the reports; no Qt here.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/physics.h"
#include "calc/run.h"

namespace design {

struct SizeFact {
    double d = 0;                  // µm
    std::optional<double> charge;  // elementary charges at the outlet, with a charging model
    double drift = 0;              // m/s, at the outlet (the table's W)
    double penetration = 0, efficiency = 0;
};

struct PmFact {
    double aerodynamic = 0;        // 10 or 2.5 µm
    double geometric = 0;          // the geometric diameter of the cut, µm
    double inletShare = 0;         // of the dust, finer than the cut
    double outletShare = 0;        // of the inlet's dust, finer than the cut and passing
    double efficiency = 0;         // the unit's for the dust finer than the cut
    std::optional<double> inlet;   // mg/m³ finer than the cut, with an inlet loading
    std::optional<double> outlet;  // the same at the outlet
};

struct PermitSizes {
    std::vector<SizeFact> sizes;
    std::vector<PmFact> pm;  // PM10 then PM2.5
};

// The grade-efficiency table's sizes, µm.
inline constexpr double kGradeSizes[] = {0.1, 0.3, 0.5, 1, 2.5, 5, 10};

// The facts of the model with the texts' inputs; inlet in g/m³. nullopt when
// the inputs cannot be read or the unit faults at these sizes.
std::optional<PermitSizes> PermitSizesOf(const calc::Model& model, const calc::InputTexts& texts,
                                         std::span<const double> sizes, std::optional<double> inlet);

}  // namespace design
