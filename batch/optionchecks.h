#pragma once
// The options that make no sense together or alone, once each has been read.

#include <string>

#include "batch/options.h"

namespace batch {

// The usage error of a combination of options, if any.
Refusal CombinationError(const Options& o);

}  // namespace batch
