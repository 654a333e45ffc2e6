#include "design/study.h"

#include <algorithm>
#include <cmath>

#include "calc/modelrun.h"
#include "calc/threads.h"
#include "calc/workers.h"
#include "calc/inputs.h"
#include "design/converge.h"
#include "design/csvreader.h"
#include "design/emission.h"
#include "design/modeltext.h"
#include "design/inputcheck.h"
#include "design/studyinput.h"
#include "design/trial.h"
#include "design/warnings.h"
#include "calc/textbits.h"

namespace design {

namespace {

struct Slot {
    calc::InputTexts texts;
    bool emission = false;  // the outlet and meets columns are written
    std::optional<double> inlet, limit;
    std::vector<std::string> fields;  // the design's own, then its results
    bool unfinished = false;
    std::optional<std::string> message;        // a line that does not run: why, told in its place among the others
    std::shared_ptr<const calc::Model> model;  // the line's own, when its columns give one
};

// The converged_ columns: the settings chosen and the estimates there.
// A number the arithmetic did not give is an empty field (null in JSON).
void PushConverged(std::vector<std::string>& out, const ConvergeResult& c) {
    const auto number = [](double v) { return std::isfinite(v) ? calc::ShortestText(v) : std::string(); };
    out.push_back(c.settings.maxDiameter);
    out.push_back(c.settings.step);
    out.push_back(c.settings.tolerance);
    out.push_back(number(c.tail));
    out.push_back(number(c.stepChange));
    out.push_back(std::to_string(c.runs));
    out.push_back(c.ok ? number(c.bound) : "");
}

// The outlet and meets columns of a full-precision total and its bound
// (meets is empty when the bound leaves the verdict open).
void PushEmission(std::vector<std::string>& out, const calc::Model& model, const Slot& slot,
                  std::optional<double> total, double bound = 0) {
    if (!slot.emission) return;
    const Emission e = EmissionOf(calc::DescribedShare(model), slot.inlet, slot.limit, total, bound);
    const std::optional<bool> meets = e.Meets();
    out.push_back(e.outlet ? calc::ShortestText(*e.outlet) : "");
    out.push_back(meets ? (*meets ? "true" : "false") : "");
}

// The renderer's words for x, or "" without a renderer.
template <class Say, class... What>
std::string Said(const Say& say, const What&... what) {
    return say ? say(what...) : std::string();
}

// Runs or solves one design, adding its results to its fields.
void Compute(const StudySetup& setup, calc::Workers& pool, KeptDusts& kept, Slot& slot) {
    const calc::Model& model = slot.model ? *slot.model : setup.model;
    const calc::Engine engine{model, pool};
    std::vector<std::string>& out = slot.fields;
    std::vector<Warning> warnings = InputWarnings(slot.texts, setup.columns);
    if (setup.solve) {
        SolveOutcome solved = SolveDesign(slot.texts, *setup.solve, setup.converge, engine);
        const SolveAnswer& a = solved.answer;
        const std::optional<ConvergeResult>& converged = solved.converged;
        const calc::InputTexts& texts = solved.base;
        out.push_back(a.value);
        out.push_back(a.total);
        out.push_back(a.neighbour);
        out.push_back(a.neighbourTotal);
        out.push_back(a.coverage ? calc::ShortestText(*a.coverage) : "");
        out.push_back(a.found ? "solved" : "no answer");
        out.push_back(a.problem ? Said(setup.say.noAnswer, *a.problem) : std::string());
        const std::optional<long double> target = ReadTarget(setup.solve->targetText);
        if (a.found && a.coverage && target)
            if (auto tail =
                    TailWarning(model, texts, {*a.coverage, a.lastDiameter}, static_cast<double>(*target), true))
                warnings.push_back(std::move(*tail));
        out.push_back(Said(setup.say.warnings, warnings));
        PushEmission(out, model, slot, a.found ? std::optional<double>(a.totalValue) : std::nullopt,
                     converged ? converged->bound : 0);
        if (converged) PushConverged(out, *converged);
        slot.unfinished = !a.found;
        return;
    }
    std::optional<ConvergeResult> converged;
    calc::InputTexts texts = slot.texts;
    if (setup.converge) {
        converged = Converge(slot.texts, *setup.converge, engine);
        texts = WithSettings(texts, converged->settings);
    }
    if (converged && !converged->ok) {
        out.insert(out.end(), {"", "", "", "not converged",
                               converged->problem ? Said(setup.say.notConverged, *converged->problem) : "",
                               Said(setup.say.warnings, warnings)});
        PushEmission(out, model, slot, std::nullopt);
        PushConverged(out, *converged);
        if (setup.fieldTotals) out.emplace_back();
        slot.unfinished = true;
        return;
    }
    std::vector<double> fieldTotals;
    const TrialResult r =
        converged ? converged->result : kept.RunTrial(texts, engine, setup.fieldTotals ? &fieldTotals : nullptr);
    if (converged && setup.fieldTotals && r.status == Status::Completed)
        fieldTotals = kept.Dust(texts, engine).FieldTotals(texts, model);
    out.push_back(std::string(calc::TrimBlanks(r.total)));
    out.push_back(r.coverage ? calc::ShortestText(*r.coverage) : "");
    out.push_back(std::to_string(r.rows));
    out.push_back(StatusName(r.status));
    out.push_back(Said(setup.say.trialEnd, r));
    if (r.status == Status::Completed && r.coverage)
        if (auto tail = TailWarning(model, texts, {*r.coverage, r.lastDiameter}, r.etaTotal))
            warnings.push_back(std::move(*tail));
    if (auto page = PageWarning(r.end)) warnings.push_back(std::move(*page));
    out.push_back(Said(setup.say.warnings, warnings));
    PushEmission(out, model, slot, r.status == Status::Completed ? std::optional<double>(r.etaTotal) : std::nullopt,
                 converged ? converged->bound : 0);
    if (converged) PushConverged(out, *converged);
    if (setup.fieldTotals) {
        std::string totals;
        if (r.status == Status::Completed)
            for (const double t : fieldTotals) totals += (totals.empty() ? "" : " ") + calc::ShortestText(t);
        out.push_back(totals);
    }
    slot.unfinished = r.status != Status::Completed;
}

// What each thread of a study keeps: a pool of its own, and a few dusts, so
// that runs that share their dust and sweep integrate it once.
struct StudyThread {
    calc::Workers pool{1};
    KeptDusts kept{4};
};

// The designs between the one printed last and the one read last: a few per
// thread, printed in the order read.
class Pipeline {
public:
    Pipeline(const StudySetup& setup, int threads, const LineSink& line, const MessageSink& message,
             const StudyProgress& progress)
        : map_(
              threads, static_cast<std::size_t>(threads) * 64 + 64, [] { return StudyThread(); },
              [&setup](StudyThread& t, Slot& slot) { Compute(setup, t.pool, t.kept, slot); },
              [this, &line, &message, &progress](Slot& slot) {
                  unfinished_ += slot.unfinished;
                  // A line's message comes in the line's order, as its
                  // design's warnings do, whatever the threads' timing.
                  if (slot.message) message(*slot.message);
                  line(slot.fields);
                  if (progress) progress(++printed_);
              },
              [&setup](const StudyThread& t, const Slot& slot) {
                  return t.kept.Holds(slot.texts, slot.model ? *slot.model : setup.model);
              }) {}

