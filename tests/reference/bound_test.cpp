#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "calc/inputs.h"
#include "calc/numtext.h"
#include "calc/run.h"
#include "calc/workers.h"
#include "design/converge.h"
#include "tests/reference/reference.h"

using calc::Input;
using reference::ReferenceDesign;

namespace {

// A precipitator and dust, and the total its length is chosen for.
struct Row {
    double median, sigma, viscosity, spacing, field, gasVelocity, kw;
    double target;
};

// Medians from 0.5 to 30 µm on either side of the jump at 2 µm, sigmas from
// 1.3 to 3.5, totals from 0.3 to 0.99999, the rest spread over their ranges.
constexpr Row kRows[] = {
    {0.5, 1.3, 1.8, 0.15, 300, 1.2, 0.6, 0.3},
    {0.5, 2.0, 2.2, 0.25, 150, 0.9, 0.8, 0.9},
    {0.5, 3.5, 1.5, 0.1, 400, 2.0, 1.0, 0.99},
    {0.7, 2.8, 2.5, 0.3, 100, 0.8, 0.3, 0.5},
    {0.8, 1.9, 2.0, 0.2, 280, 1.2, 0.7, 0.99999},
    {1, 1.3, 1.6, 0.2, 250, 1.5, 0.5, 0.999},
    {1, 2.4, 1.9, 0.12, 350, 1.1, 0.9, 0.95},
    {1.2, 3.3, 1.8, 0.25, 230, 1.6, 0.45, 0.9999},
    {1.5, 3.0, 2.1, 0.28, 200, 1.8, 0.4, 0.7},
    {1.9, 1.35, 2.2, 0.18, 320, 1.3, 0.8, 0.9},
    {2, 1.5, 1.75, 0.2, 300, 1, 0.5, 0.9999},
    {2, 2, 1.75, 0.15, 150, 1.3, 0.7, 0.8},
    {2, 3.5, 2.4, 0.3, 120, 0.8, 0.35, 0.3},
    {2.5, 2.2, 1.7, 0.14, 190, 1.0, 0.6, 0.99},
    {3, 1.3, 2.0, 0.1, 380, 2, 0.95, 0.99999},
    {3, 2.6, 1.55, 0.22, 270, 1.4, 0.55, 0.98},
    {4, 1.8, 2.3, 0.18, 180, 0.95, 0.75, 0.995},
    {4, 3.2, 1.7, 0.26, 330, 1.7, 0.45, 0.9},
    {5, 1.4, 1.85, 0.14, 220, 1.25, 0.65, 0.9995},
    {5, 2.2, 2.45, 0.3, 110, 0.85, 0.3, 0.6},
    {6, 2.9, 1.65, 0.11, 390, 1.9, 1.0, 0.99995},
    {7, 1.6, 2.05, 0.24, 160, 1.05, 0.85, 0.4},
    {8, 2.5, 1.95, 0.19, 290, 1.6, 0.6, 0.999},
    {10, 1.3, 1.5, 0.1, 400, 0.8, 1.0, 0.99999},
    {10, 3.5, 2.5, 0.3, 100, 2.0, 0.3, 0.95},
    {12, 2.0, 1.8, 0.16, 240, 1.15, 0.7, 0.9999},
    {15, 1.7, 2.2, 0.27, 140, 1.45, 0.4, 0.85},
    {15, 3.0, 1.6, 0.13, 360, 0.9, 0.9, 0.99},
    {20, 1.45, 2.35, 0.21, 200, 1.75, 0.5, 0.9995},
    {20, 2.7, 1.7, 0.29, 310, 1.0, 0.65, 0.75},
    {25, 2.1, 1.9, 0.12, 130, 1.35, 0.8, 0.99995},
    {30, 1.3, 2.1, 0.17, 260, 1.9, 0.35, 0.3},
    {30, 2.3, 1.55, 0.23, 170, 0.85, 0.95, 0.998},
    {30, 3.5, 2.4, 0.1, 400, 1.5, 0.55, 0.99999},
    // Wide dusts of large median whose totals at two steps in a row nearly
    // agree while both are a tenth of the penetration or more short of the
    // integral (steps of 4 and 2 µm, of 2 and 1 µm): one halving of the step
    // says little there.
    {19.1, 3.4, 1.84, 0.15, 337, 1, 0.87, 0.899739},
    {8.6, 3.33, 1.9, 0.23, 213, 1.6, 0.44, 0.969706},
};

std::string ShortestText(double v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

// The boxes a design types, with the doubles the reference takes.
std::array<std::pair<Input, double>, 8> Values(const Row& r, double length) {
    return {{{Input::Edmed, r.median},
             {Input::Esigma, r.sigma},
             {Input::Evjaz, r.viscosity},
             {Input::EL, length},
             {Input::EH, r.spacing},
             {Input::EE, r.field},
             {Input::EVG, r.gasVelocity},
             {Input::EditKW, r.kw}}};
}

struct Design {
    double length;
    calc::InputTexts texts;
    long double total;  // the reference's, for the doubles the texts denote
};

// The designs, each with the length (a double) whose total is about its
// target; the reference total is that of the length as typed.
const std::vector<Design>& Designs() {
    static const std::vector<Design> designs = [] {
        std::vector<Design> out;
        for (const Row& r : kRows) {
            ReferenceDesign d{r.median, r.sigma, r.viscosity, 0, r.spacing, r.field, r.gasVelocity, r.kw};
            const double length = static_cast<double>(reference::ReferenceLengthFor(d, r.target));
            d.length = length;
            calc::InputTexts texts = calc::StoredTexts();
            for (const auto& [box, value] : Values(r, length)) calc::Text(texts, box) = ShortestText(value);
            out.push_back({length, texts, reference::ReferenceTotal(d)});
        }
        return out;
    }();
    return designs;
}

std::string Named(const calc::InputTexts& t) {
    std::string s;
    for (Input box :
         {Input::Edmed, Input::Esigma, Input::Evjaz, Input::EL, Input::EH, Input::EE, Input::EVG, Input::EditKW})
        s += (s.empty() ? "" : " ") + calc::Text(t, box);
    return s;
}

TEST(Bound, TheTextsDenoteTheReferencesDoubles) {
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Design& d = Designs()[i];
        SCOPED_TRACE(Named(d.texts));
        for (const auto& [box, value] : Values(kRows[i], d.length))
            EXPECT_EQ(calc::TextToDouble(calc::Text(d.texts, box)), value) << calc::Text(d.texts, box);
        // The length was found for the target; typed as a double it stays near it.
        EXPECT_NEAR(double(d.total), kRows[i].target, 1e-9 * (1 - kRows[i].target));
    }
}

// Converges every design at tol and checks that the total is within the
// bound the result states of the reference's, and the bound within tol of
// the penetration (or at the floor the result says it is held to).
void HoldsItsBound(double tol) {
    struct Line {
        std::string design;
        bool ok, floor;
        double total, reference, error, bound, ratio, allowed;
        bool failed;
    };
    std::vector<Line> lines;
    calc::Workers pool(calc::SweepThreads(0));
    double worst = 0;
    std::string worstDesign;
    std::size_t converged = 0;
    for (const Design& d : Designs()) {
        const design::ConvergeResult c = design::Converge(d.texts, tol, {calc::WindowModel(), pool});
        const double total = c.result.etaTotal;
        const long double error = std::fabs(static_cast<long double>(total) - d.total);
        const double allowed = c.floor ? design::kConvergeFloor : tol * (1 - total);
        const double ratio = static_cast<double>(error / c.bound);
        // A design whose dust needs more than 2^19 rows a run may stay
        // unconverged (exit 7), but even then its stated bound must hold.
        const bool failed = !(error <= c.bound) || (c.ok && !(c.bound <= allowed));
        converged += c.ok;
        lines.push_back(
            {Named(d.texts), c.ok, c.floor, total, double(d.total), double(error), c.bound, ratio, allowed, failed});
        EXPECT_LE(error, c.bound) << Named(d.texts);
        if (c.ok) {
            EXPECT_LE(c.bound, allowed) << Named(d.texts) << (c.floor ? " (held to the floor)" : "");
        }
        if (ratio > worst) worst = ratio, worstDesign = Named(d.texts);
    }
    std::printf("TOL %g: worst error / bound %.3g (%s); %zu of %zu converged\n", tol, worst, worstDesign.c_str(),
                converged, lines.size());
    // Only the widest dusts at the highest totals may need more rows than a run has.
    EXPECT_GE(converged, lines.size() - 3);
    if (std::none_of(lines.begin(), lines.end(), [](const Line& l) { return l.failed; })) return;
    std::printf("%-52s %2s %5s %-19s %-19s %-9s %-9s %-9s %-9s\n", "median sigma viscosity L H E VG Kw", "ok", "floor",
                "total", "reference", "error", "bound", "err/bnd", "allowed");
    for (const Line& l : lines)
        std::printf("%-52s %2d %5d %.17f %.17f %.3e %.3e %9.3g %.3e%s\n", l.design.c_str(), l.ok, l.floor, l.total,
                    l.reference, l.error, l.bound, l.ratio, l.allowed, l.failed ? "  <--" : "");
}

TEST(Bound, HoldsAtOnePercentOfThePenetration) { HoldsItsBound(0.01); }

TEST(Bound, HoldsAtATenthOfAPercentOfThePenetration) { HoldsItsBound(0.001); }

}  // namespace
