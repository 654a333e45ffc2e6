#pragma once
// --sizes in each format: the sizes' lines after the table, their CSV on
// standard error beside the table's CSV, and JSON's sizes, pm10 and pm2_5.

#include <optional>
#include <string>

#include "batch/json.h"
#include "batch/options.h"
#include "design/permitsizes.h"

namespace batch {

// The facts of --sizes for the options' model and texts; nullopt without
// --sizes, or when the inputs cannot be read.
std::optional<design::PermitSizes> SizesOf(const Options& options, const calc::InputTexts& texts);

// "Size 0.3 µm: charge 41.2 e, drift 0.00612 m/s, penetration 0.0734, efficiency 0.9266" a line a
// size; then, with --inlet, "PM10 at the outlet: ..." and "PM2.5 at the outlet: ...".
std::string SizesLines(const design::PermitSizes& facts, bool withInlet);
// The same as CSV with a header, for standard error.
std::string SizesCsv(const design::PermitSizes& facts, bool withInlet);
// "sizes", and with --inlet "pm10" and "pm2_5".
json::Members SizesMembers(const design::PermitSizes& facts, bool withInlet);

}  // namespace batch
