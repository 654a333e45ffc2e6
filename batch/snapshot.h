#pragma once
// Reads what the window shows into plain data.

#include "batch/output.h"

class TForm1;

namespace batch {

// The table read in place (valid while the form lives and its table stands),
// Eeta, the gauge, the page when LB1 is shown, the axis maxima and labels.
// error is left for the caller.
Snapshot TakeSnapshot(const TForm1& form);

}  // namespace batch
