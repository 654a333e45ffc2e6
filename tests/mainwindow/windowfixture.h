#pragma once
// A main window as the user finds it after start-up, with the error box
// replaced by a record of the messages it would have shown.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/autolabel.h"
#include "controls/errorbox.h"
#include "controls/gauge.h"
#include "controls/image.h"
#include "controls/labelmemo.h"
#include "controls/listbox.h"
#include "controls/spinedit.h"
#include "controls/stringgrid.h"
#include "mainwindow/tform1.h"
#include "toolpanel/tdraggingframe.h"

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        controls::SetErrorSink([this](const std::string& text) { errors.push_back(text); });
        form = std::make_unique<TForm1>();
        const QSize stored = form->size();
        form->show();
        form->ActivateOnce();
        // The offscreen screen (800 x 600) is smaller than the window, which
        // fits itself to it; these tests reach controls at their window
        // positions, so they use the window at its stored size.
        form->resize(stored);
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override {
        form.reset();
        controls::SetErrorSink({});
    }

    // Types a text into a box, replacing what it held, as a user would.
    static void Type(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    static void Type(controls::SpinEdit* spin, const char* text) { Type(spin->Edit(), text); }

    // Presses Enter in a box: the window's default button runs the calculation.
    void EnterIn(QWidget* w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
    }
    void Calculate() { form->Calculate1->trigger(); }

    std::string Cell(int col, int row) const { return form->SG1->Cell(col, row); }
    std::vector<std::string> Row(int row) const {
        std::vector<std::string> r;
        for (int c = 0; c < 6; ++c) r.push_back(Cell(c, row));
        return r;
    }
    std::vector<std::string> ShownPage() const {
        std::vector<std::string> lines;
        for (int i = 0; i < form->LB1->Count(); ++i) lines.push_back(form->LB1->Line(i));
        return lines;
    }
    std::string Total() const { return form->Eeta->text().toStdString(); }

    std::unique_ptr<TForm1> form;
    std::vector<std::string> errors;
};
