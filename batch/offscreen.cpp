/*
 * Filters Qt's messages and chooses the platform first, then builds the application, so both are
 * in force while it starts up.
 */
#include "batch/offscreen.h"

#include <cstdio>

namespace batch {

std::unique_ptr<QGuiApplication> OffscreenApplication() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication keeps referring to argc and argv for as long as it lives,
    // beyond this call.
    static int argc = 1;
    static char name[] = "esp-batch";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace batch
