/*
 * Fills a StudyWords with functions that forward to this namespace's English texts. The lambdas
 * capture nothing, so the returned object can be copied and kept without depending on anything
 * local to StudyEnglish.
 */
#include "words/study.h"

#include "words/english.h"
#include "words/problems.h"

namespace words {

design::StudyWords StudyEnglish() {
    design::StudyWords say;
    say.warnings = [](std::span<const design::Warning> w) { return JoinedEnglish(w); };
    say.noAnswer = [](const design::SolveProblem& p) { return English(p); };
    say.notConverged = [](const design::ConvergeProblem& p) { return English(p); };
    say.trialEnd = [](const design::TrialResult& r) { return TrialError(r); };
    say.problem = [](std::uint64_t line, const design::StudyProblem& p) { return English(line, p); };
    return say;
}

}  // namespace words
