#include "design/converge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "calc/models.h"
#include "calc/fpfault.h"
#include "calc/modelrun.h"
#include "calc/numtext.h"
#include "calc/sweep.h"
#include "calc/textbits.h"
#include "design/emission.h"

namespace design {

namespace {

// dmax = 2^dk, step = 2^sk, the integral tolerance in millionths.
struct Point {
    int dk = 0, sk = 0, tolerance = 50;
    bool operator<(const Point& o) const { return std::tie(dk, sk, tolerance) < std::tie(o.dk, o.sk, o.tolerance); }
};

// 2^19 rows; 2^20 would be refused by the sweep.
constexpr int kMostRowsExp = 19;
static_assert((1 << kMostRowsExp) <= calc::kMaxSteps && (2 << kMostRowsExp) > calc::kMaxSteps);
constexpr int kLeastStepExp = -60;
// The step of an answer is at most 0.5 µm, so that the steps it is compared
// with (twice and four times as coarse) still end a step at 2 µm, where the
// drift velocity jumps: a coarser step holds the jump inside a step, and
// its error behaves otherwise than the answer's.
constexpr int kMostAnswerStepExp = -1;
constexpr int kMostStepExp = 60;

bool RowsFit(int dk, int sk) { return dk - sk <= kMostRowsExp; }

ConvergeSettings SettingsOf(const Point& p) {
    return {BinaryText(p.dk), BinaryText(p.sk), std::to_string(p.tolerance)};
}

ConvergeProblem ProblemAt(ConvergeProblem::Kind kind, const Point& p) {
    ConvergeProblem problem;
    problem.kind = kind;
    problem.at = SettingsOf(p);
    return problem;
}

class Converger {
public:
    // kept, when given, holds the dusts of the settings already run with
    // other values of the precipitator.
    Converger(const calc::InputTexts& base, double tol, const calc::Engine& engine, const ConvergeProgress& progress,
              KeptDusts* kept = nullptr, std::stop_token stop = {})
        : base_(base), tol_(tol), engine_(engine), progress_(progress), kept_(kept), stop_(stop) {
        try {
            med_ = calc::TextToDouble(calc::Text(base, calc::Input::Edmed));
            sigma_ = calc::TextToDouble(calc::Text(base, calc::Input::Esigma));
        } catch (const calc::FpFault&) {
            med_ = sigma_ = std::numeric_limits<double>::quiet_NaN();  // the first trial says why
        }
        // Another model's dust has its own median and tail; its sigma is
        // not read.
        if (const std::optional<long double> median = calc::MedianOf(engine.model, base)) {
            med_ = static_cast<double>(*median);
            sigma_ = std::isfinite(med_) ? 2 : std::numeric_limits<double>::quiet_NaN();
        }
        calc::fpu::Clear();
        const std::int32_t t = calc::SpinValue(calc::Text(base, calc::Input::SEpint), calc::kSEpintMin);
        baseTolerance_ = t < 1 ? 1 : t;
    }

    // A step of about a quarter of the median; dmax the smallest power of
    // two at least twice the step whose tail is within TOL of everything.
    Point Start() const {
        Point p;
        p.sk = 0;
        if (med_ > 0 && std::isfinite(med_)) p.sk = std::clamp(std::ilogb(med_ / 8), kLeastStepExp, kMostStepExp);
        p.sk = std::min(p.sk, kMostAnswerStepExp);
        p.dk = p.sk + 2;
        p.tolerance = baseTolerance_;
        return p;
    }

    // The share of the run's density beyond 2^dk: the density integrates to
    // sqrt(2 pi / 6.2832) over all diameters.
    double Tail(int dk) const {
        if (const std::optional<long double> beyond = calc::BeyondOf(engine_.model, base_, std::ldexp(1.0L, dk)))
            return static_cast<double>(*beyond);
        const long double lnSigma = std::log(static_cast<long double>(sigma_));
        const long double z = (dk * std::log(2.0L) - std::log(static_cast<long double>(med_))) / lnSigma;
        return static_cast<double>(calc::LogNormalBeyond(z));
    }

