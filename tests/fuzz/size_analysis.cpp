// Reading and fitting a size analysis: any file is either refused with a
// problem and its message (naming a line of the file, or none) or gives at least two points
// strictly between 0 and 1, diameters and shares in order, and a finite fit
// whose texts the window reads back.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/lognormalfit.h"
#include "calc/numtext.h"
#include "calc/sizeanalysis.h"
#include "check.h"
#include "words/sizeanalysis.h"

namespace {

int LineCount(std::string_view text) {
    int lines = 1;
    for (const char c : text) lines += c == '\n';
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = calc::ReadSizeAnalysis(text);
    if (!read) {
        const calc::SizeAnalysisProblem& p = read.problem();
        const std::string message = words::English(p);
        FUZZ_REQUIRE(p.line >= 0 && p.line <= LineCount(text), text, message);
        FUZZ_REQUIRE(p.otherLine >= 0 && p.otherLine < std::max(p.line, 1), text, message);
        // The message names the problem's line, or none.
        const std::string named = "line " + std::to_string(p.line) + ": ";
        FUZZ_REQUIRE(p.line > 0 ? message.starts_with(named) && message.size() > named.size()
                                : !message.empty() && !message.starts_with("line "),
                     text, message);
        return 0;
    }
    const calc::SizeAnalysis& a = *read;
    FUZZ_REQUIRE(a.used.size() >= 2, text, std::to_string(a.used.size()) + " points used");
    double lastDiameter = 0;
    for (const calc::SizePoint& p : a.used) {
        FUZZ_REQUIRE(p.share > 0 && p.share < 1, text, fuzz::Hex(p.share));
        FUZZ_REQUIRE(p.diameter > lastDiameter && std::isfinite(p.diameter), text, fuzz::Hex(p.diameter));
        lastDiameter = p.diameter;
    }
    for (const calc::SizePoint& p : a.leftOut) FUZZ_REQUIRE(p.share == 0 || p.share == 1, text, fuzz::Hex(p.share));
    const auto fitted = calc::FitLogNormal(a);
    if (fitted) {
        const calc::LogNormalFit& fit = *fitted;
        FUZZ_REQUIRE(std::isfinite(fit.median) && fit.median > 0, text, fuzz::Hex(fit.median));
        FUZZ_REQUIRE(std::isfinite(fit.sigma) && fit.sigma >= 1, text, fuzz::Hex(fit.sigma));
        FUZZ_REQUIRE(fit.r2 >= 0 && fit.r2 <= 1 + 1e-12, text, fuzz::Hex(fit.r2));
        FUZZ_REQUIRE(fit.maxDeviation >= 0 && fit.maxDeviation <= 1, text, fuzz::Hex(fit.maxDeviation));
        const long double median = calc::ParseReal(fit.medianText);
        FUZZ_REQUIRE(std::fabs(median - fit.median) <= 5e-6L * fit.median, text, fit.medianText);
    } else {
        FUZZ_REQUIRE(fitted.problem().line == 0, text, words::English(fitted.problem()));
    }
    return 0;
}
