#pragma once
// Everything the calculation knows: the inputs of the last run, the values of
// the current step of the diameter sweep, the running sums, the maxima, the
// decimals of the result cells and the graph's two counters. The window
// carries these fields as its own; they are zero until something sets them.

#include <bit>
#include <cstdint>

namespace calc {

// The start value of both maxima: the double nearest to 1/2147483647.
inline constexpr double kMaxStart = std::bit_cast<double>(std::uint64_t{0x3E00000000200000});

struct CalcState {
    double d = 0;              // diameter of the current step (upper end of the interval), um
    double f = 0;              // density at d, 1/um
    double R = 0;              // passage: running sum of dR
    double dR = 0;             // share of particles between d - delta and d
    double dmed = 0;           // median diameter, um
    double dmax = 0;           // largest diameter of the sweep, um
    double sigma = 0;          // geometric standard deviation
    double delta = 0;          // step of the sweep, um
    std::int32_t plotRow = 0;  // the graph's walk down the table
    std::int32_t plotCol = 0;  // the column the graph draws
    std::int32_t td = 0;       // decimals of the diameter cells
    std::int32_t tf = 0;       // decimals of the density cells
    std::int32_t tR = 0;       // decimals of the other result cells
    double eps = 0;            // relative tolerance of the interval integral
    double E = 0;              // field strength at the collecting electrode, kV/m
    double W = 0;              // drift velocity at the middle of the step, m/s
    double vjaz = 0;           // gas viscosity in units of 1e-5 Pa s
    double L = 0;              // length of the active zone, m
    double H = 0;              // electrode spacing, m
    double VG = 0;             // gas velocity, m/s
    double etaTotal = 0;       // total efficiency: running sum of etaDR
    double eta = 0;            // fractional efficiency of the current step
    double etaDR = 0;          // eta * dR of the current step
    double fMax = 0;           // largest f of the run
    double dRMax = 0;          // largest dR of the run
    double KW = 0;             // velocity reduction coefficient

    void ResetMaxima() {
        dRMax = kMaxStart;
        fMax = kMaxStart;
    }
};

}  // namespace calc