    // Queues a design, printing the ones done meanwhile while the ring is full.
    // A line that cannot run comes already done, to be printed in its place.
    void Add(calc::InputTexts texts, std::vector<std::string> fields, bool done = false, Slot emission = {},
             std::optional<std::string> message = {}) {
        Slot slot;
        slot.message = std::move(message);
        slot.model = std::move(emission.model);
        slot.texts = std::move(texts);
        slot.fields = std::move(fields);
        slot.emission = emission.emission;
        slot.inlet = emission.inlet;
        slot.limit = emission.limit;
        map_.Add(std::move(slot), done);
    }

    // Prints everything still queued; returns the number of unfinished designs.
    std::uint64_t Drain() {
        map_.Drain();
        return unfinished_;
    }

private:
    std::uint64_t unfinished_ = 0, printed_ = 0;
    calc::OrderedMap<Slot, StudyThread> map_;
};

}  // namespace

std::uint64_t CountStudyLines(std::istream& in) {
    CsvReader reader(in);
    CsvRecord record;
    std::uint64_t lines = 0;
    if (!reader.Next(record)) return 0;
    while (reader.Next(record)) ++lines;
    return lines;
}

const std::vector<Column>& InputColumns() {
    static const std::vector<Column> columns = [] {
        std::vector<Column> c;
        for (const calc::InputInfo& i : calc::kInputs) c.push_back({i.option, i.box});
        return c;
    }();
    return columns;
}

std::vector<std::string> ResultHeader(bool solving, bool converging, bool emission, bool fieldTotals) {
    std::vector<std::string> names;
    if (solving)
        names = {"value", "total", "neighbour", "neighbour_total", "coverage", "status", "error", "warnings"};
    else
        names = {"total", "coverage", "rows", "status", "error", "warnings"};
    if (emission) names.insert(names.end(), {"outlet", "meets"});
    if (converging)
        names.insert(names.end(), {"converged_max_diameter", "converged_step", "converged_tolerance", "converged_tail",
                                   "converged_step_change", "converged_runs", "converged_bound"});
    if (fieldTotals && !solving) names.emplace_back("field_totals");
    return names;
}

StudySummary RunStudy(std::istream& in, const StudySetup& setup, const LineSink& line, const MessageSink& message,
                      const StudyProgress& progress) {
    StudySummary summary;
    const auto say = [&](std::uint64_t line, const StudyProblem& problem) {
        return Said(setup.say.problem, line, problem);
    };
    const auto problemOf = [](StudyProblem::Kind kind, std::string text = {}) {
        StudyProblem p;
        p.kind = kind;
        p.text = std::move(text);
        return p;
    };
    CsvReader reader(in);
    CsvRecord record;
    if (!reader.Next(record)) {
        // No line of it is at fault: it has none but empty ones.
        message(say(0, problemOf(StudyProblem::Kind::Empty)));
        summary.badLines = 1;
        summary.noHeader = true;
        return summary;
    }

    StudyLayout layout;
    std::optional<StudyProblem> headerProblem =
        ReadStudyHeader(record.fields, setup.columns, layout, setup.physicsColumns);
    if (!headerProblem && setup.fittedDust)
        for (const std::string& name : layout.names)
            if (name == "median" || name == "sigma") headerProblem = problemOf(StudyProblem::Kind::FittedColumn, name);
    if (!headerProblem && setup.checkHeader)
        if (std::optional<std::string> refused = setup.checkHeader(layout.names))
            headerProblem = problemOf(StudyProblem::Kind::Refused, std::move(*refused));
    if (headerProblem) {
        message(say(record.line, *headerProblem));
        summary.badLines = 1;
        summary.noHeader = true;
        return summary;
    }
    const auto column = [&](std::string_view name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < layout.names.size(); ++i)
            if (layout.names[i] == name) return i;
        return std::nullopt;
    };
    const std::optional<std::size_t> inletColumn = column(kInletColumn), limitColumn = column(kLimitColumn);
    const bool emission = setup.inlet || inletColumn;
    // A physics on the command line or in the columns tells the total after each field.
    bool fieldTotals = setup.fieldTotals && !setup.solve;
    for (const std::string_view name : setup.physicsColumns) fieldTotals = fieldTotals || column(name);
    fieldTotals = fieldTotals && !setup.solve;
    const std::vector<std::string> results =
        ResultHeader(setup.solve.has_value(), setup.converge.has_value(), emission, fieldTotals);
    {
        std::vector<std::string> header = layout.names;
        header.insert(header.end(), results.begin(), results.end());
        line(header);
    }
    // With semicolons or tabs between the fields a comma can only be a decimal comma.
    const bool decimalComma = reader.Separator() != ',';
    const std::size_t fields = layout.input.size();

