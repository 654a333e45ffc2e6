#pragma once
// The whole batch program: arguments, the offscreen window and its run,
// output and exit status.

#include <string>
#include <vector>

#include "batch/options.h"
#include "batch/output.h"

class TForm1;

namespace batch {

enum ExitStatus : int {
    kCompleted = 0,
    kMessagePage = 1,
    kUsageError = 2,
    kFault = 3,
    kWriteFailed = 4,
    kNoAnswer = 5,
    kStudyIncomplete = 6,
    kNotConverged = 7,
};

// Types the options' texts into the window's boxes and sets the graph
// choices, as a user would, then runs Button1Click once. The window must have
// had its first activation.
void TypeAndRun(TForm1& form, const Options& options);

// The status of a run that left this snapshot.
ExitStatus RunStatus(const Snapshot& s);

int RunProgram(int argc, char** argv);

}  // namespace batch
