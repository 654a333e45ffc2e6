/*
 * Sorts the steps of a sweep into diameter bands and a thinned curve, then packs them with the
 * run's outcome into a profile. ProfileOf reads dmax first, because the bands must exist before
 * the first step arrives; the sweep then hands each step through the sink to the tally, and Finish
 * joins the sums with the run's end state. A fault while reading dmax is kept and turned into a
 * profile without bands.
 */
#include "design/bands.h"

#include <algorithm>
#include <cmath>

#include "calc/modelrun.h"
#include "calc/sweep.h"
#include "design/steperror.h"

namespace design {

std::optional<double> Band::MeanEfficiency() const {
    // Written as a negation so that a NaN share gives nullopt too; a share of 0.2 with 0.15
    // collected gives 0.75.
    if (!(share > 0)) return std::nullopt;
    return collected / share;
}

std::vector<double> OneTwoFiveBelow(double dmax) {
    std::vector<double> edges;
    if (!(dmax > 0) || !std::isfinite(dmax)) return edges;
    static constexpr double kMantissa[] = {1, 2, 5};
    // The decades are written out, not multiplied, so that an edge is the
    // decimal it names (0.2, not 0.2000000000000001).
    for (int decade = -1; decade <= 308; ++decade)
        for (double m : kMantissa) {
            const double edge = m * std::pow(10.0, decade);
            // An edge equal to dmax is left out, so the last band never has zero width: dmax 2
            // gives 0.1, 0.2, 0.5, 1.
            if (!(edge < dmax)) return edges;
            edges.push_back(edge);
        }
    return edges;
}

BandTally::BandTally(double dmax) {
    double low = 0;
    for (double edge : OneTwoFiveBelow(dmax)) {
        bands_.push_back({low, edge});
        low = edge;
    }
    // Pushed even when there are no edges, so bands_ is never empty and Add may call back().
    bands_.push_back({low, std::isfinite(dmax) ? dmax : low});
}

void BandTally::Add(double d, double delta, double dR, double eta) {
    // d is the upper end of the step: with d = 2 and delta = 0.5 the middle 1.75 falls in [1, 2),
    // where d itself would fall in the next band.
    const double middle = d - delta / 2;
    // The band whose [low, high) holds the middle; the last takes what lies beyond.
    auto it =
        std::upper_bound(bands_.begin(), bands_.end(), middle, [](double m, const Band& b) { return m < b.high; });
    Band& band = it == bands_.end() ? bands_.back() : *it;
    band.share += dR;
    band.collected += eta * dR;
    band.letThrough += (1 - eta) * dR;
    ++band.steps;
    ++steps_;
    R_ += dR;
    const CurvePoint point{d, eta, R_};
    if (curve_.empty() || (d > 0 && curve_.back().d > 0 && std::log10(d / curve_.back().d) >= 0.005)) {
        curve_.push_back(point);
        last_.reset();
    } else {
        // Held back until a later point is stored or Finish appends it, so the curve ends at the
        // last step.
        last_ = point;
    }
}

DustProfile BandTally::Finish(calc::RunEnd end, double coverage, double total) {
    if (last_) curve_.push_back(*last_);
    last_.reset();
    DustProfile p;
    p.end = end;
    // Moves the bands out, so no Add may follow.
    p.bands = std::move(bands_);
    p.curve = std::move(curve_);
    p.coverage = coverage;
    p.total = total;
    p.steps = steps_;
    return p;
}

namespace {

class TallySink final : public calc::SweepSink {
public:
    explicit TallySink(ProfileTally& tally) : tally_(tally) {}
    void SetRowCount(std::int32_t) override {}
    void SetGauge(std::int32_t) override {}
    void WriteRow(std::int32_t, const std::array<std::string, calc::kColumns>&) override {}
    bool WantsRows() const override { return false; }
    void StepDone(std::int32_t, const calc::CalcState& s) override { tally_.Add(s); }

private:
    ProfileTally& tally_;
};

// dmax as the run reads it, for setting the tally's bands before the run.
double DmaxOf(const calc::InputTexts& texts, std::optional<calc::FpKind>& fault) {
    try {
        calc::CalcState read;
        calc::ReadInputs(texts, read);
        return read.dmax;
    } catch (const calc::FpFault& f) {
        fault = f.kind();
        calc::fpu::Clear();
        return 0;
    }
}

}  // namespace

ProfileTally::ProfileTally(const calc::InputTexts& texts, const calc::Model& model)
    : bands_(DmaxOf(texts, readFault_)), stepError_(model), described_(calc::DescribedShare(model)) {}

void ProfileTally::Add(const calc::CalcState& s) {
    bands_.Add(s.d, s.delta, s.dR, s.eta);
    stepError_.Add(s);
}

DustProfile ProfileTally::Finish(const calc::RunOutcome& run, const calc::CalcState& s) const {
    if (readFault_) {
        DustProfile p;
        p.end = calc::RunEnd::Fault;
        p.run.end = calc::RunEnd::Fault;
        p.run.fault = *readFault_;
        return p;
    }
    // A copy is finished, which leaves this tally intact and lets the method be const.
    BandTally bands = bands_;
    DustProfile p = bands.Finish(run.end, run.coverage.value_or(0), s.etaTotal);
    p.run = run;
    p.state = s;
    p.stepError = stepError_.Value();
    p.described = described_;
    return p;
}

DustProfile ProfileOf(const calc::InputTexts& texts, const calc::Engine& engine) {
    ProfileTally tally(texts, engine.model);
    TallySink sink(tally);
    calc::CalcState s;
    const calc::RunOutcome run = calc::RunCalculation(texts, s, sink, engine);
    return tally.Finish(run, s);
}

}  // namespace design
