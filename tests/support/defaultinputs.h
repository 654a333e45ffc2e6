#pragma once
// The state a run reads from the window's stored inputs (median 2, sigma 2,
// largest diameter 2, step 2, viscosity 1.75, length 15, spacing 0.5, field
// 100, gas velocity 1, Kw 0.5; decimals 2, 5, 5; tolerance 50), with the
// maxima at their start value, for tests and benchmarks of the calculation.

#include "calc/calcstate.h"
#include "calc/inputs.h"
#include "calc/run.h"

#include <utility>
#include <vector>

namespace testsupport {

inline calc::CalcState DefaultInputs() {
    calc::CalcState s;
    s.ResetMaxima();
    s.td = 2;
    s.tf = 5;
    s.tR = 5;
    s.eps = static_cast<double>(50.0L / 1000000.0L);
    s.dmed = 2;
    s.sigma = 2;
    s.dmax = 2;
    s.delta = 2;
    s.vjaz = 1.75;
    s.L = 15;
    s.H = 0.5;
    s.E = 100;
    s.VG = 1;
    s.KW = 0.5;
    return s;
}

// The same inputs as the texts of the window's boxes.
inline calc::InputTexts StoredTexts() { return calc::StoredTexts(); }

// The stored texts with some boxes typed over.
inline calc::InputTexts StoredTextsWith(std::vector<std::pair<calc::Input, const char*>> texts) {
    calc::InputTexts t = StoredTexts();
    for (const auto& [box, text] : texts) calc::Text(t, box) = text;
    return t;
}

// A dust the table counts nearly all of: up to 20 µm in steps of 0.5, with
// more boxes typed over.
inline calc::InputTexts CountedTexts(std::vector<std::pair<calc::Input, const char*>> more = {}) {
    more.insert(more.begin(), {{calc::Input::Edmax, "20"}, {calc::Input::Edelta, "0.5"}});
    return StoredTextsWith(std::move(more));
}

}  // namespace testsupport
