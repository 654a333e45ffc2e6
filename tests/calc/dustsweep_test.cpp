// Runs replayed on a kept dust end as the full run of the same texts ends:
// the outcome, the row count, the passage and the diameter of the last row,
// and the total, bit for bit, for the catalogue of bad input and for several
// precipitators on each dust.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/dustsweep.h"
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

class NoRows final : public SweepSink {
public:
    void SetRowCount(std::int32_t) override {}
    void SetGauge(std::int32_t) override {}
    void WriteRow(std::int32_t, const std::array<std::string, kColumns>&) override {}
    bool WantsRows() const override { return false; }
};

Workers& Pool() {
    static Workers pool(2);
    return pool;
}

Ended Full(const InputTexts& texts) {
    CalcState s;
    NoRows sink;
    const RunOutcome o = Run(texts, s, sink, Pool());
    return EndOf(o, s);
}

Ended Kept(const KeptDust& dust, const InputTexts& texts) {
    CalcState s;
    const RunOutcome o = dust.Run(texts, s);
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
    const KeptDust dust(texts, Pool());
    EXPECT_EQ(Kept(dust, texts), Full(texts)) << "as typed";
    // A huge sigma's full run integrates its first step for seconds.
    const std::size_t count = GetParam().name == "hugeSigma" ? 0 : std::size(kVariations);
    for (const Variation& v : std::span(kVariations).first(count)) {
        InputTexts varied = texts;
        Text(varied, v.box) = v.text;
        ASSERT_TRUE(dust.Holds(varied));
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
    const KeptDust dust(texts, Pool());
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
    const KeptDust dust(texts, Pool());
    EXPECT_GE(dust.Steps().size(), 100000u);
    EXPECT_LE(dust.Bytes(), 4u << 20);
    Text(texts, Input::EE) = "300";
    EXPECT_EQ(Kept(dust, texts), Full(texts));
}

}  // namespace
