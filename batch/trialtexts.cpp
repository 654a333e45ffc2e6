#include "batch/trialtexts.h"

namespace batch {

calc::Input InputOf(Box box) {
    switch (box) {
    case Box::Median: return calc::Input::Edmed;
    case Box::Sigma: return calc::Input::Esigma;
    case Box::MaxDiameter: return calc::Input::Edmax;
    case Box::Step: return calc::Input::Edelta;
    case Box::Viscosity: return calc::Input::Evjaz;
    case Box::Length: return calc::Input::EL;
    case Box::Spacing: return calc::Input::EH;
    case Box::Field: return calc::Input::EE;
    case Box::GasVelocity: return calc::Input::EVG;
    case Box::Kw: return calc::Input::EditKW;
    case Box::DiameterDecimals: return calc::Input::SEtd;
    case Box::DensityDecimals: return calc::Input::SEtf;
    case Box::Decimals: return calc::Input::SEtR;
    case Box::Tolerance: return calc::Input::SEpint;
    }
    return calc::Input::Edmed;
}

calc::InputTexts BaseTexts(const Options& options) {
    calc::InputTexts texts;
    for (const BoxOption& b : kBoxOptions) {
        const auto& given = options.Text(b.box);
        calc::Text(texts, InputOf(b.box)) = given ? *given : std::string(b.storedText);
    }
    return texts;
}

const std::vector<design::Column>& StudyColumns() {
    static const std::vector<design::Column> columns = [] {
        std::vector<design::Column> c;
        for (const BoxOption& b : kBoxOptions) c.push_back({b.name, InputOf(b.box)});
        return c;
    }();
    return columns;
}

}  // namespace batch
