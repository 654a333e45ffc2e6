// The window program answers --help and --version before Qt starts: no
// display, no window.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <string>

#include "version.h"

namespace {

TEST(WindowCommandLine, HelpAndVersionNeedNoDisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go too: an inherited "offscreen" would let Qt start without a display
    // and hide an answer that came too late.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    struct Case {
        QStringList args;
        std::string out;
    };
    const std::string version = "esp-efficiency " + std::string(esp::kVersion) + "\n";
    // When both options are given the first one wins, in either order.
    const Case cases[] = {
        {{"-v"}, version},
        {{"--version"}, version},
        {{"-reverse", "--version"}, version},  // a Qt option beside it is no -v
        {{"--version", "--help"}, version},
        {{"-h"}, "Usage: esp-efficiency [options]\n"},
        {{"--help", "-v"}, "Usage: esp-efficiency [options]\n"},
    };
    for (const Case& c : cases) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ESP_WINDOW_PROGRAM), c.args);
        // False after ten seconds or when the program could not start; the assertion then ends the
        // test before the exit code and output are read.
        ASSERT_TRUE(process.waitForFinished(10000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << c.args.join(' ').toStdString();
        const std::string out = process.readAllStandardOutput().toStdString();
        // Only the beginning is compared, so the help may go on after its usage line.
        EXPECT_TRUE(out.starts_with(c.out)) << out;
        EXPECT_EQ(process.readAllStandardError().toStdString(), "");
    }
}

}  // namespace
