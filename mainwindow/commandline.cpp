#include "mainwindow/commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

#include "version.h"

namespace mainwindow {

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    QStringList list;
    for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // Qt's own options are single-dash words ("-reverse"): read as words they
    // cannot pass for -v or -h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // The rest belongs to Qt: what the parser does not know is no error here.
    parser.parse(list);

    // The first of the two answers.
    const QStringList given = parser.optionNames();
    if (given.isEmpty()) return std::nullopt;
    const std::string text = help.names().contains(given.first()) ? UsageText() : VersionText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

std::string UsageText() {
    return "Usage: esp-efficiency [options]\n"
           "Opens the window of the calculator of an electrostatic precipitator's collection\n"
           "efficiency for a log-normal particle size distribution: the inputs are typed into\n"
           "its boxes; Enter or the button \"Считать!\" runs the sweep, fills the table of\n"
           "fractional efficiencies, sums the total efficiency and draws the graph.\n"
           "\n"
           "Options:\n"
           "  -h, --help                this text\n"
           "  -v, --version             the program's name and version\n"
           "\n"
           "Other arguments go to Qt (-platform, -style, ...). esp-batch runs the same\n"
           "calculation without a window.\n"
           "\n"
           "Exit status:\n"
           "  0  the window was closed, or the help or the version was printed\n";
}

std::string VersionText() { return "esp-efficiency " + std::string(esp::kVersion) + "\n"; }

}  // namespace mainwindow
