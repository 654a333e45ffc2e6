#pragma once
// --size-analysis: the dust a lab measured, fitted as a log-normal whose
// median and sigma are typed into Edmed and Esigma. No Qt here.

#include <optional>
#include <string>

#include "batch/json.h"
#include "batch/options.h"
#include "calc/lognormalfit.h"
#include "calc/sizeanalysis.h"
#include "tabletext/out.h"

namespace batch {

struct FittedDust {
    std::string file;
    calc::SizeAnalysis analysis;
    calc::LogNormalFit fit;
};

struct FitOutcome {
    std::optional<FittedDust> dust;
    std::string error;  // "FILE: line N: ..." when the file could not be read or fitted
};

FitOutcome FitSizeAnalysisFile(const std::string& path);

// The report as lines of text, each ending in a line end.
std::string FitReport(const FittedDust& dust);

// The JSON value of "fit".
json::Value FitValue(const FittedDust& dust);

// Tells the fit, if a dust was fitted, where the format has room for it:
// before a table, on standard error beside CSV (which stays one table); for
// JSON it returns the member "fit", to go first, and none for the others.
json::Members TellFit(const FittedDust* dust, Format format, tabletext::Out& out);

}  // namespace batch
