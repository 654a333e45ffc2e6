// The calculation's questions for Python: the keywords arrive as esp-batch's
// arguments, so that they are read, checked and refused with the same
// words, and are answered by the design layer and a session, as esp-batch
// answers them, into plain values and NumPy arrays. The Python side
// (esp_efficiency/__init__.py) makes the arguments and the result classes.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <exception>
#include <sstream>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "batch/convergereport.h"
#include "batch/emissionreport.h"
#include "batch/fitteddust.h"
#include "batch/options.h"
#include "batch/optiontable.h"
#include "batch/physicsoptions.h"
#include "batch/questions.h"
#include "batch/reportfile.h"
#include "batch/runfacts.h"
#include "batch/runreport.h"
#include "batch/sessionrun.h"
#include "batch/trialtexts.h"
#include "batch/uncertaintycommand.h"
#include "batch/uncertaintyoutput.h"
#include "calc/inputs.h"
#include "calc/lognormalfit.h"
#include "calc/modelrun.h"
#include "calc/numtext.h"
#include "calc/sizeanalysis.h"
#include "calc/textbits.h"
#include "calc/workers.h"
#include "design/bands.h"
#include "design/converge.h"
#include "design/emission.h"
#include "design/solve.h"
#include "design/steperror.h"
#include "design/study.h"
#include "design/uncertainty.h"
#include "design/warnings.h"
#include "session/session.h"
#include "tabletext/cellstore.h"
#include "words/english.h"
#include "words/problems.h"
#include "words/sizeanalysis.h"
#include "words/solvetext.h"
#include "version.h"

namespace py = pybind11;

namespace {

// Raised as ValueError: a keyword's value, or a combination, refused.
struct Refused {
    // Refused and the three structs after it hold just a finished text. Thrown on the worker
    // thread, they cross to the calling thread through Interruptible::Wait; the translator in the
    // module's setup then turns each into its Python exception.
    std::string message;
};
// Raised as FloatingPointError with the fault's text.
struct Faulted {
    std::string message;
};
// Raised as OSError: a file not written.
struct NotWritten {
    std::string message;
};
// Raised as esp_efficiency.NotConvergedError.
struct NotConverged {
    std::string message;
};

// Turns the argument texts into options, or throws Refused with the parser's own message. Prepared
// goes through here, and the commands that take arguments go through Prepared, so a wrong keyword
// is refused before any worker thread starts.
batch::Options Parse(const std::vector<std::string>& args) {
    // The views borrow the characters of args, so args has to stay unchanged while the parser
    // reads them.
    const std::vector<std::string_view> views(args.begin(), args.end());
    batch::ParseResult parsed = batch::ParseArguments(views);
    if (!parsed.ok()) throw Refused{*parsed.error};
    return std::move(parsed.options);
}

// What the calling thread does while the work runs on its own thread with
// the GIL released: it looks for a signal every 100 ms and, on one, asks the
// work to stop; the KeyboardInterrupt is raised once the work has ended.
class Interruptible {
public:
    // The stop is told in two forms because the work listens in two ways: a session's run polls
    // this flag through Rows::StopRequested, while the design layer's searches and samples take a
    // token from source. Wait sets both, so the work need not say which one it uses.
    std::atomic<bool> stop{false};
    std::stop_source source;

