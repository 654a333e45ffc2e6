/*
 * Searches for the input value at which the total just reaches the goal, working on whole-number
 * indices of the rounded values instead of the values themselves. Solve checks the target and the
 * start, tries the start, widens until one index reaches and another misses, then closes the gap
 * until the two are neighbours. Search runs the trials and keeps them by index, so returning to a
 * completed one costs no new run. When a step fails, the answer carries a SolveProblem and the
 * search ends there.
 */
#include "design/solve.h"

#include <charconv>
#include <cstdlib>
#include <map>

#include "calc/modelrun.h"
#include "calc/numtext.h"
#include "calc/textbits.h"
#include "design/emission.h"
#include "design/steperror.h"
#include "design/trial.h"
#include "design/warnings.h"

namespace design {

namespace {

// Zero or a negative n gives 1, so a one-digit grid starts at 1.
std::int64_t Pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Plain division rounds toward zero, which would put negative indices in the wrong decade: -17750
// / 9000 gives -1, but the index belongs to decade -2.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The values with `digits` significant digits, numbered in increasing order:
// each decade holds 9 * 10^(digits - 1) of them.
class Grid {
public:
    // Four digits give mantissas from 1000 to 9999, so first_ is 1000 and perDecade_ 9000.
    // perDecade_ is computed from first_, so first_ must stay declared before it.
    explicit Grid(int digits) : digits_(digits), first_(Pow10(digits - 1)), perDecade_(9 * first_) {}

    // The grid value nearest to a positive v.
    std::int64_t Nearest(double v) const {
        char buffer[64];
        // to_chars does the rounding, including the carry into the next decade: with four digits
        // 9.9996 becomes 1.000e+01.
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, digits_ - 1);
        std::int64_t m = 0;
        const char* p = buffer;
        for (; p != end && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9') m = m * 10 + (*p - '0');
        // The exponent ends where the text does: the buffer holds no end mark
        // after it, and reading on would take whatever digits lie beyond.
        int exp10 = 0;
        if (p != end) {
            const char* q = p + 1;
            if (q != end && *q == '+') ++q;
            std::from_chars(q, end, exp10);
        }
        (void)ec;
        // The digits are read as a whole number, without their point, so the exponent drops by
        // digits - 1: 12.5 is written 1.250e+01, giving m = 1250 and e = 1 - 3 = -2.
        return Index(m, exp10 - (digits_ - 1));
    }
    // For 1250 and -2 this is -2 * 9000 + 250 = -17750. Decades join without a gap: 9.999 has
    // index -18001 and 10.00 has -18000, so adding 1 to an index gives the next larger value.
    std::int64_t Index(std::int64_t m, int e) const { return e * perDecade_ + (m - first_); }
    std::string Text(std::int64_t index) const {
        // Undoes Index: -17750 falls in decade -2, leaving 250 and so the mantissa 1250, which
        // GridText writes as 12.50.
        const std::int64_t e = FloorDiv(index, perDecade_);
        return GridText(first_ + (index - e * perDecade_), static_cast<int>(e), digits_);
    }

private:
    int digits_;
    std::int64_t first_;
    std::int64_t perDecade_;
};

SolveProblem ProblemOf(const SolveRequest& request, SolveProblem::Kind kind, std::string text) {
    SolveProblem problem;
    problem.kind = kind;
    problem.input = request.input;
    problem.text = std::move(text);
    problem.target = request.targetText;
    return problem;
}

class Search {
public:
    Search(const calc::InputTexts& base, const SolveRequest& request, const calc::Engine& engine,
           const SolveProgress& progress, std::stop_token stop)
        : texts_(base), request_(request), grid_(request.digits), engine_(engine), progress_(progress), stop_(stop) {}

