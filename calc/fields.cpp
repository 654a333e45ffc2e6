// Fields in series (Deutsch, 1922, field by field): each field passes the
// share S + (1 - S) exp(-W L / (H VG)) of a size, S the gas that sneaks past
// the collecting zones, W the drift velocity of that field's strength; the
// unit passes the product. Rapping re-entrains a share R of what the last
// field collects of each size, which leaves with the gas:
// p + R p_before_last (1 - p_last).

#include <cmath>
#include <vector>

#include "calc/physics.h"

namespace calc {

namespace {

class FieldsInSeries final : public PrecipitatorOf<FieldsInSeries> {
public:
    FieldsInSeries(const Model& choice, const CalcState& s)
        : sneakage_(choice.sneakage),
          rapping_(choice.rapping),
          cunningham_(choice.slip == SlipKind::Cunningham),
          none_(choice.slip == SlipKind::None),
          lambda_(choice.MeanFreePath()) {
        std::vector<FieldChoice> fields = choice.fields;
        if (fields.empty()) fields.push_back({s.L, s.E, {}, {}});
        for (const FieldChoice& f : fields) {
            // w = 1.18e-11 (1000 E)^2 (1e-6 d) / 2 / (1e-5 mu) Kw, per µm of d.
            long double k = 1.18e-11L * f.field * 1000.0L;
            k = k * f.field * 1000.0L;
            k = k * 1e-6L / 2.0L;
            k = k / s.vjaz / 1e-5L;
            k = k * s.KW;
            long double a = static_cast<long double>(f.length) / s.H;
            a = a / s.VG;
            perMicrometre_.push_back(k);
            time_.push_back(a);
        }
        fpu::Check();
    }

    std::size_t Fields() const override { return perMicrometre_.size(); }

    template <bool Checked>
    double PenetrationOf(double d, double* after) const {
        const long double slip = Slip<Checked>(d);
        long double through = 1, before = 1, last = 1;
        for (std::size_t j = 0; j < perMicrometre_.size(); ++j) {
            long double w = perMicrometre_[j] * d * slip;
            Tested<Checked>(w);
            long double e = std::exp(-w * time_[j]);
            Tested<Checked>(e);
            last = sneakage_ + (1.0L - sneakage_) * e;
            before = through;
            through = through * last;
            Tested<Checked>(through);
            if (after) after[j] = static_cast<double>(through);
        }
        if (rapping_ != 0) {
            through = through + rapping_ * before * (1.0L - last);
            Tested<Checked>(through);
            if (after) after[perMicrometre_.size() - 1] = static_cast<double>(through);
        }
        return static_cast<double>(through);
    }

    double Drift(double d) const override {
        long double w = perMicrometre_[0] * d * Slip<true>(d);
        fpu::Check(w);
        return static_cast<double>(w);
    }

private:
    // The slip factor at d: the window's 1 + 0.2 / d up to 2 µm, or
    // Cunningham's at every diameter, or none.
    template <bool Checked>
    long double Slip(double d) const {
        long double slip = 1;
        if (cunningham_)
            slip = CunninghamFactor(d, lambda_);
        else if (!none_ && !(d > 2.0))
            slip = 0.2L / d + 1.0L;
        Tested<Checked>(slip);
        return slip;
    }

    long double sneakage_, rapping_;
    bool cunningham_, none_;
    long double lambda_;
    std::vector<long double> perMicrometre_;  // each field's drift velocity per µm of diameter, before slip
    std::vector<long double> time_;           // each field's L / (H VG)
};

}  // namespace

std::unique_ptr<Precipitator> MakeFieldsInSeries(const Model& choice, const CalcState& s) {
    return std::make_unique<FieldsInSeries>(choice, s);
}

}  // namespace calc
