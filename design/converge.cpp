#include "design/converge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "calc/fpfault.h"
#include "calc/numtext.h"
#include "calc/sweep.h"
#include "calc/textbits.h"

namespace design {

namespace {

std::string ShortText(double v) { return calc::SignificantText(v, 3); }

// dmax = 2^dk, step = 2^sk, the integral tolerance in millionths.
struct Point {
    int dk = 0, sk = 0, tolerance = 50;
    bool operator<(const Point& o) const { return std::tie(dk, sk, tolerance) < std::tie(o.dk, o.sk, o.tolerance); }
};

// 2^19 rows; 2^20 would be refused by the sweep.
constexpr int kMostRowsExp = 19;
static_assert((1 << kMostRowsExp) <= calc::kMaxSteps && (2 << kMostRowsExp) > calc::kMaxSteps);
constexpr int kLeastStepExp = -60;
constexpr int kMostStepExp = 60;

bool RowsFit(int dk, int sk) { return dk - sk <= kMostRowsExp; }

ConvergeSettings SettingsOf(const Point& p) {
    return {BinaryText(p.dk), BinaryText(p.sk), std::to_string(p.tolerance)};
}

std::string Describe(const Point& p) {
    return "--max-diameter " + BinaryText(p.dk) + " --step " + BinaryText(p.sk) + " (tolerance " +
           std::to_string(p.tolerance) + ")";
}

class Converger {
public:
    // kept, when given, holds the dusts of the settings already run with
    // other values of the precipitator.
    Converger(const calc::InputTexts& base, double tol, calc::Workers& pool, const ConvergeProgress& progress,
              KeptDusts* kept = nullptr)
        : base_(base), tol_(tol), pool_(pool), progress_(progress), kept_(kept) {
        try {
            med_ = calc::TextToDouble(calc::Text(base, calc::Input::Edmed));
            sigma_ = calc::TextToDouble(calc::Text(base, calc::Input::Esigma));
        } catch (const calc::FpFault&) {
            med_ = sigma_ = std::numeric_limits<double>::quiet_NaN();  // the first trial says why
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
        if (med_ > 0 && std::isfinite(med_)) p.sk = std::clamp(std::ilogb(med_ / 4), kLeastStepExp, kMostStepExp);
        p.dk = p.sk + 1;
        p.tolerance = baseTolerance_;
        return p;
    }

    // The share of the run's density beyond 2^dk: the density integrates to
    // sqrt(2 pi / 6.2832) over all diameters.
    double Tail(int dk) const {
        const long double lnSigma = std::log(static_cast<long double>(sigma_));
        const long double z = (dk * std::log(2.0L) - std::log(static_cast<long double>(med_))) / lnSigma;
        const long double whole = std::sqrt(2.0L * 3.14159265358979323846L / 6.2832L);
        return static_cast<double>(whole * 0.5L * std::erfc(z / std::sqrt(2.0L)));
    }

    ConvergeResult Run(Point p, Point& reached) {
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
        double lastStepChange = std::numeric_limits<double>::quiet_NaN();
        for (;;) {
            const TrialResult* t = At(p, out.error);
            if (!t) return finish(p);
            if (!Readable()) {
                out.error = "the median and sigma must be positive and above 1 to find the tail beyond dmax";
                return finish(p);
            }
            out.result = *t;
            out.tail = Tail(p.dk);
            out.uncounted = t->coverage ? 1 - *t->coverage : 1;
            out.stepChange = lastStepChange;
            out.toleranceChange = std::numeric_limits<double>::quiet_NaN();
            const double pen = 1 - t->etaTotal;

            if (out.tail > tol_ * pen) {
                Point next = p;
                while (Tail(next.dk) > tol_ * pen && RowsFit(next.dk + 1, next.sk)) ++next.dk;
                if (Tail(next.dk) > tol_ * pen) {
                    out.error = Bound(p, *t,
                                      "the tail beyond dmax is " + ShortText(out.tail) + ", above " +
                                          ShortText(tol_ * pen) + ", and dmax cannot double");
                    return finish(p);
                }
                p = next;
                continue;
            }

            if (!RowsFit(p.dk, p.sk - 1)) {
                out.error = Bound(p, *t, "the step cannot halve" + LastChange(lastStepChange, pen));
                return finish(p);
            }
            const TrialResult* half = At({p.dk, p.sk - 1, p.tolerance}, out.error);
            if (!half) return finish(p);
            out.stepChange = lastStepChange = std::fabs(half->etaTotal - t->etaTotal);
            if (out.stepChange > tol_ * std::min(pen, 1 - half->etaTotal)) {
                --p.sk;
                continue;
            }

            if (p.tolerance > 1) {
                const Point finer{p.dk, p.sk, std::max(1, p.tolerance / 5)};
                const TrialResult* f = At(finer, out.error);
                if (!f) return finish(p);
                out.toleranceChange = std::fabs(f->etaTotal - t->etaTotal);
                if (out.toleranceChange > tol_ * std::min(pen, 1 - f->etaTotal)) {
                    p = finer;
                    continue;
                }
            } else {
                out.toleranceChange = 0;
            }
            out.ok = true;
            return finish(p);
        }
    }

    bool Readable() const { return med_ > 0 && std::isfinite(med_) && sigma_ > 1 && std::isfinite(sigma_); }

private:
    const TrialResult* At(const Point& p, std::string& error) {
        auto found = done_.find(p);
        if (found == done_.end()) {
            ++runs_;
            if (progress_) progress_(runs_, Describe(p));
            const calc::InputTexts texts = WithSettings(base_, SettingsOf(p));
            found = done_.emplace(p, kept_ ? kept_->Run(texts, pool_) : RunTrial(texts, pool_)).first;
        }
        const TrialResult& r = found->second;
        if (r.status != Status::Completed) {
            error = "the run with " + Describe(p) +
                    (r.status == Status::Fault ? " ends with a fault: " : " ends on a message page: ") + TrialError(r);
            return nullptr;
        }
        if (!(r.etaTotal < 1)) {
            error = "the run with " + Describe(p) + " gives a total of " + std::string(calc::TrimBlanks(r.total)) +
                    ": no penetration (1 - total) is left to hold the tail and the step against";
            return nullptr;
        }
        return &r;
    }

    std::string Bound(const Point& p, const TrialResult& t, const std::string& why) const {
        return "could not converge within 2^19 rows a run: at " + Describe(p) + " the total is " +
               std::string(calc::TrimBlanks(t.total)) + " (" + NumberText(t.etaTotal) + "); " + why;
    }

    std::string LastChange(double change, double pen) const {
        if (std::isnan(change)) return "";
        return " (halving it last changed the total by " + ShortText(change) + ", to be at most " +
               ShortText(tol_ * pen) + ")";
    }

    calc::InputTexts base_;
    double tol_;
    calc::Workers& pool_;
    ConvergeProgress progress_;
    KeptDusts* kept_;
    double med_ = 0, sigma_ = 0;
    int baseTolerance_ = 50;
    int runs_ = 0;
    std::map<Point, TrialResult> done_;
};

}  // namespace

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

ConvergeResult Converge(const calc::InputTexts& base, double tol, calc::Workers& pool,
                        const ConvergeProgress& progress) {
    Converger c(base, tol, pool, progress);
    Point reached;
    return c.Run(c.Start(), reached);
}

ConvergedSolve ConvergeSolve(const calc::InputTexts& base, const SolveRequest& request, double tol, calc::Workers& pool,
                             const SolveProgress& progress) {
    ConvergedSolve out;
    auto counted = [&](int, std::string_view what) {
        ++out.runs;
        if (progress) progress(out.runs, what);
    };
    const std::string name = "--" + std::string(request.input->name) + " ";
    // The converges at the start value and at each answer run the same
    // settings with another value of the solved input.
    KeptDusts kept;

    Point at;
    {
        // The answer's penetration is about 1 - target: a dmax fitted to the
        // start value's alone could leave the target out of reach.
        Converger c(base, tol, pool, counted, &kept);
        Point start = c.Start();
        const std::optional<long double> target = ReadTarget(request.targetText);
        if (target && *target > 0 && *target < 1 && c.Readable()) {
            const double bound = tol * static_cast<double>(1 - *target);
            while (c.Tail(start.dk) > bound && RowsFit(start.dk + 1, start.sk)) ++start.dk;
        }
        out.converged = c.Run(start, at);
    }
    if (!out.converged.ok) {
        out.answer.error = "at the start value " + calc::Text(base, request.input->box) + ": " + out.converged.error;
        return out;
    }
    for (;;) {
        out.answer = Solve(WithSettings(base, SettingsOf(at)), request, pool, counted);
        if (!out.answer.found) return out;
        calc::InputTexts there = base;
        calc::Text(there, request.input->box) = out.answer.value;
        Converger c(there, tol, pool, counted, &kept);
        Point next;
        out.converged = c.Run(at, next);
        if (!out.converged.ok) {
            out.answer.found = false;
            out.answer.error = "at the answer " + name + out.answer.value + ": " + out.converged.error;
            return out;
        }
        if (!(out.converged.settings == SettingsOf(at))) {
            at = next;
            continue;
        }
        // The settings hold at the answer, but its last digit can still move
        // with them: a total within TOL of the penetration need not place the
        // answer within one unit of its digits. The answer stands when the
        // next finer settings give the same.
        const Point finer{at.dk + 1, at.sk - 1, std::max(1, at.tolerance / 5)};
        if (!RowsFit(finer.dk, finer.sk)) return out;
        const SolveAnswer check = Solve(WithSettings(base, SettingsOf(finer)), request, pool, counted);
        if (!check.found || check.value == out.answer.value) return out;
        at = finer;
    }
}

}  // namespace design
