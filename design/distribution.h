#pragma once
// The distributions an uncertain input is drawn from, and the draws: a
// generator whose output the C++ standard defines (std::mt19937_64 seeded by
// a std::seed_seq of the seed and the sample's number), turned into values
// by our own inverse-transform arithmetic, so that a seed gives the same
// values on any machine and any number of threads. No Qt here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "calc/result.h"

namespace design {

enum class DistributionKind { Uniform, Normal, Triangular };

struct Distribution {
    DistributionKind kind = DistributionKind::Uniform;
    // uniform: low, high; normal: mean, sd; triangular: low, mode, high.
    double a = 0, b = 0, c = 0;
};

// The largest size of a distribution's numbers: draws of at most 1e300 in
// size and their differences stay finite (the largest double is 1.8e308).
inline constexpr double kLargestParameter = 1e300;

// Why a text is no distribution.
struct DistributionProblem {
    enum class Kind {
        UnknownForm,      // none of the three names
        WrongCount,       // not the form's count of numbers
        NotANumber,       // `part` is no whole finite number
        TooLarge,         // `part` is above kLargestParameter in size
        LowAboveHigh,     // uniform or triangular: LOW above HIGH
        NegativeSd,       // normal: an SD below 0
        MeanNotPositive,  // normal: a MEAN at or below 0
        ModeOutside,      // triangular: MODE not between LOW and HIGH
    };
    Kind kind = Kind::UnknownForm;
    DistributionKind form = DistributionKind::Uniform;  // the form named, but for UnknownForm
    std::string part;                                   // NotANumber, TooLarge: the number's text
};

// The numbers after a form's name: 2 for uniform and normal, 3 for triangular.
std::size_t NumberCount(DistributionKind form);

// "uniform:LOW:HIGH", "normal:MEAN:SD" or "triangular:LOW:MODE:HIGH", each
// number a whole finite text of at most kLargestParameter in size.
calc::Result<Distribution, DistributionProblem> ParseDistribution(std::string_view text);
// The text ParseDistribution reads back as the same distribution, each
// number its shortest round trip: "uniform:0.4:0.6".
std::string DistributionText(const Distribution& d);

// The generator of one sample: seeded by (seed, sample) alone.
std::mt19937_64 SampleGenerator(std::uint64_t seed, std::uint64_t sample);

// A share strictly between 0 and 1 from the generator's next 53 bits.
double UniformShare(std::mt19937_64& generator);

// A draw. A normal draw at or below zero is drawn again, each time counted
// in redraws.
double Draw(const Distribution& d, std::mt19937_64& generator, std::uint64_t& redraws);

// The largest value a draw can take (the share closest to 1 that
// UniformShare gives).
double HighestDraw(const Distribution& d);

// The value below which the share p of the draws falls; for a normal, of the
// draws as made, above zero.
double Percentile(const Distribution& d, double p);

}  // namespace design
