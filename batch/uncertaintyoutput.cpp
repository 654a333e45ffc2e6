/*
 * Turns one finished MonteCarloResult into its printed forms: a text summary, a JSON value and
 * label-and-value rows for the report, and also supplies the English words of the picture. Nothing
 * here runs a sample or changes the result; the functions only read it. The three forms share the
 * small helpers at the top, so a statistic has the same digits wherever it appears. Optional
 * members steer the output: where a value is absent, the text and the rows drop the line or say so
 * in words, while the JSON keeps the key with an empty Value().
 */
#include "batch/uncertaintyoutput.h"

#include "calc/numtext.h"
#include "calc/textbits.h"
#include "design/emission.h"
#include "words/english.h"
#include "words/russian.h"

namespace batch {

namespace {

// Every number the Monte Carlo prints is the shortest text that reads back
// as its value, or a statistic of the samples to 6 significant digits.
std::string StatisticText(double v) { return design::StatisticText(v); }
// Goes through the same StatisticText as the printed summary, so that the JSON and the table
// cannot differ in a last digit.
json::Value Statistic(double v) { return json::Value::NumberText(design::StatisticText(v)); }

// An absent spread becomes a phrase and not zeros, which would read as a real result.
std::string SpreadText(const std::optional<design::Spread>& s) {
    if (!s) return "no sample completed";
    return "mean " + StatisticText(s->mean) + ", sd " + StatisticText(s->sd) + ", 5 % " + StatisticText(s->p5) +
           ", 50 % " + StatisticText(s->p50) + ", 95 % " + StatisticText(s->p95);
}

std::string SpreadLine(const char* what, const std::optional<design::Spread>& s) {
    return std::string(what) + ": " + SpreadText(s) + "\n";
}

// Without a spread the whole member is an empty Value(), not an object with empty fields, so a
// reader has to test the member before looking for "mean" in it.
json::Value SpreadValue(const std::optional<design::Spread>& s) {
    using json::Value;
    if (!s) return Value();
    return Value::Object({{"mean", Statistic(s->mean)},
                          {"sd", Statistic(s->sd)},
                          {"p5", Statistic(s->p5)},
                          {"p50", Statistic(s->p50)},
                          {"p95", Statistic(s->p95)}});
}

// Keeps the total of a trial that did not complete out of the JSON: etaTotal is handed on only
// with status Completed. The text summary prints the status name in the same place.
std::optional<double> FullTotal(const design::TrialResult& r) {
    if (r.status != design::Status::Completed) return std::nullopt;
    return r.etaTotal;
}

// "Converged: --max-diameter 512 --step 0.125 --tolerance 10, bound 1.1e-06
// at the nominal design, 2.3e-06 at the extremes (samples 17 and 803, the
// lowest and highest totals)" and a line end.
std::string ConvergedLine(const design::ConvergedSamples& c) {
    // Both branches below leave their parenthesis open, so that the note on reruns can still go
    // inside it; the return closes it.
    std::string line = "Converged: " + SettingsText(c.settings) + ", bound " + design::BoundText(c.nominalBound) +
                       " at the nominal design, ";
    // Only extremesBound is tested, yet lowest and highest are dereferenced too: whoever sets the
    // bound must set both indices. They count from 0 and are printed from 1, so a stored 16 and
    // 802 read as samples 17 and 803.
    if (c.extremesBound)
        line += design::BoundText(*c.extremesBound) + " at the extremes (samples " + std::to_string(*c.lowest + 1) +
                " and " + std::to_string(*c.highest + 1) + ", the lowest and highest totals";
    else
        line += "none at the extremes (no sample completed";
    // The text only tells that samples ran again; how many is in the JSON member "reruns".
    if (c.reruns) line += "; the samples ran again at these settings, finer than the nominal design's";
    return line + ")\n";
}

json::Value ConvergedSamplesValue(const design::ConvergedSamples& c) {
    using json::Value;
    // Numbers samples from 1 as the text does, and gives an empty Value() when there is no such
    // sample.
    const auto sample = [](const std::optional<std::uint64_t>& i) {
        return i ? Value::Integer(static_cast<std::int64_t>(*i + 1)) : Value();
    };
    // The three settings stay strings, exactly the texts that SettingsText puts after the options,
    // so they can be given again unchanged.
    return Value::Object({{"max_diameter", Value::String(c.settings.maxDiameter)},
                          {"step", Value::String(c.settings.step)},
                          {"tolerance", Value::String(c.settings.tolerance)},
                          {"bound", Value::Number(c.Bound())},
                          {"nominal_bound", Value::Number(c.nominalBound)},
                          {"extremes_bound", Value::Number(c.extremesBound)},
                          {"lowest_sample", sample(c.lowest)},
                          {"highest_sample", sample(c.highest)},
                          {"reruns", Value::Integer(static_cast<std::int64_t>(c.reruns))}});
}

// "kw normal:0.5:0.05, median and sigma from the fit".
std::string VariedText(const design::UncertaintySetup& setup) {
    std::string varied;
    for (const design::VaryInput& v : setup.vary)
        varied += (varied.empty() ? "" : ", ") + v.name + " " + design::DistributionText(v.distribution);
    // The fit comes last and counts as one entry, although it varies two inputs together. The
    // std::string around the separator is needed, as two character pointers cannot be added.
    if (setup.fit) varied += std::string(varied.empty() ? "" : ", ") + "median and sigma from the fit";
    return varied;
}

// "48.7 (limit 50): meets" with a limit, else the outlet alone.
std::string NominalOutletText(const MonteCarloResult& r) {
    // Dereferences the outlet untested, so call this only when nominalEmission.outlet is set; both
    // callers check that first.
    const double outlet = *r.nominalEmission.outlet;
    return r.setup.limit ? design::OutletText(outlet, *r.setup.limit) : StatisticText(outlet);
}

std::string ProbabilityText(const design::UncertaintySummary& s) {
    // Meaningful only with a limit, which both callers test before they ask for it.
    return StatisticText(s.probability) + ", 95 % interval " + StatisticText(s.interval.low) + " to " +
           StatisticText(s.interval.high) + " (Wilson)";
}

}  // namespace

std::string SettingsText(const design::ConvergeSettings& s) {
    // Declared in the header, which is how ConvergedLine can call it from further up.
    return "--max-diameter " + s.maxDiameter + " --step " + s.step + " --tolerance " + s.tolerance;
}

std::string MonteCarloText(const MonteCarloResult& r) {
    const design::UncertaintySetup& setup = r.setup;
    const design::UncertaintySummary& summary = r.summary;
    const std::uint64_t unfinished = r.tally.unfinished;
    // The count is unsigned, so the tally's unfinished must never exceed it or the difference
    // wraps round. With 1000 samples and 3 unfinished the line says 997 completed, 3 not.
    std::string t = "Monte Carlo of " + std::to_string(r.count) + " samples, seed " + std::to_string(setup.seed) +
                    ": " + std::to_string(r.count - unfinished) + " completed";
    if (unfinished) t += ", " + std::to_string(unfinished) + " not (a fault or a message page)";
    t += "; " + std::to_string(r.tally.redraws) + " normal draws at or below 0 drawn again\n";
    const std::string varied = VariedText(setup);
    // The blank after the colon is added only when something follows it, so an empty list leaves
    // no trailing blank.
    t += "Varied:" + (varied.empty() ? varied : " " + varied);
    t += "\nNominal total efficiency: " +
         (summary.nominalTotal ? StatisticText(*summary.nominalTotal)
                               : std::string(design::StatusName(summary.nominal.status))) +
         "\n";
    t += SpreadLine("Total efficiency", summary.total);
    if (r.converged) t += ConvergedLine(*r.converged);
    if (setup.inlet) {
        // An inlet alone does not ensure a nominal outlet, so this line has its own test; the
        // spread of the samples' outlets is printed either way.
        if (r.nominalEmission.outlet) t += "Nominal outlet: " + NominalOutletText(r) + " mg/m³\n";
        t += SpreadLine("Outlet, mg/m³", summary.outlet);
    }
    if (setup.limit)
        t += "Meets the limit " + calc::ShortestText(*setup.limit) + " mg/m³: probability " + ProbabilityText(summary) +
             "\n";
    // The swings are printed in the order the summary holds them. Nothing is sorted here, so the
    // promise in this heading rests on that order.
    t += "Sensitivity of the total, each input alone at its 5th and 95th percentile, largest swing first:\n";
    for (const design::Swing& s : summary.swings) {
        // An end whose trial did not complete shows its status name in place of a total.
        const auto shown = [](const design::TrialResult& trial) {
            return trial.status == design::Status::Completed ? StatisticText(trial.etaTotal)
                                                             : std::string(design::StatusName(trial.status));
        };
        // An input with one name shows its bare text, since the name already starts the line. A
        // joint one names each part: names x and y with texts 1 and 2 give "x 1, y 2". The texts
        // must be at least as many as the names.
        const auto values = [&](const design::SwingEnd& e) {
            if (s.names.size() == 1) return e.texts[0];
            std::string v;
            for (std::size_t k = 0; k < s.names.size(); ++k) v += (k ? ", " : "") + s.names[k] + " " + e.texts[k];
            return v;
        };
        t += "  " + s.name + " " + values(s.low) + " to " + values(s.high) + ": total " + shown(s.low.trial) + " to " +
             shown(s.high.trial) + ", swing " + StatisticText(s.swing) + "\n";
    }
    return t;
}

json::Value MonteCarloValue(const MonteCarloResult& r) {
    using json::Value;
    const design::UncertaintySetup& setup = r.setup;
    const design::UncertaintySummary& summary = r.summary;
    Value varied = Value::Array();
    for (const design::VaryInput& v : setup.vary)
        varied.Push(Value::Object({{"name", Value::String(v.name)},
                                   {"distribution", Value::String(design::DistributionText(v.distribution))}}));
    // The fitted pair has no DistributionText of its own, so it gets one fixed entry after the
    // single inputs.
    if (setup.fit)
        varied.Push(Value::Object(
            {{"name", Value::String("fit")}, {"distribution", Value::String("joint normal of the fitted line")}}));
    // The seed goes in as its own digits, without the cast to a signed 64-bit integer that the
    // counts pass through, so no large seed can come out negative.
    Value u = Value::Object({{"samples", Value::Integer(static_cast<std::int64_t>(r.count))},
                             {"seed", Value::NumberText(std::to_string(setup.seed))},
                             {"redraws", Value::Integer(static_cast<std::int64_t>(r.tally.redraws))},
                             {"completed", Value::Integer(static_cast<std::int64_t>(r.count - r.tally.unfinished))},
                             {"not_completed", Value::Integer(static_cast<std::int64_t>(r.tally.unfinished))},
                             {"varied", varied},
                             {"nominal_total", Value::Number(summary.nominalTotal)},
                             {"total", SpreadValue(summary.total)},
                             {"converged", r.converged ? ConvergedSamplesValue(*r.converged) : Value()},
                             {"nominal_outlet", Value::Number(r.nominalEmission.outlet)},
                             {"outlet", setup.inlet ? SpreadValue(summary.outlet) : Value()},
                             {"limit", Value::Number(setup.limit)}});
    if (setup.limit) {
        u.Add("meets_count", Value::Integer(static_cast<std::int64_t>(r.tally.meeting)));
        u.Add("meets_probability", Statistic(summary.probability));
        u.Add("meets_interval", Value::Array({Statistic(summary.interval.low), Statistic(summary.interval.high)}));
    } else {
        // The same three keys as in the branch above, so the object has the same members with and
        // without a limit.
        u.Add("meets_count", Value());
        u.Add("meets_probability", Value());
        u.Add("meets_interval", Value());
    }
    Value sensitivity = Value::Array();
    for (const design::Swing& s : summary.swings) {
        // One name gives a bare number, several give an object keyed by name, so a reader must
        // accept both shapes in "low_value" and "high_value". The texts are passed on as they are,
        // not converted to double and back.
        const auto value = [&](const design::SwingEnd& e) {
            if (s.names.size() == 1) return Value::NumberText(e.texts[0]);
            Value v = Value::Object();
            for (std::size_t k = 0; k < s.names.size(); ++k) v.Add(s.names[k], Value::NumberText(e.texts[k]));
            return v;
        };
        sensitivity.Push(Value::Object({{"name", Value::String(s.name)},
                                        {"low_value", value(s.low)},
                                        {"high_value", value(s.high)},
                                        {"total_low", Value::Number(FullTotal(s.low.trial))},
                                        {"total_high", Value::Number(FullTotal(s.high.trial))},
                                        {"swing", Statistic(s.swing)}}));
    }
    u.Add("sensitivity", sensitivity);
    return u;
}

std::vector<std::pair<QString, QString>> MonteCarloRows(const MonteCarloResult& r) {
    const design::UncertaintySetup& setup = r.setup;
    const design::UncertaintySummary& summary = r.summary;
    std::vector<std::pair<QString, QString>> rows;
    // Labels are read as UTF-8 because some of them hold the ³ of mg/m³.
    const auto row = [&](const char* label, const std::string& value) {
        rows.emplace_back(QString::fromUtf8(label), QString::fromStdString(value));
    };
    row("Monte Carlo", std::to_string(r.count) + " samples, seed " + std::to_string(setup.seed) + ", " +
                           std::to_string(r.count - r.tally.unfinished) + " completed");
    row("Varied", VariedText(setup));
    // With no nominal total both rows are left out, where the text summary would give the status
    // name. Otherwise the first shows the window's own text without its padding and the second the
    // full-precision value.
    if (summary.nominalTotal) {
        row("Nominal total efficiency, as Eeta shows it", std::string(calc::TrimBlanks(summary.nominal.total)));
        row("Nominal total efficiency, in full", calc::ShortestText(*summary.nominalTotal));
    }
    row("Total efficiency of the samples", SpreadText(summary.total));
    if (setup.inlet) {
        if (r.nominalEmission.outlet) row("Nominal outlet, mg/m³", NominalOutletText(r));
        row("Outlet of the samples, mg/m³", SpreadText(summary.outlet));
    }
    if (setup.limit) row("Probability of meeting the limit", ProbabilityText(summary));
    return rows;
}

exports::UncertaintyWords EnglishPictureWords() {
    exports::UncertaintyWords w;
    w.outlet = QStringLiteral("Outlet, mg/m³");
    w.total = QStringLiteral("Total efficiency");
    w.count = QStringLiteral("Samples");
    w.nominal = QStringLiteral("nominal");
    w.limit = QStringLiteral("limit");
    // Begins with a comma because it continues a title and does not stand alone.
    w.barsTitle = QStringLiteral(", each input alone at its 5th and 95th percentile");
    // The three-argument arg() fills all places in one pass, so a percent sign inside an inserted
    // text is not taken for a place. The "95 %" is left alone, as no digit follows its sign.
    w.meets = [](const QString& probability, const QString& low, const QString& high) {
        return QStringLiteral("Meets the limit: probability %1 (95 % interval %2 to %3)").arg(probability, low, high);
    };
    // "fit" is tested first because it stands for two inputs and so for no single box. Other names
    // take their box's symbol, and a name without a box is shown as it is.
    w.input = [](std::string_view name) {
        if (name == "fit") return QStringLiteral("dmed, sigma");
        if (const std::optional<calc::Input> box = design::VaryBox(name))
            return QString::fromStdString(words::Symbol(*box));
        // The length is passed along because a string_view need not end in a zero byte.
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    };
    return w;
}

}  // namespace batch
