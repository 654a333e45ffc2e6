#include "tests/reference/reference.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace reference {

namespace {

// The 15-point Kronrod rule on [-1, 1], from the centre out: the nodes of
// even index are the 7-point Gauss rule's. The Kronrod nodes are the roots of
// the Stieltjes polynomial of degree 8, worked out in rational arithmetic and
// rounded from 50 digits; the rule integrates polynomials to degree 22.
constexpr long double kNodes[8] = {
    0.0L,
    0.20778495500789846760068940377L,
    0.40584515137739716690660641208L,
    0.58608723546769113029414483826L,
    0.74153118559939443986386477328L,
    0.86486442335976907278971278864L,
    0.94910791234275852452618968405L,
    0.99145537112081263920685469753L,
};
constexpr long double kKronrodWeights[8] = {
    0.20948214108472782801299917489L, 0.20443294007529889241416199923L, 0.19035057806478540991325640242L,
    0.16900472663926790282658342660L, 0.14065325971552591874518959051L, 0.10479001032225018383987632254L,
    0.06309209262997855329070066319L, 0.02293532201052922496373200806L,
};
constexpr long double kGaussWeights[4] = {
    0.41795918367346938775510204082L,
    0.38183005050511894495036977549L,
    0.27970539148927666790146777142L,
    0.12948496616886969327061143268L,
};

struct Piece {
    long double a, b, value, error;
};

bool ByError(const Piece& x, const Piece& y) { return x.error < y.error; }

Piece Rule(const std::function<long double(long double)>& f, long double a, long double b) {
    const long double centre = (a + b) / 2;
    const long double half = (b - a) / 2;
    const long double fc = f(centre);
    long double kronrod = kKronrodWeights[0] * fc;
    long double gauss = kGaussWeights[0] * fc;
    for (int i = 1; i < 8; ++i) {
        const long double x = half * kNodes[i];
        const long double pair = f(centre - x) + f(centre + x);
        kronrod += kKronrodWeights[i] * pair;
        if (i % 2 == 0) gauss += kGaussWeights[i / 2] * pair;
    }
    return {a, b, kronrod * half, std::fabs(kronrod - gauss) * half};
}

// The most halvings an integral may take before it is declared a failure.
constexpr int kMostHalvings = 200000;

// ln sigma times this on either side of ln median holds all but exp(-800)
// of the density.
constexpr long double kWidths = 40;

// The density and the exponent W L / (H VG) of a design, in u = ln d.
struct Model {
    long double mu;     // ln median
    long double s;      // ln sigma
    long double scale;  // 1 / (sqrt(6.2832) ln sigma)
    long double rate;   // W L / (H VG) per micrometre of d above 2 µm
    long double lo, hi;

    explicit Model(const ReferenceDesign& d) {
        if (!(d.sigma > 1) || !(d.median > 0))
            throw std::invalid_argument("the reference needs a median above 0 and a sigma above 1");
        mu = std::log(d.median);
        s = std::log(d.sigma);
        scale = 1 / (std::sqrt(6.2832L) * s);
        long double w = 1.18e-11L * (d.field * 1000) * (d.field * 1000) * 1e-6L / 2 / (d.viscosity * 1e-5L) * d.kw;
        rate = w * d.length / (d.spacing * d.gasVelocity);
        lo = mu - kWidths * s;
        hi = mu + kWidths * s;
    }
    // (ln(d / median))^2 / (2 (ln sigma)^2)
    long double Spread(long double u) const {
        const long double z = (u - mu) / s;
        return z * z / 2;
    }
    // The exponent of the particles of diameter e^u; below the split at
    // ln 2 with the slip factor 0.2/d + 1, so W is proportional to d + 0.2.
    long double Exponent(long double u, bool small) const {
        const long double d = std::exp(u);
        return rate * (small ? d + 0.2L : d);
    }
    long double Density(long double u) const { return scale * std::exp(-Spread(u)); }
    long double Passing(long double u, bool small) const { return scale * std::exp(-(Exponent(u, small) + Spread(u))); }
    long double Caught(long double u, bool small) const { return -std::expm1(-Exponent(u, small)) * Density(u); }
};

// Equal first pieces half a ln sigma wide, fine enough that no feature of
// the integrands falls between the nodes.
int PiecesOver(const Model& m, long double a, long double b) {
    return std::max(1, static_cast<int>(std::ceil((b - a) / (m.s / 2))));
}

// The integral of g(u, small) over [a, b] within [lo, hi], split where the
// drift velocity jumps.
long double OverBothSides(const Model& m, long double a, long double b,
                          long double (Model::*g)(long double, bool) const) {
    a = std::max(a, m.lo);
    b = std::min(b, m.hi);
    const long double split = std::log(2.0L);
    long double sum = 0;
    if (a < std::min(b, split)) {
        const long double end = std::min(b, split);
        sum += Integrate([&](long double u) { return (m.*g)(u, true); }, a, end, kReferenceAccuracy,
                         PiecesOver(m, a, end));
    }
    if (std::max(a, split) < b) {
        const long double start = std::max(a, split);
        sum += Integrate([&](long double u) { return (m.*g)(u, false); }, start, b, kReferenceAccuracy,
                         PiecesOver(m, start, b));
    }
    return sum;
}

}  // namespace

