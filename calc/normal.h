#pragma once
// The standard normal distribution: its cumulative share and the inverse,
// the probit scale on which a log-normal size analysis plots as a line.

namespace calc {

// Phi(z): the share of the standard normal below z.
double NormalCdf(double z);

// Phi^-1(p) for 0 < p < 1, to within a few units in the last place of a
// double; -infinity at 0, +infinity at 1, NaN outside [0, 1].
double NormalQuantile(double p);

}  // namespace calc
