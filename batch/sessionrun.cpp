/*
 * Drives a session through one run and reads back what it then holds. TypeAndRun activates the
 * session, fills in texts and graph choices, calculates and lets the graph steps follow,
 * collecting fault messages on the way. SnapshotOf can be called afterwards on the same session,
 * from which it copies most values but borrows the table.
 */
#include "batch/sessionrun.h"

#include "batch/trialtexts.h"
#include "design/trial.h"
#include "words/problems.h"

namespace batch {

std::vector<std::string> TypeAndRun(session::Session& session, const Options& options, graph::Canvas* canvas,
                                    session::Watcher* watcher) {
    std::vector<std::string> shown;
    // Keeps a fault's message and lets the caller go on: a fault in Activate or SelectColumn does
    // not stop the run.
    const auto report = [&shown](const std::optional<calc::FpKind>& fault) {
        if (fault) shown.push_back(words::FaultText(*fault));
        return fault.has_value();
    };
    report(session.Activate(canvas));
    session.Texts() = BaseTexts(options);
    session::GraphChoice& g = session.Graph();
    if (options.graph) report(session.SelectColumn(*options.graph));
    // An unchecked automatic box changes nothing when clicked; the maximum
    // is typed into its box, which keeps the focus: no clamping.
    if (options.xmax) {
        g.autoX = false;
        g.xMaxText = *options.xmax;
    }
    if (options.ymax) {
        g.autoY = false;
        g.yMaxText = *options.ymax;
    }
    const calc::RunOutcome& run = session.Calculate(watcher);
    // A faulted run returns here, before AfterRun, so its message is the last one in shown.
    if (run.end == calc::RunEnd::Fault) {
        report(run.fault);
        return shown;
    }
    report(session.AfterRun(canvas));
    return shown;
}

Snapshot SnapshotOf(const session::Session& session) {
    Snapshot s;
    s.table = &session.Table();
    s.total = session.TotalText();
    s.coverage = session.LastRun().coverage;
    s.dmax = calc::Text(session.Texts(), calc::Input::Edmax);
    s.gauge = session.Gauge();
    s.page = session.MessagePage();
    s.xmax = session::Session::XMaxValue(session.Graph());
    s.ymax = session::Session::YMaxValue(session.Graph());
    s.lx = session.Graph().lx;
    s.ly = session.Graph().ly;
    return s;
}

}  // namespace batch