    // Runs work once on a new thread and hands back its result, or rethrows on the calling thread
    // what it threw. The caller must hold the GIL on entry and holds it again on return. The work
    // runs without it, so it must not touch Python objects; the commands build their dicts after
    // Wait returns.
    template <class Result, class Work>
    Result Wait(Work&& work) {
        // Optional, since the result exists only if the work returns, and so that Result needs no
        // default constructor.
        std::optional<Result> result;
        std::exception_ptr failure;
        bool interrupted = false;
        {
            py::gil_scoped_release release;
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
            // An exception that left a std::thread's function would end the process, so the thread
            // catches everything and keeps it in failure for the caller.
            std::thread worker([&] {
                try {
                    result.emplace(work());
                } catch (...) {
                    failure = std::current_exception();
                }
                // The flag is set under the mutex, so the change cannot fall between the waiter's
                // check of finished and its going to sleep, where the notification would be lost.
                std::lock_guard lock(mutex);
                finished = true;
                done.notify_one();
            });
            std::unique_lock lock(mutex);
            // Returns as soon as finished is set, and gives false after 100 ms without it. Work of
            // 250 ms is thus checked for signals at about 100 and 200 ms, and ends the wait at 250
            // ms rather than at 300.
            while (!done.wait_for(lock, std::chrono::milliseconds(100), [&] { return finished; })) {
                // After the first signal the loop just waits for the work to end. The
                // KeyboardInterrupt is already pending on this thread, and running signal handlers
                // again could disturb it.
                if (interrupted) continue;
                // The mutex is let go before the GIL is asked for: getting the GIL may take long,
                // and a signal handler may run Python code, while the worker needs the mutex to
                // report that it has finished.
                lock.unlock();
                {
                    py::gil_scoped_acquire acquire;
                    // Python runs signal handlers on its main thread only; called from another
                    // thread this returns 0, and the work then runs to its end. A nonzero return
                    // means that a handler raised, and the exception stays set for the throw
                    // below.
                    if (PyErr_CheckSignals() != 0) {
                        interrupted = true;
                        stop = true;
                        source.request_stop();
                    }
                }
                lock.lock();
            }
            lock.unlock();
            // The join must come before the end of this block: the thread uses mutex, done and
            // finished, which are locals here, and destroying a thread not yet joined would end
            // the process. It also makes result and failure visible to this thread.
            worker.join();
        }
        // The GIL is held again here, as error_already_set needs in order to take up the pending
        // Python exception. The interrupt goes before everything else: a result that was finished
        // just in time, or a failure, is dropped.
        if (interrupted) throw py::error_already_set();
        // The exception keeps its type across the threads, so a NotConverged thrown by the work
        // still reaches Python as NotConvergedError.
        if (failure) std::rethrow_exception(failure);
        return std::move(*result);
    }
};

// Doubles kept as NumPy owns them: the vector moves into the capsule.
py::array_t<double> ArrayOf(std::vector<double>&& values) {
    // The vector goes to the heap because the array outlives this call. Its numbers are not
    // copied, and the caller's vector must be taken as spent.
    auto* held = new std::vector<double>(std::move(values));
    py::capsule owner(held, [](void* p) { delete static_cast<std::vector<double>*>(p); });
    // Passing owner as the array's base is what makes NumPy view the memory instead of copying it.
    // The array keeps the capsule alive, and the capsule deletes the vector once the last view of
    // it is gone.
    return py::array_t<double>(static_cast<py::ssize_t>(held->size()), held->data(), owner);
}

// An absent value becomes None and not 0 or NaN, so that Python can tell it from a computed
// number. Both arms are cast to py::object because the conditional needs one common type.
py::object OrNone(const std::optional<double>& v) { return v ? py::object(py::float_(*v)) : py::object(py::none()); }
py::object OrNone(const std::optional<std::string>& v) { return v ? py::object(py::str(*v)) : py::object(py::none()); }

// The texts computed on, by option name; the model's too when it is not the window's.
py::dict InputsOf(const calc::InputTexts& texts, const calc::Model& model) {
    py::dict d;
    for (const calc::InputInfo& i : calc::kInputs) d[py::str(std::string(i.option))] = calc::Text(texts, i.box);
    if (!model.Plain()) {
        // An empty list of fields gives None here, though the key is present; a plain model adds
        // none of these five keys at all.
        d["fields"] = model.fields.empty() ? py::object(py::none()) : py::object(py::str(model.fieldsText));
        d["sneakage"] = model.sneakageText;
        d["rapping"] = model.rappingText;
        d["dust"] = model.dust.Text();
        d["slip"] = model.slipText;
    }
    return d;
}

// The settings that the convergence ended at, as texts, with its figures beside them. It does not
// look at whether the search succeeded, so a caller that cares has to test c.ok.
py::dict ConvergedOf(const design::ConvergeResult& c) {
    py::dict d;
    d["max_diameter"] = c.settings.maxDiameter;
    d["step"] = c.settings.step;
    d["tolerance"] = c.settings.tolerance;
    d["tail"] = c.tail;
    d["uncounted"] = c.uncounted;
    d["step_change"] = c.stepChange;
    d["coarser_change"] = c.coarserChange;
    d["step_error"] = c.stepError;
    d["integration"] = c.integration;
    d["bound"] = c.bound;
    d["floor"] = c.floor;
    d["runs"] = c.runs;
    return d;
}

// Writes its five keys into a dict that the caller already has, replacing those of the same name.
// The solve sets the same keys itself when it has no inlet, so a key added here belongs there too.
void AddEmission(py::dict& d, const design::Emission& e) {
    d["outlet"] = OrNone(e.outlet);
    d["outlet_bound"] = e.outletBound;
    d["limit"] = OrNone(e.limit);
    d["verdict"] = e.verdict ? py::object(py::str(design::VerdictName(*e.verdict))) : py::object(py::none());
    // Three answers, not two: True, False, and None where there is no verdict to give. None must
    // not be folded into False.
    const std::optional<bool> meets = e.Meets();
    d["meets"] = meets ? py::object(py::bool_(*meets)) : py::object(py::none());
}

// The run's rows as doubles, in the order they are committed, the step's
// error from them and, for a report, its profile; a stop asked for from
// Python ends the sweep.
class Rows final : public session::Watcher {
public:
    // Keeps a reference to stop and a bare pointer to profile, so both must outlive this object.
    // The commands declare their Interruptible before the RunComputed for that reason, and the
    // profile lives in the same RunComputed.
    Rows(const calc::Model& model, const std::atomic<bool>& stop, design::ProfileTally* profile)
        : stepError_(model), stop_(stop), profile_(profile) {}
    void StepDone(std::int32_t row, const calc::CalcState& s) override {
        // Rows count from 1, since row 0 of the table is the titles; the data index is one less,
        // and a row of 0 or below is taken as the first.
        const std::size_t at = static_cast<std::size_t>(row > 0 ? row - 1 : 0);
        // A row committed again replaces the old one and drops what followed it. With five rows
        // held, a new row 3 gives at = 2: the columns are cut to two entries and the push makes it
        // the third.
        if (at < d.size()) {
            // The six columns are cut and grown together, so that they stay of one length and an
            // index means the same step in each.
            d.resize(at), f.resize(at), R.resize(at), dR.resize(at), W.resize(at), eta.resize(at);
        }
        d.push_back(s.d), f.push_back(s.f), R.push_back(s.R), dR.push_back(s.dR), W.push_back(s.W);
        eta.push_back(s.eta);
        stepError_.Add(s);
        if (profile_) profile_->Add(s);
    }
    // Relaxed order is enough: the flag carries no other data, and seeing it a step later does no
    // harm.
    bool StopRequested() override { return stop_.load(std::memory_order_relaxed); }
    double StepError() const { return stepError_.Value(); }
    // Room for the rows the texts ask for (dmax / step), so that the columns
    // are not moved as they grow; none when that is not a sensible count.
    void Reserve(const calc::InputTexts& texts) {
        // Asks for dmax / step + 1 rows: 100 with a step of 0.5 gives 201. This is a hint for
        // memory and does not limit the run, as push_back grows the columns beyond it if need be.
        const long double dmax = calc::ParseReal(calc::Text(texts, calc::Input::Edmax));
        const long double step = calc::ParseReal(calc::Text(texts, calc::Input::Edelta));
        // A step of zero or below gives 0 rows, which avoids the division and reserves nothing.
        const long double rows = step > 0 ? dmax / step + 1 : 0;
        // Written as a negated condition so that NaN, for which each comparison is false, is
        // turned away as well. The cast below needs a finite value within range.
        if (!(rows > 0 && rows <= kMostReserved)) return;
        const auto n = static_cast<std::size_t>(rows);
        for (std::vector<double>* c : {&d, &f, &R, &dR, &W, &eta}) c->reserve(n);
    }

