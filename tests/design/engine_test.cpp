// A model is a value handed to each question: runs of different models at
// the same time, on the same or other threads, give each what it gives
// alone, and nothing of one run is left for the next.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "calc/dustsweep.h"
#include "calc/engine.h"
#include "calc/inputs.h"
#include "calc/textbits.h"
#include "calc/workers.h"
#include "design/modeltext.h"
#include "design/steperror.h"
#include "design/trial.h"

namespace {

using calc::Input;

struct Design {
    const char* name;
    const char* fields;
    const char* sneakage;
    const char* rapping;
    const char* dust;
    const char* slip;
    const char* dmax;
    const char* step;
    const char* kw;
};

// The texts as esp-batch's options would give them.
const Design kDesigns[] = {
    {"window", "", "0", "0", "log-normal", "window", "20", "0.1", "0.5"},
    {"threeFields", "5:300,5:280,5:260", "0.05", "0.1", "rosin-rammler:8:1.1", "window", "40", "0.1", "0.5"},
    {"bimodalSlip", "4:350,4:330", "0", "0.02", "bimodal:0.3:1:1.5:10:2", "cunningham", "30", "0.05", "0.4"},
    {"windowOtherKw", "", "0", "0", "log-normal", "window", "20", "0.1", "0.3"},
};

calc::Model ModelOf(const Design& d) {
    calc::Model m;
    if (*d.fields) {
        EXPECT_FALSE(design::ReadModelText(design::ModelText::Fields, d.fields, m)) << d.name;
    }
    EXPECT_FALSE(design::ReadModelText(design::ModelText::Sneakage, d.sneakage, m)) << d.name;
    EXPECT_FALSE(design::ReadModelText(design::ModelText::Rapping, d.rapping, m)) << d.name;
    EXPECT_FALSE(design::ReadModelText(design::ModelText::Dust, d.dust, m)) << d.name;
    EXPECT_FALSE(design::ReadModelText(design::ModelText::Slip, d.slip, m)) << d.name;
    return m;
}

calc::InputTexts TextsOf(const Design& d) {
    calc::InputTexts t = calc::StoredTexts();
    calc::Text(t, Input::Edmax) = d.dmax;
    calc::Text(t, Input::Edelta) = d.step;
    calc::Text(t, Input::EditKW) = d.kw;
    return t;
}

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(Engine, ModelsRunSideBySideGiveWhatEachGivesAlone) {
    std::vector<calc::Model> models;
    std::vector<std::uint64_t> alone;
    for (const Design& d : kDesigns) {
        models.push_back(ModelOf(d));
        calc::Workers pool(1);
        const design::TrialResult r = design::RunTrial(TextsOf(d), calc::Engine{models.back(), pool});
        ASSERT_EQ(r.status, design::Status::Completed) << d.name;
        alone.push_back(Bits(r.etaTotal));
    }
    // The models differ, so a run that took another's would show it.
    for (std::size_t i = 1; i < alone.size(); ++i) ASSERT_NE(alone[i], alone[0]) << kDesigns[i].name;

    constexpr int kRounds = 4;
    std::vector<std::vector<std::uint64_t>> seen(std::size(kDesigns));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(kDesigns); ++i)
        threads.emplace_back([&, i] {
            // Each thread runs its own design, then the next one's, in turn.
            calc::Workers pool(2);
            for (int round = 0; round < kRounds; ++round)
                for (std::size_t k = 0; k < 2; ++k) {
                    const std::size_t which = (i + k) % std::size(kDesigns);
                    const design::TrialResult r =
                        design::RunTrial(TextsOf(kDesigns[which]), calc::Engine{models[which], pool});
                    if (k == 0) seen[i].push_back(Bits(r.etaTotal));
                }
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < std::size(kDesigns); ++i)
        for (const std::uint64_t bits : seen[i]) EXPECT_EQ(bits, alone[i]) << kDesigns[i].name;
}

TEST(Engine, TheWindowsModelAfterAnotherGivesTheStoredTotal) {
    calc::Workers pool(1);
    const calc::Model unit = ModelOf(kDesigns[1]);
    ASSERT_EQ(design::RunTrial(TextsOf(kDesigns[1]), calc::Engine{unit, pool}).status, design::Status::Completed);
    // The stored design's one row: the README's and the window's 0.02944.
    const design::TrialResult r = design::RunTrial(calc::StoredTexts(), calc::Engine{calc::WindowModel(), pool});
    EXPECT_EQ(calc::TrimBlanks(r.total), "0.02944");
}

// The step's estimated error replayed on a kept dust against the one a
// sweep of its own gives, bit for bit; a kept dust is kept by its model's
// dust, so another model's texts are not held.
TEST(Engine, StepErrorOnAKeptDustIsTheSweepsOwn) {
    for (const Design& d : kDesigns) {
        const calc::Model model = ModelOf(d);
        const calc::InputTexts texts = TextsOf(d);
        calc::Workers pool(1);
        const calc::Engine engine{model, pool};
        const std::optional<double> swept = design::StepErrorOf(texts, engine);
        const calc::KeptDust kept(texts, engine);
        ASSERT_TRUE(kept.Holds(texts, model)) << d.name;
        const std::optional<double> replayed = design::StepErrorOf(texts, model, kept);
        ASSERT_TRUE(swept && replayed) << d.name;
        EXPECT_EQ(Bits(*replayed), Bits(*swept)) << d.name;
        EXPECT_GT(*swept, 0) << d.name;
    }
    calc::Workers pool(1);
    const calc::Model unit = ModelOf(kDesigns[1]);
    const calc::KeptDust windowDust(TextsOf(kDesigns[1]), calc::Engine{calc::WindowModel(), pool});
    EXPECT_FALSE(windowDust.Holds(TextsOf(kDesigns[1]), unit));
}

}  // namespace