    // The error bound of the trial t at p, given the trials at twice and at
    // four times its step; fills the result's terms.
    void Measure(const Point& p, const TrialResult& t, const TrialResult& twice, const TrialResult& four,
                 ConvergeResult& out) const {
        const long double share = calc::DescribedShare(engine_.model);
        out.tail = Tail(p.dk);
        const double coverage = t.coverage ? *t.coverage : 0;
        out.uncounted = 1 - coverage;
        out.stepChange = std::fabs(twice.etaTotal - t.etaTotal);
        out.coarserChange = std::fabs(four.etaTotal - twice.etaTotal);
        out.stepError = std::fabs(four.etaTotal - t.etaTotal) + out.stepChange;
        const long double eps = p.tolerance / 1000000.0L;
        const long double sumError = std::fabs(coverage - (share - out.tail));
        const long double weighed = sumError + eps * std::max(0.0L, static_cast<long double>(coverage) - t.etaTotal);
        out.integration = static_cast<double>(std::min(eps * t.etaTotal, weighed));
        // An uneven flow's quadrature over the streamtubes: its error is taken
        // as the change that twice its nodes make.
        if (engine_.model.velocitySd > 0) {
            calc::Model finer = engine_.model;
            finer.streamtubes *= 2;
            const TrialResult fine =
                RunTrial(WithSettings(base_, SettingsOf(p)), calc::Engine{finer, engine_.pool}, stop_);
            out.integration = fine.status == Status::Completed
                                  ? static_cast<double>(out.integration + std::fabs(fine.etaTotal - t.etaTotal))
                                  : out.integration + 1.0;
        }
        out.bound = static_cast<double>(static_cast<long double>(out.tail) + out.stepError + out.integration);
    }

    // What the bound may be at a total: TOL of the penetration, or the floor.
    double Allowed(double total) const {
        const long double pen = std::max(0.0L, 1.0L - total / calc::DescribedShare(engine_.model));
        return std::max(static_cast<double>(tol_ * pen), kConvergeFloor);
    }

    ConvergeResult ConvergeFrom(Point p, Point& reached) {
        ConvergeResult out;
        auto finish = [&](const Point& at) {
            reached = at;
            out.settings = SettingsOf(at);
            out.runs = runs_;
            return out;
        };
        // Without a total yet the tail is held to TOL of all the dust.
        if (Readable())
            while (Tail(p.dk) > tol_ && RowsFit(p.dk + 1, p.sk)) ++p.dk;
        for (;;) {
            // The coarsest step compared must still lie within dmax.
            while (p.dk < p.sk + 2 && RowsFit(p.dk + 1, p.sk)) ++p.dk;
            if (!RowsFit(p.dk, p.sk) || p.dk < p.sk + 2) {
                out.problem = ProblemAt(ConvergeProblem::Kind::StepTooFine, p);
                return finish(p);
            }
            const TrialResult* t = At(p, out.problem);
            if (!t) return finish(p);
            if (!Readable()) {
                out.problem = ProblemAt(ConvergeProblem::Kind::Unreadable, p);
                return finish(p);
            }
            out.result = *t;
            const double allowed = Allowed(t->etaTotal);
            // The tail is cheap to shrink (it falls faster than dmax grows):
            // it takes an eighth of what is allowed.
            if (Tail(p.dk) > allowed / 8) {
                Point next = p;
                while (Tail(next.dk) > allowed / 8 && RowsFit(next.dk + 1, next.sk)) ++next.dk;
                if (next.dk != p.dk) {
                    p = next;
                    continue;
                }
            }
            const TrialResult* twice = At({p.dk, p.sk + 1, p.tolerance}, out.problem);
            if (!twice) return finish(p);
            const TrialResult* four = At({p.dk, p.sk + 2, p.tolerance}, out.problem);
            if (!four) return finish(p);
            Measure(p, *t, *twice, *four, out);
            // The change into the step bounds the step's error only where
            // halving the step at least halves the change: then what every
            // further halving adds is at most the change itself. A coarse step
            // on a wide dust can give two totals close by chance, with the
            // error still large; the change from the step before tells.
            const bool settled =
                out.stepChange <= out.coarserChange / 2 || std::max(out.stepChange, out.coarserChange) <= allowed / 64;
            if (settled && out.bound <= allowed) {
                out.ok = true;
                out.floor = tol_ * std::max(0.0L, 1.0L - t->etaTotal / calc::DescribedShare(engine_.model)) < out.bound;
                return finish(p);
            }
            // Refine what weighs most of what can still be refined.
            const bool stepCan = RowsFit(p.dk, p.sk - 1);
            const bool toleranceCan = p.tolerance > 1;
            const bool tailCan = RowsFit(p.dk + 1, p.sk) && out.tail > allowed / 8;
            const double step = out.stepError;
            if (stepCan &&
                (!settled || ((step >= out.integration || !toleranceCan) && (step >= out.tail || !tailCan)))) {
                --p.sk;
            } else if (toleranceCan && (out.integration >= out.tail || !tailCan)) {
                p.tolerance = std::max(1, p.tolerance / 5);
            } else if (tailCan) {
                ++p.dk;
            } else {
                ConvergeProblem stuck = ProblemAt(ConvergeProblem::Kind::BoundStuck, p);
                stuck.trial = *t;
                stuck.bound = out.bound;
                stuck.allowed = allowed;
                stuck.tail = out.tail;
                stuck.stepError = step;
                stuck.integration = out.integration;
                stuck.settled = settled;
                out.problem = std::move(stuck);
                return finish(p);
            }
        }
    }