long double Integrate(const std::function<long double(long double)>& f, long double a, long double b, long double rel,
                      int pieces) {
    if (!(a < b)) return 0;
    pieces = std::max(pieces, 1);
    std::vector<Piece> heap;
    heap.reserve(static_cast<std::size_t>(pieces) + 1024);
    const long double width = (b - a) / pieces;
    for (int i = 0; i < pieces; ++i) {
        const long double x0 = i == 0 ? a : a + width * i;
        const long double x1 = i == pieces - 1 ? b : a + width * (i + 1);
        heap.push_back(Rule(f, x0, x1));
    }
    std::make_heap(heap.begin(), heap.end(), ByError);
    auto sums = [&heap] {
        long double value = 0, error = 0;
        for (const Piece& p : heap) value += p.value, error += p.error;
        return std::pair{value, error};
    };
    auto [value, error] = sums();
    for (int halvings = 0;; ++halvings) {
        if (!(error > rel * std::fabs(value))) {
            // The running sums drift; the decision is taken on fresh ones.
            std::tie(value, error) = sums();
            if (!(error > rel * std::fabs(value))) return value;
        }
        if (halvings == kMostHalvings || !std::isfinite(value) || !std::isfinite(error))
            throw std::runtime_error("the integral did not reach its accuracy: " + std::to_string(double(value)) +
                                     " +- " + std::to_string(double(error)));
        std::pop_heap(heap.begin(), heap.end(), ByError);
        const Piece worst = heap.back();
        heap.pop_back();
        const long double middle = (worst.a + worst.b) / 2;
        if (!(worst.a < middle && middle < worst.b))
            throw std::runtime_error("the integral did not reach its accuracy: an interval cannot be halved");
        const Piece left = Rule(f, worst.a, middle);
        const Piece right = Rule(f, middle, worst.b);
        value += left.value + right.value - worst.value;
        error += left.error + right.error - worst.error;
        heap.push_back(left);
        std::push_heap(heap.begin(), heap.end(), ByError);
        heap.push_back(right);
        std::push_heap(heap.begin(), heap.end(), ByError);
    }
}

long double DescribedShare(const ReferenceDesign& d) {
    const Model m(d);
    return Integrate([&](long double u) { return m.Density(u); }, m.lo, m.hi, kReferenceAccuracy,
                     PiecesOver(m, m.lo, m.hi));
}

long double ReferencePenetration(const ReferenceDesign& d) {
    const Model m(d);
    return OverBothSides(m, m.lo, m.hi, &Model::Passing);
}

long double ReferenceTotal(const ReferenceDesign& d) { return DescribedShare(d) - ReferencePenetration(d); }

long double ReferenceTotalTo(const ReferenceDesign& d, long double dmax) {
    const Model m(d);
    if (!(dmax > 0)) return 0;
    return OverBothSides(m, m.lo, std::log(dmax), &Model::Caught);
}

long double ReferenceLengthFor(ReferenceDesign d, long double targetTotal) {
    const long double share = DescribedShare(d);
    if (!(targetTotal > 0 && targetTotal < share))
        throw std::invalid_argument("a target total must lie between 0 and the density's share");
    // The penetration falls as the length grows.
    const long double passing = share - targetTotal;
    auto passes = [&](long double length) {
        d.length = length;
        return ReferencePenetration(d) > passing;
    };
    long double lo = 0, hi = 1;
    while (passes(hi)) {
        lo = hi;
        hi *= 2;
        if (hi > 1e30L) throw std::runtime_error("no length reaches the target total");
    }
    while (hi - lo > 1e-18L * hi) {
        const long double mid = (lo + hi) / 2;
        if (!(lo < mid && mid < hi)) break;
        (passes(mid) ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace reference
