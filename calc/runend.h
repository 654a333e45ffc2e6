#pragma once
// How a run ended: the one vocabulary of every pass of the engine, its
// dust's and its precipitator's alike, and of everything that runs it.

#include <cstdint>

namespace calc {

enum class RunEnd : std::uint8_t {
    Completed,         // the last step's d reached dmax
    SigmaPage,         // a standard deviation of 1 or less
    TooManyStepsPage,  // more than a million steps asked for
    StalledPage,       // a step did not advance the diameter; the run ended after it
    Fault,             // a floating-point fault ended the run
    Stopped,           // the caller asked the run to stop (Esc in the window)
};

}  // namespace calc