    bool Readable() const { return med_ > 0 && std::isfinite(med_) && sigma_ > 1 && std::isfinite(sigma_); }

private:
    const TrialResult* At(const Point& p, std::optional<ConvergeProblem>& problem) {
        auto found = done_.find(p);
        if (found == done_.end()) {
            if (stop_.stop_requested()) {
                problem = ProblemAt(ConvergeProblem::Kind::Stopped, p);
                return nullptr;
            }
            ++runs_;
            if (progress_) progress_(runs_, SettingsOf(p));
            const calc::InputTexts texts = WithSettings(base_, SettingsOf(p));
            TrialResult trial =
                kept_ ? kept_->RunTrial(texts, engine_, nullptr, stop_) : RunTrial(texts, engine_, stop_);
            // A trial the stop cut short is no trial: it is not kept.
            if (trial.end == calc::RunEnd::Stopped || stop_.stop_requested()) {
                problem = ProblemAt(ConvergeProblem::Kind::Stopped, p);
                return nullptr;
            }
            found = done_.emplace(p, std::move(trial)).first;
        }
        const TrialResult& r = found->second;
        if (r.status != Status::Completed) {
            problem = ProblemAt(ConvergeProblem::Kind::TrialEnded, p);
            problem->trial = r;
            return nullptr;
        }
        return &r;
    }

