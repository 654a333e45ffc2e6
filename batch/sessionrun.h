#pragma once
// A plain run of esp-batch: the options typed into a session as into a
// window just opened, the run, and what the window would then show, as
// plain data. No window and no widgets.

#include <string>
#include <vector>

#include "batch/options.h"
#include "batch/output.h"
#include "graph/draw.h"
#include "session/session.h"

namespace batch {

// Activates the session, types the options' texts into its boxes, sets the
// graph's choices as a user would (the column chosen; an axis's automatic
// box unchecked and its maximum typed), and runs once, the graph's steps
// after. Returns the messages the window's error box would have shown, in
// order. The canvas, if any, gets the graph.
std::vector<std::string> TypeAndRun(session::Session& session, const Options& options, graph::Canvas* canvas,
                                    session::Watcher* watcher = nullptr);

// What the window would show: its table read in place (valid while the
// session's table lives), Eeta, the gauge, the page, the axis maxima and
// captions. error is left for the caller.
Snapshot SnapshotOf(const session::Session& session);

}  // namespace batch
