/*
 * Walks the input table once, so a box the command line leaves out still gets a text for the
 * trials.
 */
#include "batch/trialtexts.h"

namespace batch {

calc::InputTexts BaseTexts(const Options& options) {
    calc::InputTexts texts;
    for (const calc::InputInfo& b : calc::kInputs) {
        const auto& given = options.Text(b.box);
        calc::Text(texts, b.box) = given ? *given : std::string(b.storedText);
    }
    return texts;
}

const std::vector<design::Column>& StudyColumns() { return design::InputColumns(); }

}  // namespace batch