    std::vector<double> d, f, R, dR, W, eta;

private:
    // 2^24 is 16,777,216 rows. Six columns of 8-byte doubles at that size take 768 MiB, the most
    // that a reservation can ask for.
    static constexpr long double kMostReserved = 1 << 24;
    design::StepErrorEstimate stepError_;
    const std::atomic<bool>& stop_;
    design::ProfileTally* profile_;
};

// A plain run, computed without the GIL.
struct RunComputed {
    // The order of the members matters. They are destroyed from the last to the first, so the
    // session goes before the pool and the store it was built on. They sit behind unique_ptr so
    // that their addresses hold when the struct is moved out of the worker thread.
    batch::Options options;
    std::optional<design::ConvergeResult> converged;
    std::unique_ptr<tabletext::CellStore> store;
    std::unique_ptr<calc::Workers> pool;
    std::unique_ptr<session::Session> session;
    std::unique_ptr<Rows> rows;
    std::unique_ptr<design::ProfileTally> profile;  // with profiled
    std::vector<std::string> shown;
};

// profiled: the report's profile is gathered from the run's steps.
RunComputed ComputeRun(batch::Options options, Interruptible& control, bool profiled = false) {
    // Runs on the worker thread inside Wait. It converges first if asked, puts the settings found
    // into the texts, then makes the run with them. options is taken by value because those texts
    // are overwritten here, while the caller's copy stays as it was.
    RunComputed r;
    r.pool = std::make_unique<calc::Workers>(calc::SweepThreads(options.jobs));
    if (options.converge) {
        design::ConvergeResult c =
            design::Converge(batch::BaseTexts(options), options.convergeTolerance, calc::Engine{options.model, *r.pool},
                             {}, control.source.get_token());
        if (!c.ok) {
            // A stop while converging gives back a result with a pool but no session.
            // ThrowIfStopped has to see it before anything reads session or rows.
            if (c.problem && c.problem->kind == design::ConvergeProblem::Kind::Stopped) return r;
            throw NotConverged{batch::NotConvergedText(c)};
        }
        // The three settings must be in the texts before BaseTexts is read again below: the
        // profile, the reservation and the run itself all have to use the converged values.
        options.texts[static_cast<std::size_t>(calc::Input::Edmax)] = c.settings.maxDiameter;
        options.texts[static_cast<std::size_t>(calc::Input::Edelta)] = c.settings.step;
        options.texts[static_cast<std::size_t>(calc::Input::SEpint)] = c.settings.tolerance;
        // c is moved only now, after its settings were copied into the texts.
        r.converged = std::move(c);
    }
    r.store = std::make_unique<tabletext::CellStore>(calc::kColumns);
    r.store->SetRowCount(2);
    r.session = std::make_unique<session::Session>(*r.store, *r.pool);
    r.session->SetModel(options.model);
    if (profiled) r.profile = std::make_unique<design::ProfileTally>(batch::BaseTexts(options), options.model);
    r.rows = std::make_unique<Rows>(options.model, control.stop, r.profile.get());
    r.rows->Reserve(batch::BaseTexts(options));
    // Makes the run and gives the texts it showed. RunResultOf takes a text in this list as a
    // fault, so an empty list is the ordinary case.
    r.shown = batch::TypeAndRun(*r.session, options, nullptr, r.rows.get());
    // Kept with the converged settings in it, so that the facts and the report describe the run
    // that was made. It comes last because the lines above still read options.
    r.options = std::move(options);
    return r;
}

// The keywords' texts as esp-batch reads them, and the measured dust's
// points; dust, when given, receives the lab's fitted dust.
batch::Options Prepared(const std::vector<std::string>& args, std::optional<batch::FittedDust>* dust = nullptr) {
    // Parses the arguments and, when a size analysis file is named, fits it and puts the fit's
    // median and sigma in place of the texts given. A file that cannot be fitted is refused here,
    // on the calling thread.
    batch::Options options = Parse(args);
    if (options.sizeAnalysis) {
        batch::FitOutcome fitted = batch::FitSizeAnalysisFile(*options.sizeAnalysis);
        if (!fitted.dust) throw Refused{fitted.error};
        options.texts[static_cast<std::size_t>(calc::Input::Edmed)] = fitted.dust->fit.medianText;
        options.texts[static_cast<std::size_t>(calc::Input::Esigma)] = fitted.dust->fit.sigmaText;
        std::vector<calc::MeasuredPoint> points;
        // Only the points that the analysis used go to the model; those it left out do not count
        // as measured dust.
        for (const calc::SizePoint& p : fitted.dust->analysis.used) points.push_back({p.diameter, p.share});
        const std::string error = batch::SetMeasuredPoints(options.model, fitted.dust->file, points);
        // Trouble with the points matters only if the model takes the dust as measured. With
        // another kind of dust the fit's median and sigma are enough, and the error is passed
        // over.
        if (!error.empty() && options.model.dust.kind == calc::DustKind::Measured) throw Refused{error};
        // Moved last, since the lines above still read the fit and the file's name. dust stays
        // empty when no size analysis was given.
        if (dust) *dust = std::move(fitted.dust);
    }
    return options;
}

// A run stopped from Python raises the KeyboardInterrupt its signal set.
void ThrowIfStopped(const RunComputed& r) {
    if (!r.session) throw py::error_already_set();  // stopped while converging: only a signal stops it
    if (r.session->LastRun().end == calc::RunEnd::Stopped) {
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    }
}

// What a run computed, for Python; a fault raises its text.
py::dict RunResultOf(RunComputed& r, const batch::RunFacts& facts, bool cells) {
    // Comes before anything is moved out of r. The last text shown is the one raised, and a
    // faulted run gives Python no partial dict.
    if (!r.shown.empty()) throw Faulted{r.shown.back()};
    const session::Session& session = *r.session;
    const calc::RunOutcome& run = session.LastRun();
    const calc::CalcState& state = session.State();
    const bool completed = facts.completed;
    const calc::InputTexts& texts = facts.texts;
    const double stepError = facts.stepError;
    py::dict d;
    d["total"] = state.etaTotal;
    d["total_text"] = session.TotalText();
    d["coverage"] = OrNone(run.coverage);
    // Given only for a completed run, like the bound below. The total is handed over either way,
    // so Python has to look at page or step_error to know how far the run came.
    d["step_error"] = completed ? py::object(py::float_(stepError)) : py::object(py::none());
    d["page"] = session.MessagePage() ? py::object(py::cast(*session.MessagePage())) : py::object(py::none());
    d["warnings"] = facts.warnings;
    d["inputs"] = InputsOf(texts, r.options.model);
    d["field_totals"] = ArrayOf(std::vector<double>(facts.fieldTotals));
    AddEmission(d, facts.emission);
    d["converged"] = r.converged ? py::object(ConvergedOf(*r.converged)) : py::object(py::none());
    d["bound"] = r.converged && completed ? py::object(py::float_(r.converged->bound)) : py::object(py::none());
    d["bound_text"] =
        r.converged && completed ? py::object(py::str(design::BoundText(r.converged->bound))) : py::object(py::none());
    if (r.converged) d["converge_line"] = batch::ConvergeLine(*r.converged, r.options.convergeTolerance);

    Rows& rows = *r.rows;
    // The names and the columns are parallel lists of six in the table's order, and the loop runs
    // to calc::kColumns; a change in that count needs both lists changed.
    const char* names[] = {"d", "f", "R", "dR", "W", "eta"};
    std::vector<double>* columns[] = {&rows.d, &rows.f, &rows.R, &rows.dR, &rows.W, &rows.eta};
    py::dict table;
    // The columns are moved out, which leaves rows empty. A RunComputed can therefore be turned
    // into a result only once.
    for (int c = 0; c < calc::kColumns; ++c) table[names[c]] = ArrayOf(std::move(*columns[c]));
    d["table"] = table;
    if (cells) {
        // The window's columns are d, f, R, dR, W, eta; row 0 holds the titles.
        const tabletext::Cells& t = session.Table();
        py::list header, body;
        for (int c = 0; c < t.ColCount(); ++c) header.append(py::str(std::string(t.CellView(c, 0))));
        // Starts at 1 because the titles in row 0 went into header.
        for (std::int32_t row = 1; row < t.RowCount(); ++row) {
            py::list line;
            for (int c = 0; c < t.ColCount(); ++c) line.append(py::str(std::string(t.CellView(c, row))));
            body.append(py::tuple(line));
        }
        d["header"] = header;
        d["cells"] = body;
    }
    return d;
}

// Needs a session and rows, so it may be called only after ThrowIfStopped has let r pass. Without
// convergence the last argument is null.
batch::RunFacts FactsOf(const RunComputed& r) {
    return batch::FactsOf(r.options, *r.session, r.rows->StepError(), r.converged ? &*r.converged : nullptr);
}

py::dict RunCommand(const std::vector<std::string>& args, bool cells) {
    // The arguments are read before the thread starts, so a refusal costs no computing. The work
    // then captures options and control by reference, which holds because Wait does not return
    // before the thread has ended.
    batch::Options options = Prepared(args);
    Interruptible control;
    RunComputed r = control.Wait<RunComputed>([&] { return ComputeRun(options, control); });
    ThrowIfStopped(r);
    return RunResultOf(r, FactsOf(r), cells);
}

// The report of a run, as esp-batch --report writes it for the same
// arguments, then the run's result; its command is esp-batch's for them.
py::dict ReportCommand(const std::string& path, const std::vector<std::string>& args, bool cells) {
    std::optional<batch::FittedDust> dust;
    batch::Options options = Prepared(args, &dust);
    const std::vector<std::string_view> views(args.begin(), args.end());
    // Made from the caller's arguments and not from options, in which Prepared has already put the
    // fitted median and sigma.
    options.reportCommand = batch::ReproducingCommand(views);
    Interruptible control;
    // The true asks for the profile, which the report facts below dereference without a check.
    RunComputed r = control.Wait<RunComputed>([&] { return ComputeRun(options, control, true); });
    ThrowIfStopped(r);
    // Worked out once and used for both the report and the result, so that the two tell the same
    // numbers.
    const batch::RunFacts facts = FactsOf(r);
    exports::ReportFacts report = batch::RunReportFacts(
        r.options, dust ? &*dust : nullptr, batch::RunSnapshot(*r.session, r.shown, facts), facts, *r.profile);
    report.version = QStringLiteral("esp_efficiency ") +
                     QString::fromUtf8(esp::kVersion.data(), static_cast<qsizetype>(esp::kVersion.size()));
    exports::Saved saved;
    {
        // Qt's application is made and ended on the calling thread.
        py::gil_scoped_release release;
        // Writing the file uses C++ values only, so other Python threads may run meanwhile. It
        // comes before RunResultOf, which is where a fault is raised, so a faulted run reaches the
        // writing of its report first.
        saved = batch::SaveEnglishReport(report, path);
    }
    // saved holds a value when the writing failed, and that value carries the reason; empty means
    // that the file was written.
    if (saved) throw NotWritten{"could not write the report to " + path + ": " + saved->reason.toStdString()};
    return RunResultOf(r, facts, cells);
}

py::dict Solve(const std::vector<std::string>& args) {
    batch::Options options = Prepared(args);
    if (!options.solve) throw Refused{"solve needs the name of the input to solve for"};
    // A target that was given wins. Only without one is it worked out from the inlet and the
    // limit, and both of these are needed.
    if (!options.target && options.inlet && options.limit) options.target = batch::LimitTargetText(options);
    if (!options.target) throw Refused{"solve needs target=, or inlet= and limit="};
    Interruptible control;
    struct Solved {
        design::SolveRequest request;
        design::SolveOutcome outcome;
    };
    // The pool is a local of the work here, as the outcome is plain values; a plain run has to
    // keep its pool because its session lives on.
    Solved s = control.Wait<Solved>([&] {
        calc::Workers pool(calc::SweepThreads(options.jobs));
        Solved out;
        out.request = batch::SolveRequestOf(options);
        // The step's error is estimated only without convergence; with it, the converged bound
        // tells the accuracy.
        out.request.stepEstimate = !options.converge;
        out.outcome = design::SolveDesign(batch::BaseTexts(options), out.request,
                                          options.converge ? std::optional(options.convergeTolerance) : std::nullopt,
                                          calc::Engine{options.model, pool}, {}, {}, control.source.get_token());
        return out;
    });
    const design::SolveAnswer& a = s.outcome.answer;
    // Decides between two shapes of the answer: with f the value, total and neighbour keys are
    // filled and error is None; without it those are None and error has the reason, or an empty
    // text if the answer names no problem.
    const bool f = a.found;
    const std::optional<long double> target = design::ReadTarget(s.request.targetText);
    const double bound = s.outcome.converged && s.outcome.converged->ok ? s.outcome.converged->bound : 0;
    py::dict d;
    d["solve"] = *options.solve;
    d["target"] = target ? py::object(py::float_(static_cast<double>(*target))) : py::object(py::none());
    d["target_text"] = s.request.targetText;
    d["found"] = f;
    d["value"] = f ? OrNone(std::optional(a.value)) : py::object(py::none());
    d["total"] = f ? OrNone(std::optional(a.total)) : py::object(py::none());
    d["total_value"] = f ? py::object(py::float_(a.totalValue)) : py::object(py::none());
    d["neighbour"] = f ? OrNone(std::optional(a.neighbour)) : py::object(py::none());
    d["neighbour_total"] = f ? OrNone(std::optional(a.neighbourTotal)) : py::object(py::none());
    d["neighbour_total_value"] = f ? py::object(py::float_(a.neighbourTotalValue)) : py::object(py::none());
    d["coverage"] = OrNone(a.coverage);
    d["step_error"] = OrNone(a.stepError);
    d["trials"] = a.trials;
    d["error"] = f ? py::object(py::none()) : py::object(py::str(a.problem ? words::English(*a.problem) : ""));
    d["warnings"] = words::English(design::SolveWarnings(options.model, s.outcome.base, s.request, a));
    d["inputs"] = InputsOf(s.outcome.base, options.model);
    d["converged"] = s.outcome.converged ? py::object(ConvergedOf(*s.outcome.converged)) : py::object(py::none());
    d["bound"] = s.outcome.converged ? py::object(py::float_(bound)) : py::object(py::none());
    // Both branches set the same five keys, so Python finds them whether or not an inlet was
    // given. With an inlet but no answer, the emission is worked out from an absent total.
    if (options.inlet)
        AddEmission(d, batch::EmissionOf(options, f ? std::optional<double>(a.totalValue) : std::nullopt, bound));
    else
        d["outlet"] = py::none(), d["outlet_bound"] = 0.0, d["limit"] = py::none(), d["verdict"] = py::none(),
        d["meets"] = py::none();
    return d;
}

py::dict FitOf(const calc::SizeAnalysis& a, const calc::LogNormalFit& f) {
    py::dict d;
    d["median"] = f.median;
    d["sigma"] = f.sigma;
    d["r2"] = f.r2;
    d["max_deviation"] = f.maxDeviation;
    d["points_used"] = a.used.size();
    py::list leftOut;
    // The line numbers of the points left out. For points given as lists, line N is the N-th
    // point, so they count from 1 and not from 0 as Python's indices do.
    for (const calc::SizePoint& p : a.leftOut) leftOut.append(p.line);
    d["points_left_out"] = a.leftOut.size();
    d["left_out_lines"] = leftOut;
    d["share_unit"] = std::string(calc::ShareUnitName(a.unit));
    d["median_text"] = f.medianText;
    d["sigma_text"] = f.sigmaText;
    // The intervals may be missing as a whole, and within them either limit of sigma may be
    // missing by itself; the median's limits come together.
    const auto& i = f.intervals;
    d["median_low"] = i ? py::object(py::float_(i->medianLow)) : py::object(py::none());
    d["median_high"] = i ? py::object(py::float_(i->medianHigh)) : py::object(py::none());
    d["sigma_low"] = i ? OrNone(i->sigmaLow) : py::object(py::none());
    d["sigma_high"] = i ? OrNone(i->sigmaHigh) : py::object(py::none());
    return d;
}

// The lab's points as the text of a size analysis, a point a line, each
// number its shortest text: the file's rules and messages hold, line N
// being the N-th point.
py::dict FitPoints(const std::vector<double>& diameters, const std::vector<double>& shares) {
    // Checked first, because the loop below runs by the length of diameters and would read past
    // the end of a shorter shares.
    if (diameters.size() != shares.size())
        throw Refused{"diameters and shares differ in length: " + std::to_string(diameters.size()) + " and " +
                      std::to_string(shares.size())};
    std::string text;
    for (std::size_t i = 0; i < diameters.size(); ++i)
        text += calc::ShortestText(diameters[i]) + "," + calc::ShortestText(shares[i]) + "\n";
    auto analysis = calc::ReadSizeAnalysis(text);
    if (!analysis) throw Refused{words::English(analysis.problem())};
    auto fit = calc::FitLogNormal(*analysis);
    if (!fit) throw Refused{words::English(fit.problem())};
    return FitOf(*analysis, *fit);
}

py::dict FitFile(const std::string& path) {
    batch::FitOutcome fitted = batch::FitSizeAnalysisFile(path);
    if (!fitted.dust) throw Refused{fitted.error};
    return FitOf(fitted.dust->analysis, fitted.dust->fit);
}

// A Monte Carlo's samples, a column each, in the order of their numbers:
// what --vary --format csv lists.
struct SampleColumns {
    std::vector<std::string> names;               // the drawn inputs
    std::vector<std::vector<std::string>> drawn;  // a column of texts a name
    std::vector<double> index;                    // from 1
    std::vector<double> total, outlet;            // NaN where there is none
    std::vector<std::string> status;