    // The trial at a grid value; nullptr when it did not complete (the
    // answer's problem says why).
    const TrialResult* At(std::int64_t index, SolveAnswer& answer) {
        auto found = done_.find(index);
        if (found == done_.end()) {
            if (stop_.stop_requested()) {
                answer.problem = Problem(SolveProblem::Kind::Stopped, {});
                return nullptr;
            }
            const std::string text = grid_.Text(index);
            // Counted before the run, so a trial that is stopped or faults counts too, while one
            // taken from done_ does not.
            ++answer.trials;
            if (progress_) progress_(answer.trials, text);
            // Only the solved box changes; the other texts stay as the caller gave them.
            calc::Text(texts_, request_.input->box) = text;
            TrialResult trial = Trial();
            // A trial the stop cut short is no trial: it is not kept.
            if (trial.end == calc::RunEnd::Stopped || stop_.stop_requested()) {
                answer.problem = Problem(SolveProblem::Kind::Stopped, {});
                return nullptr;
            }
            found = done_.emplace(index, std::move(trial)).first;
            const TrialResult& r = found->second;
            if (r.status != Status::Completed) {
                answer.problem = Problem(SolveProblem::Kind::TrialEnded, text);
                answer.problem->trial = r;
                return nullptr;
            }
        }
        return &found->second;
    }
    bool Reaches(const TrialResult& r) const { return design::Reaches(engine_.model, request_, r.etaTotal); }
    SolveProblem Problem(SolveProblem::Kind kind, std::string text) const {
        return ProblemOf(request_, kind, std::move(text));
    }
    const Grid& grid() const { return grid_; }

    // The step's estimated error at the texts, on the dust the trials kept.
    std::optional<double> StepError(const calc::InputTexts& texts) const {
        // The same choice as in Trial: the kept dust serves only while it holds for these texts,
        // otherwise the estimate is made from the engine.
        if (dust_ && dust_->Holds(texts, engine_.model)) return StepErrorOf(texts, engine_.model, *dust_);
        return StepErrorOf(texts, engine_);
    }

private:
    // The solved inputs are the precipitator's, so every trial replays the
    // dust swept for the first.
    TrialResult Trial() {
        if (!dust_) dust_.emplace(texts_, engine_, stop_);
        return dust_->Holds(texts_, engine_.model) ? RunTrial(texts_, engine_.model, *dust_, nullptr, stop_)
                                                   : RunTrial(texts_, engine_, stop_);
    }

