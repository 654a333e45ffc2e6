// Each sample's generator is seeded by the seed and the sample's number
// together: two seeds give two unrelated runs of draws, not the same draws
// shifted by a few samples.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "design/distribution.h"
#include "tests/design/parseddistribution.h"
#include "design/uncertainty.h"
#include "tests/support/defaultinputs.h"
#include "words/english.h"

namespace {

design::UncertaintySetup Setup(std::uint64_t seed) {
    design::UncertaintySetup setup;
    setup.base = testsupport::StoredTexts();
    setup.vary = {{"length", ParsedDistribution("uniform:1:100")}, {"kw", ParsedDistribution("normal:0.5:0.1")}};
    setup.seed = seed;
    return setup;
}

// The drawn texts of samples 0..n-1, each sample's texts joined.
std::vector<std::string> Draws(std::uint64_t seed, std::uint64_t n) {
    const design::UncertaintySetup setup = Setup(seed);
    std::vector<std::string> draws;
    for (std::uint64_t i = 0; i < n; ++i) {
        const design::Sample s = design::DrawSample(setup, i);
        EXPECT_EQ(s.texts.size(), 2u);
        std::string joined;
        for (const std::string& t : s.texts) joined += t + ";";
        draws.push_back(joined);
    }
    return draws;
}

std::size_t Shared(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::set<std::string> first(a.begin(), a.end());
    std::size_t shared = 0;
    for (const std::string& x : b) shared += first.count(x);
    return shared;
}

TEST(Seeding, DifferentSeedsShareNoDraws) {
    constexpr std::uint64_t kSamples = 1000;
    struct Case {
        std::uint64_t seedA, seedB;
    };
    // Seeds one, a few and very far apart; a seed added to the sample's
    // number would make the first pairs share all but a few samples.
    const Case cases[] = {{1, 2},    {1, 3}, {2, 3},          {1, 11},
                          {7, 1000}, {0, 1}, {1, 1ull << 32}, {1ull << 32, (1ull << 32) + 1}};
    for (const Case& c : cases) {
        const std::vector<std::string> a = Draws(c.seedA, kSamples);
        const std::vector<std::string> b = Draws(c.seedB, kSamples);
        EXPECT_EQ(Shared(a, b), 0u) << "seeds " << c.seedA << " and " << c.seedB;
        std::size_t same = 0;
        for (std::size_t i = 0; i < kSamples; ++i) same += a[i] == b[i];
        EXPECT_EQ(same, 0u) << "seeds " << c.seedA << " and " << c.seedB << ", sample by sample";
    }
    // Within one seed the samples differ from each other too.
    const std::vector<std::string> one = Draws(1, kSamples);
    EXPECT_EQ(std::set<std::string>(one.begin(), one.end()).size(), kSamples);
}

TEST(Seeding, RecordedDrawsOfSeedOne) {
    // Recorded, so that a change of the generator shows: the draws of seed 1
    // as the generator (std::mt19937_64 from a std::seed_seq of the seed and
    // the sample's number) gives them today.
    struct Case {
        std::uint64_t sample;
        const char* texts;
    };
    const Case cases[] = {
        {0, "42.39031745159209;0.45573828280572687;"},
        {1, "27.82644759593812;0.4104233446779674;"},
        {2, "6.1549458630187255;0.48378268885962844;"},
        {999, "73.40716684784805;0.5738592811890335;"},
    };
    const std::vector<std::string> draws = Draws(1, 1000);
    for (const Case& c : cases) EXPECT_EQ(draws[c.sample], c.texts) << "sample " << c.sample;
}

}  // namespace
