/*
 * Answers help and version requests before any Qt application exists; otherwise shows the window
 * and runs the event loop.
 */
#include <QApplication>

#include "mainwindow/commandline.h"
#include "mainwindow/tform1.h"

int main(int argc, char** argv) {
    if (const auto status = mainwindow::AnswerCommandLine(argc, argv)) return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName("esp-efficiency");
    TForm1 form;
    form.show();
    return QApplication::exec();
}
