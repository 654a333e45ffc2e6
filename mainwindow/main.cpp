#include <QApplication>

#include "mainwindow/tform1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("esp-efficiency");
    TForm1 form;
    form.show();
    return QApplication::exec();
}
