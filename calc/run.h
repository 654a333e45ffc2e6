#pragma once
// The calculation run on the texts of the window's boxes: reads them by the
// window's rules and in its order, checks the standard deviation, sweeps, and
// says how the run ended. The window's Button1Click and the batch program's
// trials both run it; what the table, the gauge and the pages look like is
// the caller's, reached through the sweep's sink.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calcstate.h"
#include "calc/engine.h"
#include "calc/fpfault.h"
#include "calc/runend.h"
#include "calc/sweep.h"

namespace calc {

// The boxes a run reads: the ten edits, then the four spin edits.
enum class Input : std::uint8_t {
    Edmed,
    Esigma,
    Edmax,
    Edelta,
    Evjaz,
    EL,
    EH,
    EE,
    EVG,
    EditKW,
    SEtd,
    SEtf,
    SEtR,
    SEpint,
};
inline constexpr std::size_t kInputCount = 14;

// The texts of the boxes, indexed by Input.
using InputTexts = std::array<std::string, kInputCount>;

inline const std::string& Text(const InputTexts& texts, Input box) { return texts[static_cast<std::size_t>(box)]; }
inline std::string& Text(InputTexts& texts, Input box) { return texts[static_cast<std::size_t>(box)]; }

// The lower limits of the spin edits, the value of a text that is not an integer.
inline constexpr std::int32_t kSEtdMin = 0;
inline constexpr std::int32_t kSEtfMin = 1;
inline constexpr std::int32_t kSEtRMin = 1;
inline constexpr std::int32_t kSEpintMin = 1;

struct RunOutcome {
    RunEnd end = RunEnd::Completed;
    FpKind fault = FpKind::Invalid;  // when end is Fault
    // The table's row count as the sweep left it; nullopt when the run did
    // not reach the sweep's first step.
    std::optional<std::int32_t> rowCount;
    // The passage R of the last row written by this run.
    std::optional<double> coverage;
    // The total after each field of the unit, in the gas's order, for a
    // completed run of a model other than the window's; else empty.
    std::vector<double> fieldTotals;

    bool EndedOnPage() const { return end != RunEnd::Completed && end != RunEnd::Fault && end != RunEnd::Stopped; }
};

// The lines of a run's page, empty for an end that shows none.
const std::vector<std::string>& PageLines(RunEnd end);

// The text of Eeta for a total efficiency.
std::string TotalText(double etaTotal);

// Reads the tolerance, then the median, dmax, delta and sigma: the texts a
// sweep's dust reads, in the window's order; a text beyond the double range
// raises the overflow fault.
void ReadDustInputs(const InputTexts& texts, CalcState& s);

// Reads the decimals, the tolerance and the ten inputs into the state, in
// the window's order; a text beyond the double range raises the overflow
// fault, the first in that order.
void ReadInputs(const InputTexts& texts, CalcState& s);

// Runs the engine's model on the state: resets the maxima, reads the
// decimals, the tolerance and the ten inputs, then sweeps when sigma exceeds
// 1 (the window's model; another sweeps its own dust). A fault is returned, not
// raised, with the state, rows and gauge as far as they got and the flags
// cleared. The sink sees the rows and the gauge; showing a page, the total
// and the rest belong to the caller.
RunOutcome RunCalculation(const InputTexts& texts, CalcState& s, SweepSink& sink, const Engine& engine);

}  // namespace calc
