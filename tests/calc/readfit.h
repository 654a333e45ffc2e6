#pragma once
// The size analysis of a text the reader must accept, and the fit of one
// that must fit: empty ones, and a test failure, when they do not.

#include <gtest/gtest.h>

#include <string_view>

#include "calc/lognormalfit.h"
#include "calc/result.h"
#include "calc/sizeanalysis.h"

namespace readfit {

inline calc::SizeAnalysis Read(std::string_view text) {
    const calc::Result<calc::SizeAnalysis, calc::SizeAnalysisProblem> read = calc::ReadSizeAnalysis(text);
    if (!read) ADD_FAILURE() << "refused, line " << read.problem().line;
    return read.value_or(calc::SizeAnalysis{});
}

inline calc::LogNormalFit Fit(const calc::SizeAnalysis& analysis) {
    const calc::Result<calc::LogNormalFit, calc::SizeAnalysisProblem> fit = calc::FitLogNormal(analysis);
    if (!fit) ADD_FAILURE() << "no fit";
    return fit.value_or(calc::LogNormalFit{});
}

}  // namespace readfit