    calc::InputTexts base_;
    double tol_;
    calc::Engine engine_;
    ConvergeProgress progress_;
    KeptDusts* kept_;
    std::stop_token stop_;
    double med_ = 0, sigma_ = 0;
    int baseTolerance_ = 50;
    int runs_ = 0;
    std::map<Point, TrialResult> done_;
};

}  // namespace

SolveOutcome SolveDesign(const calc::InputTexts& base, const SolveRequest& request,
                         std::optional<double> convergeTolerance, const calc::Engine& engine,
                         const SolveProgress& progress, const ConvergeProgress& converging, std::stop_token stop) {
    SolveOutcome out;
    out.base = base;
    if (convergeTolerance) {
        ConvergedSolve c = ConvergeSolve(base, request, *convergeTolerance, engine, progress, converging, stop);
        out.answer = std::move(c.answer);
        out.converged = std::move(c.converged);
        out.converged->runs = c.runs;
        out.base = WithSettings(base, out.converged->settings);
    } else {
        out.answer = Solve(base, request, engine, progress, stop);
    }
    return out;
}

std::string BinaryText(int k) {
    const double v = std::ldexp(1.0, k);
    char buffer[128];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, k < 0 ? -k : 0);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

calc::InputTexts WithSettings(calc::InputTexts base, const ConvergeSettings& settings) {
    calc::Text(base, calc::Input::Edmax) = settings.maxDiameter;
    calc::Text(base, calc::Input::Edelta) = settings.step;
    calc::Text(base, calc::Input::SEpint) = settings.tolerance;
    return base;
}

ConvergeResult Converge(const calc::InputTexts& base, double tol, const calc::Engine& engine,
                        const ConvergeProgress& progress, std::stop_token stop) {
    Converger c(base, tol, engine, progress, nullptr, stop);
    Point reached;
    return c.ConvergeFrom(c.Start(), reached);
}

ConvergedSolve ConvergeSolve(const calc::InputTexts& base, const SolveRequest& request, double tol,
                             const calc::Engine& engine, const SolveProgress& progress,
                             const ConvergeProgress& converging, std::stop_token stop) {
    ConvergedSolve out;
    auto counted = [&](int, std::string_view value) {
        ++out.runs;
        if (progress) progress(out.runs, value);
    };
    auto countedConverging = [&](int, const ConvergeSettings& at) {
        ++out.runs;
        if (converging) converging(out.runs, at);
    };
    const auto fail = [&](SolveProblem::Kind kind, std::string text) {
        out.answer.found = false;
        SolveProblem problem;
        // A converge stopped on request stops the solve.
        const bool stopped = out.converged.problem && out.converged.problem->kind == ConvergeProblem::Kind::Stopped;
        problem.kind = stopped ? SolveProblem::Kind::Stopped : kind;
        problem.input = request.input;
        problem.text = std::move(text);
        problem.target = request.targetText;
        problem.converge = out.converged.problem;
        out.answer.problem = std::move(problem);
        return out;
    };
    // The converges at the start value and at each answer run the same
    // settings with another value of the solved input.
    KeptDusts kept;

    Point at;
    {
        // The answer's penetration is about 1 - target: a dmax fitted to the
        // start value's alone could leave the target out of reach.
        Converger c(base, tol, engine, countedConverging, &kept, stop);
        Point start = c.Start();
        const std::optional<long double> target = ReadTarget(request.targetText);
        if (target && *target > 0 && *target < 1 && c.Readable()) {
            const double bound = tol * static_cast<double>(1 - *target);
            while (c.Tail(start.dk) > bound && RowsFit(start.dk + 1, start.sk)) ++start.dk;
        }
        out.converged = c.ConvergeFrom(start, at);
    }
    if (!out.converged.ok) return fail(SolveProblem::Kind::ConvergeAtStart, calc::Text(base, request.input->box));
    // Each round either refines the settings or raises the margin to the
    // bound at the answer; the bound is at most what the settings allow, so
    // the margin stops growing. A round limit guards against a bound that
    // moves with the answer without end.
    SolveRequest asked = request;
    asked.stepEstimate = false;  // the bound measures the step
    for (int round = 0; round < 64; ++round) {
        out.answer = Solve(WithSettings(base, SettingsOf(at)), asked, engine, counted, stop);
        if (!out.answer.found) return out;
        calc::InputTexts there = base;
        calc::Text(there, request.input->box) = out.answer.value;
        Converger c(there, tol, engine, countedConverging, &kept, stop);
        Point next;
        out.converged = c.ConvergeFrom(at, next);
        if (!out.converged.ok) return fail(SolveProblem::Kind::ConvergeAtAnswer, out.answer.value);
        if (!(out.converged.settings == SettingsOf(at))) {
            at = next;
            continue;
        }
        if (out.converged.bound <= asked.margin) return out;
        // A little more than the bound, so that a bound that grows a little
        // at the next answer does not cost a round.
        asked.margin = out.converged.bound * 1.25;
    }
    return fail(SolveProblem::Kind::BoundGrowing, out.answer.value);
}

}  // namespace design
