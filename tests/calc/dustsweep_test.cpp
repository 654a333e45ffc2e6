// Runs replayed on a kept dust end as the full run of the same texts ends:
// the outcome, the row count, the passage and the diameter of the last row,
// and the total, bit for bit, for the catalogue of bad input and for several
// precipitators on each dust.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/dustsweep.h"
#include "calc/fpfault.h"
#include "calc/run.h"
#include "calc/workers.h"
#include "calc/inputs.h"
#include "tests/catalogue/badinput.h"
#include "tests/support/defaultinputs.h"

using namespace calc;

namespace {

// The texts of a catalogue case; nullopt for a case that types into the graph's boxes.
std::optional<InputTexts> TextsOf(const std::vector<catalogue::Typed>& typed) {
    InputTexts texts = testsupport::StoredTexts();
    for (const catalogue::Typed& t : typed) {
        bool found = false;
        for (const InputInfo& i : kInputs)
            if (i.option == t.box) {
                Text(texts, i.box) = t.text;
                found = true;
            }
        if (!found) return std::nullopt;
    }
    return texts;
}

struct Ended {
    RunEnd end = RunEnd::Completed;
    std::optional<FpKind> fault;
    std::optional<std::int32_t> rowCount;
    std::optional<std::uint64_t> coverage;  // the bits
    std::uint64_t d = 0, etaTotal = 0;
    bool operator==(const Ended&) const = default;
};

void PrintTo(const Ended& e, std::ostream* os) {
    *os << "end " << int(e.end) << ", fault " << (e.fault ? int(*e.fault) : -1) << ", rows "
        << (e.rowCount ? *e.rowCount : -1) << ", coverage " << (e.coverage ? std::bit_cast<double>(*e.coverage) : -1.0)
        << ", d " << std::bit_cast<double>(e.d) << ", total " << std::bit_cast<double>(e.etaTotal);
}

Ended EndOf(const RunOutcome& o, const CalcState& s) {
    Ended e;
    e.end = o.end;
    if (o.end == RunEnd::Fault) e.fault = o.fault;
    e.rowCount = o.rowCount;
    if (o.coverage) e.coverage = std::bit_cast<std::uint64_t>(*o.coverage);
    e.d = std::bit_cast<std::uint64_t>(s.d);
    e.etaTotal = std::bit_cast<std::uint64_t>(s.etaTotal);
    return e;
}

Workers& Pool() {
    static Workers pool(2);
    return pool;
}

Ended Full(const InputTexts& texts) {
    CalcState s;
    QuietSink sink;
    const RunOutcome o = RunCalculation(texts, s, sink, {WindowModel(), Pool()});
    return EndOf(o, s);
}

Ended Kept(const KeptDust& dust, const InputTexts& texts) {
    CalcState s;
    const RunOutcome o = dust.ReplayRun(texts, WindowModel(), s);
    return EndOf(o, s);
}

struct Variation {
    const char* name;
    Input box;
    const char* text;
};

// Precipitators that complete, fault at the first row, fault after rows and
// fault while their texts are read.
constexpr Variation kVariations[] = {
    {"longer", Input::EL, "60"},
    {"strongerField", Input::EE, "300"},
    {"slowerGas", Input::EVG, "0.3"},
    {"narrowerSpacing", Input::EH, "0.1"},
    {"fullKw", Input::EditKW, "1"},
    {"viscosityZero", Input::Evjaz, "0"},
    {"negativeLength", Input::EL, "-2.2e5"},
    {"fieldOverflowsTheVelocity", Input::EE, "1e200"},
    {"lengthBeyondRange", Input::EL, "1e400"},
    {"kwBeyondRange", Input::EditKW, "1e400"},
};

struct Design {
    std::string name;
    InputTexts texts;
};
void PrintTo(const Design& d, std::ostream* os) { *os << d.name; }

std::vector<Design> Designs() {
    std::vector<Design> designs;
    for (const catalogue::BadInput& c : catalogue::Cases())
        if (auto texts = TextsOf(c.typed)) designs.push_back({c.name, *texts});
    const std::vector<std::pair<std::string, std::vector<catalogue::Typed>>> more = {
        {"stored", {}},
        {"fineSweep", {{"max-diameter", "20"}, {"step", "0.1"}, {"field", "150"}}},
        {"narrowDust", {{"median", "3"}, {"sigma", "1.2"}, {"max-diameter", "8"}, {"step", "0.05"}}},
        {"percentageBeyondRange", {{"max-diameter", "1"}, {"step", "1.79e308"}}},
        {"maxBeyondRoundingAfterAPage", {{"max-diameter", "1e19"}}},
        {"diameterOverflowsAfterRows", {{"max-diameter", "1.79e308"}, {"step", "1e307"}}},
    };
    for (const auto& [name, typed] : more) designs.push_back({name, *TextsOf(typed)});
    return designs;
}

class KeptAgainstFull : public ::testing::TestWithParam<Design> {};

TEST_P(KeptAgainstFull, EveryPrecipitatorEndsAsTheFullRun) {
    const InputTexts& texts = GetParam().texts;
    const KeptDust dust(texts, {WindowModel(), Pool()});
    EXPECT_EQ(Kept(dust, texts), Full(texts)) << "as typed";
    // A huge sigma's full run integrates its first step for seconds.
    const std::size_t count = GetParam().name == "hugeSigma" ? 0 : std::size(kVariations);
    for (const Variation& v : std::span(kVariations).first(count)) {
        InputTexts varied = texts;
        Text(varied, v.box) = v.text;
        ASSERT_TRUE(dust.Holds(varied, WindowModel()));
        EXPECT_EQ(Kept(dust, varied), Full(varied)) << v.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, KeptAgainstFull, ::testing::ValuesIn(Designs()),
                         [](const ::testing::TestParamInfo<Design>& info) { return info.param.name; });

// dmax 1.79e308 and a step of 1e307: 17 rows, then the diameter overflows
// at row 18. A field of 5157 makes the drift velocity overflow from row 5
// (middle 4.5e307) on; 2496 from row 18, where the diameter faults first.
TEST(KeptDust, ThePrecipitatorsFaultBeforeTheDustsWinsAndTheDustsHoldsOtherwise) {
    InputTexts texts = testsupport::StoredTexts();
    Text(texts, Input::Edmax) = "1.79e308";
    Text(texts, Input::Edelta) = "1e307";
    Text(texts, Input::EL) = "30";
    const KeptDust dust(texts, {WindowModel(), Pool()});
    ASSERT_TRUE(dust.End().fault);
    EXPECT_EQ(dust.End().fault->row, 18);
    EXPECT_EQ(dust.End().fault->stage, DustStage::Diameter);
    EXPECT_EQ(dust.End().fault->kind, FpKind::Overflow);
    EXPECT_EQ(dust.Steps().size(), 17u);

    const struct {
        const char* field;
        std::int32_t rows;
    } cases[] = {{"100", 18}, {"2496", 18}, {"5157", 5}};
    for (const auto& c : cases) {
        Text(texts, Input::EE) = c.field;
        const Ended full = Full(texts);
        EXPECT_EQ(Kept(dust, texts), full) << c.field;
        EXPECT_EQ(full.fault, FpKind::Overflow) << c.field;
        EXPECT_EQ(full.rowCount, c.rows + 1) << c.field;
    }
}

TEST(KeptDust, AHundredThousandRowsTakeAFewMegabytes) {
    InputTexts texts = testsupport::StoredTexts();
    Text(texts, Input::Edmed) = "8";
    Text(texts, Input::Esigma) = "2.5";
    Text(texts, Input::Edmax) = "1000";
    Text(texts, Input::Edelta) = "0.01";
    const KeptDust dust(texts, {WindowModel(), Pool()});
    EXPECT_GE(dust.Steps().size(), 100000u);
    EXPECT_LE(dust.Bytes(), 4u << 20);
    Text(texts, Input::EE) = "300";
    EXPECT_EQ(Kept(dust, texts), Full(texts));
}

}  // namespace

namespace {

// The replay's own arithmetic against the sweep's, bit for bit: 1 - exp(a)
// over the exponents a step can have, densest where the replay changes its
// way of computing it, and running totals whose additions land on or near
// the midpoints between doubles, where an addition in doubles and one in
// extended precision rounded to double part.
TEST(ReplayArithmetic, OneMinusExpIsTheExtendedOnesDouble) {
    std::vector<long double> exponents = {0.0L, -0.0L, -1e-30L, 1e-3L, -INFINITY, -1e5L, -12000.0L, 700.0L};
    for (long double edge : {-40.0L, -38.5L, -38.0L, -10.0L, -1.0L / 64, -0.6931471805599453L})
        for (int k = -2000; k <= 2000; ++k) exponents.push_back(edge + k * 1e-6L * (1 + k % 7));
    std::mt19937_64 random(20260101);
    std::uniform_real_distribution<double> uniform(-45.0, 0.5);
    for (int i = 0; i < 300000; ++i)
        exponents.push_back(static_cast<long double>(uniform(random)) * (1 + static_cast<long double>(i) * 1e-13L));
    std::size_t wrong = 0;
    for (long double a : exponents) {
        const double expected = static_cast<double>(1.0L - std::exp(a));
        const double got = OneMinusExp(a);
        if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(expected) && ++wrong <= 5)
            ADD_FAILURE() << "a = " << static_cast<double>(a) << ": " << got << " instead of " << expected;
    }
    EXPECT_EQ(wrong, 0u);
}

double ExtendedTotal(double total, const std::vector<double>& terms) {
    for (double t : terms) total = static_cast<double>(static_cast<long double>(total) + t);
    return total;
}

TEST(ReplayArithmetic, RunningTotalIsTheExtendedOne) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> share(0, 1e-3);
    // Terms of 2^-k (1 + m 2^-52): from a total near 1 their sums fall on
    // 53-bit midpoints and beside them, within the 64 bits.
    std::vector<std::vector<double>> cases;
    for (int k : {53, 54, 55, 60, 64, 65}) {
        std::vector<double> terms;
        for (int m = 0; m < 600; ++m)
            terms.push_back(std::ldexp(1.0 + (m % 5) * 0x1p-52 - (m % 3) * 0x1p-53, -k) * (m % 2 ? 1 : 3));
        cases.push_back(terms);
    }
    std::vector<double> shares;
    for (int i = 0; i < 3000; ++i) shares.push_back(share(random));
    cases.push_back(shares);
    cases.push_back({1e308, 1e308, -1e308});  // through infinity
    cases.push_back({0x1p-1074, 0x1p-1070, -0x1p-1072, 0.0, -0.0});
    cases.push_back({NAN, 1.0});
    for (double start : {0.0, 0.5, 1.0 - 0x1p-53, 1.0, 0.75 + 0x1p-50}) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const double expected = ExtendedTotal(start, cases[c]);
            const double got = RunningTotal(start, cases[c]);
            fpu::Clear();
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
                << "case " << c << " from " << start;
        }
    }
}

}  // namespace