    StudySetup withTotals = setup;
    withTotals.fieldTotals = fieldTotals;
    Pipeline pipeline(withTotals, calc::ThreadsFor(setup.jobs), line, message, progress);
    for (std::uint64_t index = 0; reader.Next(record); ++index) {
        if (index < setup.firstLine || index >= setup.endLine) continue;
        std::vector<std::string>& f = record.fields;
        if (f.size() == fields + 1 && f.back().empty()) f.pop_back();
        std::optional<StudyProblem> problem;
        if (record.unclosedQuote) {
            problem = problemOf(StudyProblem::Kind::UnclosedQuote);
        } else if (f.size() != fields) {
            problem = problemOf(StudyProblem::Kind::FieldCount);
            problem->count = f.size();
            problem->expected = fields;
            problem->commaSeparated = reader.Separator() == ',';
        }
        std::vector<std::string> own(layout.names.size());
        for (std::size_t i = 0; i < fields && i < f.size(); ++i)
            if (layout.input[i]) own[*layout.input[i]] = decimalComma ? PointDecimal(f[i]) : std::move(f[i]);
        // A line a study wrote invalid stays so, with its message (its line's
        // number told anew).
        if (!problem && layout.statusField && *layout.statusField < f.size() && f[*layout.statusField] == "invalid") {
            std::string was = layout.errorField && *layout.errorField < f.size() ? f[*layout.errorField] : "";
            if (was.starts_with("line ")) {
                const std::size_t colon = was.find(": ");
                if (colon != std::string::npos &&
                    std::all_of(was.begin() + 5, was.begin() + static_cast<std::ptrdiff_t>(colon),
                                [](char c) { return c >= '0' && c <= '9'; }))
                    was.erase(0, colon + 2);
            }
            problem = problemOf(StudyProblem::Kind::WrittenInvalid, std::move(was));
        }
        // Written with a decimal comma in the spreadsheet kind, a comma-separated
        // line's "2,47" would read back as 2.47, not as the text that ran.
        if (!problem && setup.decimalCommaOutput && reader.Separator() == ',')
            for (const std::string& text : own)
                if (PointDecimal(text) != text) {
                    problem = problemOf(StudyProblem::Kind::DecimalComma, text);
                    break;
                }
        // A line's own inlet or limit, else the command line's.
        Slot extra;
        extra.emission = emission;
        const auto read = [&](std::optional<std::size_t> at, const std::optional<std::string>& given,
                              std::string_view name, std::optional<double>& value) {
            const std::string text = at && !own[*at].empty() ? own[*at] : given.value_or("");
            if (text.empty() || problem) return;
            value = name == kInletColumn ? ReadInlet(text) : ReadPositive(text);
            if (!value) {
                problem = problemOf(StudyProblem::Kind::BadLoading, std::string(name));
                problem->value = text;
            }
        };
        read(inletColumn, setup.inlet, kInletColumn, extra.inlet);
        read(limitColumn, setup.limit, kLimitColumn, extra.limit);
        // The line's physics, when it names any of its columns.
        std::vector<std::string> physicsTexts;
        bool ownPhysics = false;
        for (const std::string_view name : setup.physicsColumns) {
            const std::optional<std::size_t> at = column(name);
            physicsTexts.push_back(at ? own[*at] : std::string());
            ownPhysics = ownPhysics || (at && !own[*at].empty());
        }
        if (ownPhysics && !problem) {
            calc::Model physics = setup.model;
            if (std::optional<ModelTextProblem> refused = ReadModelColumns(physicsTexts, physics)) {
                problem = problemOf(StudyProblem::Kind::ModelColumn);
                problem->model = std::move(refused);
            } else if (physics.dust.kind == calc::DustKind::Measured && !physics.dust.points) {
                problem = problemOf(StudyProblem::Kind::MeasuredWithoutPoints);
            } else {
                extra.model = std::make_shared<const calc::Model>(std::move(physics));
            }
        }
        // A text the window would read otherwise than written, or a value without meaning, does not run.
        if (!problem && !setup.asTyped)
            if (const auto fault = StudyLineFault(layout.boxes, own, extra.inlet, extra.limit)) {
                problem = problemOf(std::holds_alternative<InputFault>(*fault) ? StudyProblem::Kind::Input
                                                                               : StudyProblem::Kind::Limit);
                if (const auto* input = std::get_if<InputFault>(&*fault)) problem->input = *input;
                if (const auto* limit = std::get_if<LimitFault>(&*fault)) problem->limit = *limit;
            }
        if (problem) {
            const std::string said = say(record.line, *problem);
            ++summary.badLines;
            for (const std::string& name : results)
                own.push_back(name == "status" ? "invalid" : name == "error" ? said : "");
            pipeline.Add({}, std::move(own), true, {}, said);
            continue;
        }
        calc::InputTexts texts = setup.base;
        for (std::size_t i = 0; i < layout.boxes.size(); ++i)
            if (layout.boxes[i]) calc::Text(texts, *layout.boxes[i]) = own[i];
        ++summary.designs;
        pipeline.Add(std::move(texts), std::move(own), false, extra);
    }
    summary.unfinished = pipeline.Drain();
    return summary;
}

}  // namespace design
