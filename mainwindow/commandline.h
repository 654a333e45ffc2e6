#pragma once
// The window program's own options, answered before Qt starts, so that
// --help and --version need no display.

#include <optional>
#include <string>

namespace mainwindow {

// Prints the help or the version when the arguments ask for one and returns
// the exit status; nullopt to open the window. Every other argument is left
// to Qt, as before (-platform, -style, ...).
std::optional<int> AnswerCommandLine(int argc, char** argv);

std::string UsageText();
// "esp-efficiency 1.5.0" and a line end.
std::string VersionText();

}  // namespace mainwindow
