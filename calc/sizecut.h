#pragma once
// What a permit asks of a unit besides its total: the penetration of single
// sizes, and the share of the dust finer than a diameter (PM10, PM2.5) before
// and after it, summed over sizes on a geometric grid of its own, apart from
// the run's rows.

#include "calc/physics.h"

namespace calc {

// The dust finer than a diameter, as shares of the dust the dust's density
// describes: at the inlet, and what of it passes the unit.
struct FinePart {
    long double inlet = 0, passed = 0;
};

// Tested: a fault raises FpFault.
FinePart FinePartOf(const Dust& dust, const Precipitator& unit, long double d);

// The geometric diameter whose aerodynamic diameter is `aerodynamic` (µm)
// at a particle density rho (kg/m³): d = aerodynamic / sqrt(rho / 1000),
// slip neglected.
long double GeometricOf(long double aerodynamic, long double rho);

}  // namespace calc
