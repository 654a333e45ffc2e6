/*
 * Runs a fixed set of particle sizes and the two PM cuts through a single precipitator built from
 * the input texts. The size loop asks that unit directly, while the cuts also need the dust's size
 * distribution. The floating-point state is cleared before the work, after a fault and after
 * success, so a fault caught here does not linger.
 */
#include "design/permitsizes.h"

#include <cmath>
#include <memory>

#include "calc/sizecut.h"

namespace design {

std::optional<PermitSizes> PermitSizesOf(const calc::Model& model, const calc::InputTexts& texts,
                                         std::span<const double> sizes, std::optional<double> inlet) {
    PermitSizes out;
    calc::fpu::Clear();
    try {
        calc::CalcState s;
        calc::ReadInputs(texts, s);
        // Written as !(x > 0) so that a NaN is refused along with zero and negative values.
        if (!(s.H > 0 && s.VG > 0 && s.vjaz > 0 && s.L > 0 && s.E > 0)) return std::nullopt;
        if (model.dust.kind == calc::DustKind::LogNormal && !(s.dmed > 0 && s.sigma > 1)) return std::nullopt;
        if (model.dust.kind == calc::DustKind::Measured && !model.dust.points) return std::nullopt;
        const std::unique_ptr<calc::Precipitator> unit = calc::MakePrecipitator(model, s);
        for (double d : sizes) {
            SizeFact f;
            f.d = d;
            f.charge = unit->OutletCharge(d);
            f.drift = unit->Drift(d);
            f.penetration = unit->Penetration(d, nullptr);
            f.efficiency = static_cast<double>(1.0L - f.penetration);
            out.sizes.push_back(f);
        }
        const std::unique_ptr<calc::Dust> dust = calc::MakeDust(model.dust, s);
        for (double cut : {10.0, 2.5}) {
            PmFact pm;
            pm.aerodynamic = cut;
            const long double d = calc::GeometricOf(cut, model.particleDensity);
            pm.geometric = static_cast<double>(d);
            const calc::FinePart part = calc::FinePartOf(*dust, *unit, d);
            pm.inletShare = static_cast<double>(part.inlet);
            pm.outletShare = static_cast<double>(part.passed);
            // Both shares are of the whole inlet dust: 0.4 finer and 0.02 passing give 1 - 0.02 /
            // 0.4 = 0.95. No dust under the cut gives 0, avoiding a division by zero.
            pm.efficiency = part.inlet > 0 ? static_cast<double>(1.0L - part.passed / part.inlet) : 0.0;
            if (inlet) {
                pm.inlet = static_cast<double>(1000.0L * *inlet * part.inlet);
                pm.outlet = static_cast<double>(1000.0L * *inlet * part.passed);
            }
            out.pm.push_back(pm);
        }
    } catch (const calc::FpFault&) {
        calc::fpu::Clear();
        return std::nullopt;
    }
    calc::fpu::Clear();
    return out;
}

}  // namespace design
