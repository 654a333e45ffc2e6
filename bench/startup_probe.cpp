// Starts the window program's window and quits at its first activation:
// the start-up that a user waits for.
#include <QApplication>
#include <QTimer>

#include "mainwindow/tform1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (form.Activated()) QApplication::quit();
    });
    poll.start(0);
    return QApplication::exec();
}