    // Clears everything before it takes the names, since a converging Monte Carlo may draw its
    // samples more than once and the columns must hold one pass, not several on end.
    void Start(const design::UncertaintySetup& setup) {
        *this = {};
        names = design::DrawnNames(setup);
        drawn.resize(names.size());
    }
    void Add(const design::Sample& s) {
        constexpr double none = std::numeric_limits<double>::quiet_NaN();
        // Samples count from 0 inside and from 1 for the reader. It is a double because ArrayOf
        // makes arrays of doubles, which hold whole numbers exactly up to 2^53.
        index.push_back(static_cast<double>(s.index + 1));
        // The sample's texts lie in the order of DrawnNames, so position k belongs to the name at
        // k.
        for (std::size_t k = 0; k < drawn.size(); ++k) drawn[k].push_back(s.texts[k]);
        // A fault leaves no total; a message page's is told as a completed run's.
        total.push_back(s.trial.total.empty() ? none : s.trial.etaTotal);
        outlet.push_back(s.outlet.value_or(none));
        status.push_back(design::StatusName(s.trial.status));
    }
};

py::object SpreadOf(const std::optional<design::Spread>& s) {
    if (!s) return py::none();
    py::dict d;
    d["mean"] = design::StatisticText(s->mean);
    d["sd"] = design::StatisticText(s->sd);
    d["p5"] = design::StatisticText(s->p5);
    d["p50"] = design::StatisticText(s->p50);
    d["p95"] = design::StatisticText(s->p95);
    return d;
}

// Used for the ends of the sensitivity swings: a trial that ended in another way than Completed
// gives None, even if it holds a partial total.
py::object FullTotalOf(const design::TrialResult& t) {
    return t.status == design::Status::Completed ? py::object(py::float_(t.etaTotal)) : py::object(py::none());
}

// The Monte Carlo of --vary: the summary as esp-batch's JSON has it (its
// statistics as texts of 6 digits, made numbers on the Python side) and the
// samples as columns.
py::dict MonteCarlo(const std::vector<std::string>& args) {
    batch::Options options = Prepared(args);
    if (options.vary.empty()) throw Refused{"monte_carlo needs vary= with at least one input and its distribution"};
    std::optional<design::UncertaintySetup> found = batch::UncertaintySetupOf(options, nullptr);
    if (!found) throw Refused{"the Monte Carlo cannot be set up as given"};
    struct Computed {
        design::UncertaintySetup setup;
        design::SampleTally tally;
        std::optional<design::ConvergedSamples> converged;
        design::UncertaintySummary summary;
        SampleColumns samples;
        std::vector<std::string> warnings;
        bool stopped = false;
    };
    Interruptible control;
    Computed r = control.Wait<Computed>([&] {
        Computed c;
        // found is moved away, which is right only because Wait calls the work once.
        c.setup = std::move(*found);
        calc::Workers pool(calc::SweepThreads(options.jobs));
        const std::stop_token stop = control.source.get_token();
        c.warnings = words::English(design::InputWarnings(c.setup.base, batch::StudyColumns()));
        for (std::string& w : batch::DrawnWarnings(c.setup)) c.warnings.push_back(std::move(w));
        // Makes one pass over the samples, filling the tally and the columns side by side.
        // RunConverged may call it again with another setup, so both start empty each time. Add
        // takes no lock and relies on the samples being handed over one at a time.
        const design::SampleSource source = [&](const design::UncertaintySetup& at, design::SampleTally& tally) {
            tally = {};
            c.samples.Start(at);
            design::RunSamples(
                at,
                [&](design::Sample&& s) {
                    tally.Add(s);
                    c.samples.Add(s);
                },
                {}, stop);
            // True only for a full pass. The range is half open: first 0 and last 1000 need a
            // count of 1000, and a pass cut short at 640 gives false.
            return !stop.stop_requested() && tally.count == at.last - at.first;
        };
        if (options.converge) {
            auto converged = design::RunConverged(c.setup, options.convergeTolerance, pool, {}, stop, source);
            if (!converged) {
                const design::ConvergedMonteCarloProblem& p = converged.problem();
                using Kind = design::ConvergedMonteCarloProblem::Kind;
                if (p.kind == Kind::Stopped || p.kind == Kind::NoSamples) {
                    c.stopped = true;
                    return c;
                }
                if (p.kind == Kind::NotConverged)
                    throw NotConverged{
                        "at " +
                        (p.sample ? "sample " + std::to_string(*p.sample + 1) : std::string("the nominal design")) +
                        ": " + batch::NotConvergedText(p.converge)};
                throw NotConverged{
                    "the samples with the lowest and highest totals need finer settings than the "
                    "samples ran at, and together with them more than 2^19 rows a run (" +
                    batch::SettingsText(p.finest) + ")"};
            }
            // The setup handed back replaces the one made from the options, so that the summary,
            // the tail warning and the inputs told to Python belong to the settings of the
            // converged samples.
            c.setup = std::move(converged->setup);
            c.tally = std::move(converged->tally);
            c.converged = converged->converged;
        } else if (!source(c.setup, c.tally)) {
            c.stopped = true;
            return c;
        }
        // Comes after either path has filled the tally, and still on the worker thread, because it
        // is given the pool.
        c.summary = design::Summarize(c.setup, c.tally, pool);
        // The nominal design warns as a plain run of it would.
        const design::TrialResult& nominal = c.summary.nominal;
        if (c.summary.nominalTotal && nominal.coverage)
            if (auto tail = design::TailWarning(c.setup.model, c.setup.base, {*nominal.coverage, nominal.lastDiameter},
                                                *c.summary.nominalTotal))
                c.warnings.push_back("at the nominal design: " + words::English(*tail));
        return c;
    });
    if (r.stopped) {
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    }

    const design::UncertaintySetup& setup = r.setup;
    const design::UncertaintySummary& summary = r.summary;
    const std::uint64_t count = setup.last - setup.first;
    py::dict d;
    d["samples"] = count;
    d["seed"] = setup.seed;
    d["redraws"] = r.tally.redraws;
    // Unfinished samples are in the count too: of 1000 with 12 unfinished, 988 are completed.
    d["completed"] = count - r.tally.unfinished;
    d["not_completed"] = r.tally.unfinished;
    py::list varied;
    for (const design::VaryInput& v : setup.vary)
        varied.append(py::make_tuple(v.name, design::DistributionText(v.distribution)));
    d["varied"] = varied;
    d["nominal_total"] = OrNone(summary.nominalTotal);
    d["total"] = SpreadOf(summary.total);
    if (r.converged) {
        const design::ConvergedSamples& c = *r.converged;
        py::dict cd;
        cd["max_diameter"] = c.settings.maxDiameter;
        cd["step"] = c.settings.step;
        cd["tolerance"] = c.settings.tolerance;
        cd["bound"] = c.Bound();
        cd["nominal_bound"] = c.nominalBound;
        cd["extremes_bound"] = OrNone(c.extremesBound);
        // Adds 1, so that the number matches the sample column: index 41 inside is told as 42.
        // None where no such sample is known.
        const auto sample = [](const std::optional<std::uint64_t>& i) {
            return i ? py::object(py::int_(*i + 1)) : py::object(py::none());
        };
        cd["lowest_sample"] = sample(c.lowest);
        cd["highest_sample"] = sample(c.highest);
        cd["reruns"] = c.reruns;
        d["converged"] = cd;
    } else {
        d["converged"] = py::none();
    }
    d["nominal_outlet"] = OrNone(batch::EmissionOf(options, summary.nominalTotal).outlet);
    d["outlet"] = setup.inlet ? SpreadOf(summary.outlet) : py::object(py::none());
    d["limit"] = OrNone(setup.limit);
    // The three keys on meeting the limit are None without a limit, so that a count of 0 keeps its
    // meaning: there was a limit and no sample met it.
    d["meets_count"] = setup.limit ? py::object(py::int_(r.tally.meeting)) : py::object(py::none());
    d["meets_probability"] =
        setup.limit ? py::object(py::str(design::StatisticText(summary.probability))) : py::object(py::none());
    d["meets_interval"] = setup.limit ? py::object(py::make_tuple(design::StatisticText(summary.interval.low),
                                                                  design::StatisticText(summary.interval.high)))
                                      : py::object(py::none());
    py::list sensitivity;
    for (const design::Swing& s : summary.swings) {
        // One swing may move several inputs together, so each end is a dict from name to text and
        // not a single value.
        const auto value = [&](const design::SwingEnd& e) {
            py::dict v;
            for (std::size_t k = 0; k < s.names.size(); ++k) v[py::str(s.names[k])] = e.texts[k];
            return v;
        };
        py::dict sw;
        sw["name"] = s.name;
        sw["low_value"] = value(s.low);
        sw["high_value"] = value(s.high);
        sw["total_low"] = FullTotalOf(s.low.trial);
        sw["total_high"] = FullTotalOf(s.high.trial);
        sw["swing"] = design::StatisticText(s.swing);
        sensitivity.append(sw);
    }
    d["sensitivity"] = sensitivity;
    d["warnings"] = r.warnings;
    d["inputs"] = InputsOf(setup.base, setup.model);

    SampleColumns& c = r.samples;
    py::dict samples;
    // The number columns are moved into their arrays, and r.samples is spent after this; the drawn
    // and status texts are copied into Python lists.
    samples["sample"] = ArrayOf(std::move(c.index));
    py::dict drawn;
    for (std::size_t k = 0; k < c.names.size(); ++k) drawn[py::str(c.names[k])] = c.drawn[k];
    samples["drawn"] = drawn;
    samples["total"] = ArrayOf(std::move(c.total));
    samples["outlet"] = ArrayOf(std::move(c.outlet));
    samples["status"] = c.status;
    d["sample_columns"] = samples;
    return d;
}

// A study of the designs in a CSV text, as --study reads its file: the
// header and each design's fields in order, and the messages about lines
// that could not run.
py::dict Study(const std::vector<std::string>& args, const std::string& csv) {
    batch::Options options = Prepared(args);
    struct Computed {
        std::vector<std::vector<std::string>> lines;
        std::vector<std::string> messages;
        design::StudySummary summary;
    };
    Interruptible control;
    Computed r = control.Wait<Computed>([&] {
        Computed c;
        std::istringstream in(csv);
        const design::StudySetup setup = batch::StudySetupOf(options, nullptr, 0);
        // The first callback receives the header and then each design's line, in order; the second
        // gathers the messages. Both fill C++ vectors, because the GIL is not held here.
        c.summary = design::RunStudy(
            in, setup, [&](const std::vector<std::string>& fields) { c.lines.push_back(fields); },
            [&](const std::string& message) { c.messages.push_back(message); });
        return c;
    });
    // A text without a header is refused as a whole, with the study's first message if there is
    // one. Bad lines after a header do not raise; they are counted and told in messages.
    if (r.summary.noHeader) throw Refused{r.messages.empty() ? "the study has no header" : r.messages.front()};
    py::dict d;
    // The header is copied out before the next line erases it from the front. Four lines received
    // thus become one header and three designs.
    d["header"] = r.lines.empty() ? std::vector<std::string>{} : r.lines.front();
    if (!r.lines.empty()) r.lines.erase(r.lines.begin());
    d["lines"] = r.lines;
    d["messages"] = r.messages;
    d["designs"] = r.summary.designs;
    d["bad_lines"] = r.summary.badLines;
    d["unfinished"] = r.summary.unfinished;
    return d;
}
}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The calculation of esp-efficiency: see the package esp_efficiency.";
    // Static because the translator below is a lambda without captures, registered as a plain
    // function, and has to find this type for as long as the module lives.
    static py::exception<NotConverged> notConverged(m, "NotConvergedError", PyExc_RuntimeError);
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            // An exception of a type not caught here leaves the lambda again, and pybind11 hands
            // it to its other translators; that is how error_already_set and the standard
            // exceptions keep their usual form.
            if (p) std::rethrow_exception(p);
        } catch (const Refused& e) {
            PyErr_SetString(PyExc_ValueError, e.message.c_str());
        } catch (const Faulted& e) {
            PyErr_SetString(PyExc_FloatingPointError, e.message.c_str());
        } catch (const NotWritten& e) {
            PyErr_SetString(PyExc_OSError, e.message.c_str());
        } catch (const NotConverged& e) {
            PyErr_SetString(notConverged.ptr(), e.message.c_str());
        }
    });
    m.def("number_text", &calc::ShortestText, "The shortest text that reads back as the same double.");
    m.def("run", &RunCommand, py::arg("args"), py::arg("cells") = false);
    m.def("report", &ReportCommand, py::arg("path"), py::arg("args"), py::arg("cells") = false);
    m.def("solve", &Solve, py::arg("args"));
    m.def("monte_carlo", &MonteCarlo, py::arg("args"));
    m.def("study", &Study, py::arg("args"), py::arg("csv"));
    // Gives the base texts under their option names. A default model is passed in place of the
    // parsed one, so the parsed model's own texts do not enter the dict.
    m.def(
        "base_texts",
        [](const std::vector<std::string>& args) { return InputsOf(batch::BaseTexts(Prepared(args)), calc::Model{}); },
        py::arg("args"));
    m.def("fit_points", &FitPoints, py::arg("diameters"), py::arg("shares"));
    m.def("fit_file", &FitFile, py::arg("path"));
    std::vector<std::string> inputs, options;
    // Both lists are taken from the C++ tables when the module is loaded, so an input or option
    // added there shows up in Python without a second list to keep.
    for (const calc::InputInfo& i : calc::kInputs) inputs.emplace_back(i.option);
    // An option that takes a value is marked by a trailing "=", and one without a value stands as
    // its bare name.
    for (const batch::OptionEntry& o : batch::OptionTable())
        options.push_back(std::string(o.name) + (o.value.empty() ? "" : "="));
    m.attr("INPUT_OPTIONS") = inputs;
    m.attr("OTHER_OPTIONS") = options;
}
