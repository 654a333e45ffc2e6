// The trials that solve and study designs run without a window; each must
// end as the window's own run ends for the same texts: the total it shows,
// its rows, the passage of the last row, the page and the fault. The
// catalogue of bad input and a few designs of every kind, both ways.

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "batch/program.h"
#include "batch/sessionrun.h"
#include "batch/trialtexts.h"
#include "calc/dustsweep.h"
#include "calc/workers.h"
#include "controls/errorbox.h"
#include "controls/listbox.h"
#include "controls/spinedit.h"
#include "controls/stringgrid.h"
#include "design/trial.h"
#include "mainwindow/tform1.h"
#include "session/session.h"
#include "tabletext/cellstore.h"
#include "tests/catalogue/badinput.h"
#include "calc/textbits.h"
#include "words/problems.h"

namespace {

using catalogue::BadInput;
using catalogue::Typed;

// Runs one set of typed texts along four paths and reduces each to an Ending, so that unlike
// results can be compared with one operator. The window's run is the reference; the session, the
// full trial and the trial on kept dust must each equal it. A second test reuses one design's dust
// for several precipitators and compares every outcome with a full trial, field by field. All
// paths get their texts through OptionsOf and BaseTexts, so a difference comes from the run and
// not from its input.
struct Ending {
    std::string total;
    std::int32_t rows = 0;
    std::optional<double> coverage;
    std::vector<std::string> page;
    std::string error;
};

// A page prints as its number of lines only; the comparison itself looks at the text of each line.
void PrintTo(const Ending& e, std::ostream* os) {
    *os << "total '" << e.total << "', rows " << e.rows << ", coverage "
        << (e.coverage ? calc::ShortestText(*e.coverage) : "none") << ", page of " << e.page.size() << " lines, error '"
        << e.error << "'";
}

// Coverage must be equal exactly, without a tolerance. Two absent values are equal, an absent one
// never equals a number, and a NaN would not equal even itself.
bool operator==(const Ending& a, const Ending& b) {
    return a.total == b.total && a.rows == b.rows && a.coverage == b.coverage && a.page == b.page && a.error == b.error;
}

// When a box occurs twice the later text wins, which the precipitator variations rely on. A name
// that matches no entry of kInputs changes nothing.
batch::Options OptionsOf(const std::vector<Typed>& typed) {
    batch::Options o;
    for (const Typed& t : typed)
        for (const calc::InputInfo& b : calc::kInputs)
            if (b.option == t.box) o.texts[static_cast<std::size_t>(b.box)] = t.text;
    return o;
}

// Types the texts into the window's boxes, as a user would, and runs.
void TypeAndRun(TForm1& form, const std::vector<Typed>& typed) {
    const calc::InputTexts texts = batch::BaseTexts(OptionsOf(typed));
    using calc::Input;
    // Every box listed here is set, not just the typed ones, so the run does not depend on what
    // the form held at its start.
    const std::pair<Input, QLineEdit*> edits[] = {
        {Input::Edmed, form.Edmed},   {Input::Esigma, form.Esigma}, {Input::Edmax, form.Edmax},
        {Input::Edelta, form.Edelta}, {Input::Evjaz, form.Evjaz},   {Input::EL, form.EL},
        {Input::EH, form.EH},         {Input::EE, form.EE},         {Input::EVG, form.EVG},
        {Input::EditKW, form.EditKW},
    };
    for (const auto& [box, edit] : edits) edit->setText(QString::fromStdString(calc::Text(texts, box)));
    const std::pair<Input, controls::SpinEdit*> spins[] = {
        {Input::SEtd, form.SEtd}, {Input::SEtf, form.SEtf}, {Input::SEtR, form.SEtR}, {Input::SEpint, form.SEpint}};
    for (const auto& [box, spin] : spins) spin->setText(QString::fromStdString(calc::Text(texts, box)));
    form.Dispatch([&] { form.Button1Click(form.Button1); });
}

Ending InTheWindow(const std::vector<Typed>& typed) {
    std::vector<std::string> errors;
    // The sink holds a reference to the local errors, so it must be replaced before this function
    // returns. The form is destroyed first, in the inner block, so that an error reported while it
    // goes is still caught.
    controls::SetErrorSink([&](const std::string& text) { errors.push_back(text); });
    Ending e;
    {
        auto form = std::make_unique<TForm1>();
        form->ActivateOnce();
        TypeAndRun(*form, typed);
        e.total = form->Eeta->text().toStdString();
        // Row 0 is not a result row: the default run has a RowCount of 2 and gives 1 here.
        e.rows = form->SG1->RowCount() - 1;
        e.coverage = form->LastRun().coverage;
        // The form is not shown here, and isVisible is false for any child of a hidden window.
        // isVisibleTo asks whether the list box would show if the form did.
        if (form->LB1->isVisibleTo(form.get()))
            for (std::int32_t i = 0; i < form->LB1->Count(); ++i) e.page.push_back(form->LB1->Line(i));
    }
    controls::SetErrorSink({});
    if (!errors.empty()) e.error = errors.back();
    return e;
}

// esp-batch's plain run: a session without a window.
Ending InTheSession(const std::vector<Typed>& typed) {
    // Table and pool are declared before the session that is given them, so they are destroyed
    // after it.
    tabletext::CellStore table(calc::kColumns);
    table.SetRowCount(2);
    calc::Workers pool(calc::SweepThreads(0));
    session::Session session(table, pool);
    const std::vector<std::string> shown = batch::TypeAndRun(session, OptionsOf(typed), nullptr);
    Ending e;
    e.total = session.TotalText();
    e.rows = table.RowCount() - 1;
    e.coverage = session.LastRun().coverage;
    if (session.MessagePage()) e.page = *session.MessagePage();
    // The last error counts, as in InTheWindow, so both paths choose alike if a run reports
    // several.
    if (!shown.empty()) e.error = shown.back();
    return e;
}

// Without a fault the error stays empty, as it does for a window run that reported nothing, so
// clean endings compare equal.
Ending EndingOf(const design::TrialResult& r) {
    Ending e;
    e.total = r.total;
    e.rows = r.rows;
    e.coverage = r.coverage;
    e.page = calc::PageLines(r.end);
    if (r.fault) e.error = words::FaultText(*r.fault);
    return e;
}

Ending InATrial(const std::vector<Typed>& typed) {
    // One worker here, against SweepThreads(0) in InTheSession: the ending must not depend on how
    // the work is shared out.
    calc::Workers pool(1);
    return EndingOf(design::RunTrial(batch::BaseTexts(OptionsOf(typed)), {calc::WindowModel(), pool}));
}

// Replayed on the dust kept for the same texts.
Ending InAKeptTrial(const std::vector<Typed>& typed) {
    calc::Workers pool(1);
    const calc::InputTexts texts = batch::BaseTexts(OptionsOf(typed));
    return EndingOf(design::RunTrial(texts, calc::WindowModel(), calc::KeptDust(texts, {calc::WindowModel(), pool})));
}

// Every field of a trial, doubles by their bits.
auto Fields(const design::TrialResult& r) {
    // Comparing bits is stricter than comparing doubles: 0 and -0 differ, while a NaN equals a NaN
    // of the same bits. An absent coverage stays distinct from any number.
    return std::tuple(r.end, r.status, r.fault, r.total, r.rows,
                      r.coverage ? std::optional(std::bit_cast<std::uint64_t>(*r.coverage)) : std::nullopt,
                      std::bit_cast<std::uint64_t>(r.lastDiameter), std::bit_cast<std::uint64_t>(r.etaTotal));
}

std::vector<BadInput> Designs() {
    std::vector<BadInput> designs;
    for (const BadInput& c : catalogue::Cases()) {
        bool boxesOnly = true;
        // Cases that type an axis maximum or a graph choice are left out. With xmaxZero, for
        // example, the fault comes from the drawing after the table is written, and a trial draws
        // nothing.
        for (const Typed& t : c.typed) boxesOnly = boxesOnly && t.box != "xmax" && t.box != "ymax" && t.box != "graph";
        if (boxesOnly) designs.push_back(c);
    }
    designs.push_back({"default", {}});
    // 20 / 0.1 asks for about 200 steps, and narrowDust's 8 / 0.05 for about 160, where most
    // catalogue cases that give a table fix a single row.
    designs.push_back({"fineSweep", {{"max-diameter", "20"}, {"step", "0.1"}, {"field", "150"}}});
    designs.push_back({"narrowDust", {{"median", "3"}, {"sigma", "1.2"}, {"max-diameter", "8"}, {"step", "0.05"}}});
    designs.push_back({"faultAfterRows", {{"max-diameter", "30"}, {"step", "0.1"}, {"length", "-2.2e5"}}});
    // 1.79e308 is just below the largest double, about 1.797e308, so scaling it to a percentage
    // leaves the range.
    designs.push_back({"percentageBeyondRange", {{"max-diameter", "1"}, {"step", "1.79e308"}}});
    // 1e19 is above the largest signed 64-bit integer, about 9.22e18.
    designs.push_back({"maxBeyondRoundingAfterAPage", {{"max-diameter", "1e19"}}});
    designs.push_back({"spinTextsNotIntegers", {{"decimals", "3x"}, {"tolerance", "1.5"}, {"density-decimals", ""}}});
    return designs;
}

class TrialAgainstWindow : public ::testing::TestWithParam<BadInput> {};

TEST_P(TrialAgainstWindow, EndsAsTheWindowsRun) {
    // The window runs once and serves all three comparisons, so a failure names the path that
    // departs from it.
    const Ending window = InTheWindow(GetParam().typed);
    EXPECT_EQ(InTheSession(GetParam().typed), window);
    EXPECT_EQ(InATrial(GetParam().typed), window);
    EXPECT_EQ(InAKeptTrial(GetParam().typed), window);
}

// Precipitators that complete, fault at the first row or after rows, and
// whose texts fault while read, each on the dust of the design.
TEST_P(TrialAgainstWindow, KeptDustGivesEachPrecipitatorTheFullTrial) {
    if (GetParam().name == "hugeSigma") GTEST_SKIP() << "each full run integrates its first step for seconds";
    // None of these touches median, sigma, max-diameter or step: the dust is built once from the
    // design's own texts, and a variation that changed it would no longer match.
    const std::vector<Typed> variations[] = {
        {{"length", "60"}},
        {{"field", "300"}, {"kw", "1"}},
        {{"gas-velocity", "0.3"}, {"spacing", "0.1"}},
        {{"length", "-2.2e5"}},
        {{"field", "1e200"}},
        {{"viscosity", "1e400"}},
    };
    calc::Workers pool(1);
    const calc::InputTexts texts = batch::BaseTexts(OptionsOf(GetParam().typed));
    // One dust serves all the variations in turn, so a trial that faults must leave it fit for the
    // next.
    const calc::KeptDust dust(texts, {calc::WindowModel(), pool});
    for (const std::vector<Typed>& v : variations) {
        std::vector<Typed> typed = GetParam().typed;
        // Appended last so that they override the design: faultAfterRows has length -2.2e5, and
        // the first variation makes it 60.
        typed.insert(typed.end(), v.begin(), v.end());
        const calc::InputTexts varied = batch::BaseTexts(OptionsOf(typed));
        EXPECT_EQ(Fields(design::RunTrial(varied, calc::WindowModel(), dust)),
                  Fields(design::RunTrial(varied, {calc::WindowModel(), pool})))
            << v[0].box;
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Designs, TrialAgainstWindow, ::testing::ValuesIn(Designs()),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

}  // namespace
