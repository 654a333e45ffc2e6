/*
 * Turns a finished uncertainty study into the plain data that the plot draws. The presence of an
 * inlet decides the quantity once, outlet or total efficiency, and the samples, the nominal value
 * and the bars all follow that choice, so they can share one scale. Words come from the caller,
 * numbers from the summary.
 */
#include "calc/modelrun.h"
#include "export/uncertaintypicture.h"

#include "calc/numtext.h"
#include "design/emission.h"

namespace exports {

UncertaintyPicture PictureOf(const design::UncertaintySetup& setup, const design::UncertaintySummary& summary,
                             const UncertaintyWords& words) {
    UncertaintyPicture picture;
    const bool outlet = setup.inlet.has_value();
    const auto text = [](double v) { return QString::fromStdString(design::StatisticText(v)); };
    picture.quantity = outlet ? words.outlet : words.total;
    picture.count = words.count;
    picture.nominalWord = words.nominal;
    picture.limitWord = words.limit;
    picture.values = outlet ? summary.tally.outlets : summary.tally.totals;
    picture.nominal = outlet ? summary.nominalOutlet : summary.nominalTotal;
    // The limit is a mark on the outlet's axis, so without an inlet it is not passed on.
    if (outlet) picture.limit = setup.limit;
    if (setup.limit)
        picture.note = words.meets(text(summary.probability), text(summary.interval.low), text(summary.interval.high));
    picture.barsTitle = picture.quantity + words.barsTitle;
    for (const design::Swing& s : summary.swings) {
        // An end that did not complete has no value to draw, so the whole bar is dropped and there
        // may be fewer bars than swings.
        if (s.low.trial.status != design::Status::Completed || s.high.trial.status != design::Status::Completed)
            continue;
        // The inlet of an end: its own when the inlet is the input that swings.
        const auto inletAt = [&](const design::SwingEnd& e) -> double {
            // names and texts run in parallel: texts[k] is the value of names[k].
            for (std::size_t k = 0; k < s.names.size(); ++k)
                if (s.names[k] == "inlet") return calc::ParseReal(e.texts[k]);
            // Reached only through valueAt when outlet is true, so the inlet is there to
            // dereference.
            return *setup.inlet;
        };
        const auto valueAt = [&](const design::SwingEnd& e) {
            return outlet ? design::OutletOf(calc::DescribedShare(setup.model), inletAt(e), e.trial.etaTotal)
                          : e.trial.etaTotal;
        };
        // The values typed at an end; each named when the bar moves several.
        const auto values = [&](const design::SwingEnd& e) {
            QString v;
            for (std::size_t k = 0; k < s.names.size(); ++k)
                v += (k ? QStringLiteral(", ") : QString()) +
                     (s.names.size() > 1 ? words.input(s.names[k]) + QStringLiteral(" ") : QString()) +
                     QString::fromStdString(e.texts[k]);
            return v;
        };
        picture.bars.push_back({words.input(s.name), valueAt(s.low), valueAt(s.high), values(s.low), values(s.high)});
    }
    return picture;
}

}  // namespace exports