    calc::InputTexts texts_;
    // The request and the progress callback are held by reference and must outlive the Search.
    const SolveRequest& request_;
    Grid grid_;
    calc::Engine engine_;
    const SolveProgress& progress_;
    std::stop_token stop_;
    // A map keeps its elements in place, so the pointers At hands out stay valid as later trials
    // are added.
    std::map<std::int64_t, TrialResult> done_;
    std::optional<calc::KeptDust> dust_;
};

}  // namespace

const Solvable* FindSolvable(std::string_view name) {
    // The match is exact, and the pointer returned is into the constant table, so it never
    // dangles.
    for (const Solvable& s : kSolvables)
        if (s.name == name) return &s;
    return nullptr;
}

std::string GridText(std::int64_t mantissa, int exponent, int digits) {
    const std::string m = std::to_string(mantissa);
    // The position of the first digit picks the form. With mantissa 1250, exponent -2 gives 12.50,
    // exponent 2 gives 125000, exponent -6 gives 0.001250, and exponent 12 gives 1.250e+15.
    const int lead = exponent + digits - 1;  // the power of ten of the first digit
    if (lead >= 15 || lead < -6) {
        std::string text = m.substr(0, 1);
        if (digits > 1) text += "." + m.substr(1);
        return text + (lead < 0 ? "e-" : "e+") + std::to_string(std::abs(lead));
    }
    if (exponent >= 0) return m + std::string(static_cast<std::size_t>(exponent), '0');
    if (lead >= 0)
        return m.substr(0, static_cast<std::size_t>(lead + 1)) + "." + m.substr(static_cast<std::size_t>(lead + 1));
    return "0." + std::string(static_cast<std::size_t>(-lead - 1), '0') + m;
}

std::optional<long double> RequiredTotal(const calc::Model& model, const SolveRequest& request) {
    if (request.limit)
        return LimitTotal(calc::DescribedShare(model), request.limit->inlet, request.limit->limit) + request.margin;
    const std::optional<long double> target = ReadTarget(request.targetText);
    if (!target) return std::nullopt;
    return *target + request.margin;
}

bool Reaches(const calc::Model& model, const SolveRequest& request, double etaTotal) {
    if (request.limit) {
        const LimitGoal& g = *request.limit;
        const long double described = calc::DescribedShare(model);
        // The margin is in terms of the total, so OutletBound turns it into an outlet amount
        // before it is added. An outlet exactly at the limit passes.
        return static_cast<long double>(OutletOf(described, g.inlet, etaTotal)) +
                   OutletBound(described, g.inlet, request.margin) <=
               static_cast<long double>(g.limit);
    }
    const std::optional<long double> target = ReadTarget(request.targetText);
    // With a target of 0.995 and a margin of 0.001, a total of 0.9962 reaches it, while 0.9958
    // does not.
    return target && static_cast<long double>(etaTotal) - request.margin >= *target;
}

std::string TotalTold(double etaTotal, long double required) {
    const long double v = etaTotal;
    // For a required 0.995, a total of 0.994998 would read 0.99500 at five decimals and seem to
    // reach it, so a sixth is added. Twenty decimals end the loop whatever the comparison says.
    for (int decimals = 5;; ++decimals) {
        const std::string text(calc::TrimBlanks(calc::FormatReal(v, 0, decimals)));
        const long double back = calc::ParseReal(text);
        if (decimals >= 20 || (back >= required) == (v >= required)) return text;
    }
}

std::optional<long double> ReadTarget(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no blanks and takes no plus sign, so " 0.995", "+0.995" and "0.995x" are
    // all refused.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The window's reading, so that the target and the shown totals compare
    // as the same decimals.
    return calc::ParseReal(text);
}

SolveAnswer Solve(const calc::InputTexts& base, const SolveRequest& request, const calc::Engine& engine,
                  const SolveProgress& progress, std::stop_token stop) {
    SolveAnswer answer;
    answer.described = calc::DescribedShare(engine.model);
    const std::string& startText = calc::Text(base, request.input->box);
    // Sets the problem in answer and returns a copy, so callers can return it directly or drop it
    // and add details to answer.problem first.
    const auto fail = [&](SolveProblem::Kind kind) {
        answer.problem = ProblemOf(request, kind, startText);
        return answer;
    };

    const std::optional<long double> target = ReadTarget(request.targetText);
    // Checked for a limit too, since targetText then carries the share the limit asks for.
    if (!target || !(*target > 0 && *target < 1)) return fail(SolveProblem::Kind::TargetNotShare);
    double start = 0;
    try {
        start = calc::TextToDouble(startText);
    } catch (const calc::FpFault&) {
        return fail(SolveProblem::Kind::StartBeyondRange);
    }
    // The search moves by doubling and halving, which can never leave zero, and the grid holds
    // positive values only.
    if (!(start > 0)) {
        fail(SolveProblem::Kind::StartNotPositive);
        answer.problem->value = start;
        return answer;
    }

    Search search(base, request, engine, progress, stop);
    const Grid& grid = search.grid();
    // The first trial runs the rounded start, not the typed text: with four digits 12.3456 is
    // tried as 12.35.
    const std::int64_t first = grid.Nearest(start);
    const TrialResult* r = search.At(first, answer);
    if (!r) return answer;
    answer.coverage = r->coverage;
    answer.lastDiameter = r->lastDiameter;
    const long double required = RequiredTotal(engine.model, request).value_or(*target);
    // Dust beyond the table is not in the total, so a table covering 0.99 can never give 0.995,
    // whatever the input. One trial is enough to tell.
    if (r->coverage && static_cast<long double>(*r->coverage) < required) {
        fail(SolveProblem::Kind::TableShort);
        answer.problem->coverage = *r->coverage;
        answer.problem->dmaxText = calc::Text(base, calc::Input::Edmax);
        return answer;
    }

    const long double lowest = static_cast<long double>(start) / kSearchRange;
    const long double highest = static_cast<long double>(start) * kSearchRange;
    const bool rises = request.input->rises;
    auto outside = [&](std::int64_t index) {
        const long double v = calc::ParseReal(grid.Text(index));
        return v < lowest || v > highest;
    };
    // The next value of the bracket: doubled or halved, toward the side that
    // gives a higher total or toward the other.
    auto step = [&](std::int64_t index, bool toHigherTotal) {
        const double v = static_cast<double>(calc::ParseReal(grid.Text(index)));
        // A falling input turns the direction round: a higher total needs a larger field but a
        // smaller gas velocity.
        const bool up = toHigherTotal == rises;
        const std::int64_t next = grid.Nearest(up ? v * 2 : v / 2);
        return next != index ? next : index + (up ? 1 : -1);
    };

    // A bracket: one grid value that reaches the target, one that misses it.
    std::int64_t reaching = first, missing = first;
    const bool startReaches = search.Reaches(*r);
    // Until the loop ends, i stays on the start's side of the target. If 10.00 and 20.00 miss and
    // 40.00 reaches, the bracket is 20.00 and 40.00, not 10.00 and 40.00.
    for (std::int64_t i = first;;) {
        const std::int64_t next = step(i, !startReaches);
        if (outside(next)) {
            // The trial at i has already completed, so At finds it in done_ and cannot return
            // nullptr here.
            const std::string lastTotal(calc::TrimBlanks(search.At(i, answer)->total));
            fail(SolveProblem::Kind::BeyondRange);
            answer.problem->startReaches = startReaches;
            // A start that reaches is moved toward lower totals, which is down for a rising input;
            // one that misses goes the other way.
            answer.problem->down = rises == startReaches;
            answer.problem->last = grid.Text(i);
            answer.problem->lastTotal = lastTotal;
            return answer;
        }
        const TrialResult* t = search.At(next, answer);
        if (!t) return answer;
        if (search.Reaches(*t) != startReaches) {
            (startReaches ? reaching : missing) = i;
            (startReaches ? missing : reaching) = next;
            break;
        }
        i = next;
    }

    // Either end may be the larger, depending on the input's direction. With a gap above 1, mid
    // lies strictly between the ends, so each pass shrinks it: from 20.00 to 40.00 there are 2000
    // steps, closed in at most 11 trials.
    while (std::llabs(reaching - missing) > 1) {
        const std::int64_t lo = std::min(reaching, missing), hi = std::max(reaching, missing);
        const std::int64_t mid = lo + (hi - lo) / 2;
        const TrialResult* t = search.At(mid, answer);
        if (!t) return answer;
        (search.Reaches(*t) ? reaching : missing) = mid;
    }
    answer.found = true;
    answer.value = grid.Text(reaching);
    answer.totalValue = search.At(reaching, answer)->etaTotal;
    answer.total = TotalTold(answer.totalValue, required);
    answer.neighbour = grid.Text(missing);
    answer.neighbourTotalValue = search.At(missing, answer)->etaTotal;
    answer.neighbourTotal = TotalTold(answer.neighbourTotalValue, required);
    if (request.stepEstimate) {
        // Built from base because the Search's own texts hold the last value tried, which need not
        // be the answer.
        calc::InputTexts there = base;
        calc::Text(there, request.input->box) = answer.value;
        answer.stepError = search.StepError(there);
    }
    return answer;
}

}  // namespace design
