#pragma once
// The whole batch program: arguments, the run on a session without a
// window, output and exit status.

#include <string>
#include <vector>

#include "batch/options.h"
#include "batch/output.h"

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

// The status of a run that left this snapshot.
ExitStatus RunStatus(const Snapshot& s);

int RunProgram(int argc, char** argv);

}  // namespace batch
