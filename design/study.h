#pragma once
// A study: many designs from a CSV table, one a line, each run (or solved)
// as a trial. The designs run on several threads, each design's sweep on
// its own thread alone, and the lines come out in input order, the same
// whatever the number of threads; only a bounded number of designs is held
// at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/physics.h"
#include "calc/run.h"
#include "design/problems.h"
#include "design/solve.h"
#include "design/warning.h"

namespace design {

// A column the study's header may name: an input option and its box.
struct Column {
    std::string_view name;
    calc::Input box;
};

// Every input option as a column, from the table of the inputs.
const std::vector<Column>& InputColumns();

// The renderer's words for what a study's line tells (words/ gives them in
// English); without them the fields are left empty.
struct StudyWords {
    std::function<std::string(std::span<const Warning>)> warnings;  // the warnings field
    std::function<std::string(const SolveProblem&)> noAnswer;       // a solve's error field
    std::function<std::string(const ConvergeProblem&)> notConverged;
    std::function<std::string(const TrialResult&)> trialEnd;  // a run's error field; "" when it completed
    // A line that does not run, or a header that cannot be read (line 0 for
    // an empty study): the message and the line's error field.
    std::function<std::string(std::uint64_t line, const StudyProblem&)> problem;
};

struct StudySetup {
    calc::InputTexts base;            // the texts of the boxes a design leaves out
    std::span<const Column> columns;  // the names the header may use
    std::optional<SolveRequest> solve;
    int jobs = 0;  // threads; 0: one per core
    // The tolerance of converged settings: each design's dmax, step and
    // integral tolerance are chosen, and told in the converged_ columns.
    std::optional<double> converge;
    // The inlet loading (g/m³) and the emission limit (mg/m³) of the lines
    // that give none in the columns inlet and limit, as given.
    std::optional<std::string> inlet, limit;
    // The words of what a line tells, for its fields and messages.
    StudyWords say = {};
    // The lines run, counted from 0 after the header: a shard's part.
    std::uint64_t firstLine = 0, endLine = UINT64_MAX;
    // A line's texts run as the window reads them; else a text it would read
    // otherwise than written, or a value without meaning, makes the line
    // invalid (design/inputcheck.h).
    bool asTyped = false;
    // The median and sigma come from a fitted size analysis: the columns
    // median and sigma are refused, as the options are.
    bool fittedDust = false;
    // The output is csv-decimal-comma: a comma-separated line's text with a
    // decimal comma, which would read back with a point, makes it invalid.
    bool decimalCommaOutput = false;
    // The columns of the model beyond the window's (calc/physics.h) a line
    // may give (kModelColumns, or none): their texts, read into a copy of
    // the command line's model, make the line's own.
    std::span<const std::string_view> physicsColumns = {};
    calc::Model model = {};  // the command line's
    // The caller's own check of the header's input columns: the message, or
    // nullopt when they can run.
    std::function<std::optional<std::string>(std::span<const std::string> names)> checkHeader = {};
    // The column field_totals: the total after each field, separated by blanks.
    bool fieldTotals = false;
};

// The lines after the header of a study's text, for splitting it into shards.
std::uint64_t CountStudyLines(std::istream& in);

struct StudySummary {
    std::uint64_t designs = 0;     // lines run
    std::uint64_t badLines = 0;    // lines not run (and a bad header or an empty file)
    std::uint64_t unfinished = 0;  // designs that ended on a page or a fault, or found no answer
    bool noHeader = false;         // the study is empty or its header cannot be read: nothing ran
    bool Ok() const { return badLines == 0 && unfinished == 0; }
};

// The output's fields, one call per line: the header first, then one line
// per design in input order.
using LineSink = std::function<void(const std::vector<std::string>& fields)>;
// A message about the input, naming its line.
using MessageSink = std::function<void(const std::string& message)>;
// The number of designs done so far.
using StudyProgress = std::function<void(std::uint64_t done)>;

StudySummary RunStudy(std::istream& in, const StudySetup& setup, const LineSink& line, const MessageSink& message,
                      const StudyProgress& progress = {});

// The fields of one design's output after its own: total, coverage, rows,
// status, error, warnings; or, solving, value, total, neighbour, neighbour_total,
// coverage, status, error, warnings (joined by JoinWarnings).
// An inlet loading adds outlet and meets.
// Converging adds converged_max_diameter, converged_step, converged_tolerance,
// converged_tail, converged_step_change, converged_runs and converged_bound.
std::vector<std::string> ResultHeader(bool solving, bool converging = false, bool emission = false,
                                      bool fieldTotals = false);

}  // namespace design
