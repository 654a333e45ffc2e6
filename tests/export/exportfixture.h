#pragma once
// The window after start-up with the file dialog answered by the test: each
// save goes to the path the test names, in the kind it names.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <optional>
#include <string>

#include "export/savedialog.h"
#include "tests/mainwindow/windowfixture.h"

class ExportTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(folder.isValid());
        exports::SetSaveDialog([this](const exports::SaveRequest& request) -> std::optional<exports::SaveChoice> {
            asked = request;
            return answer;
        });
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        exports::SetSaveDialog({});
        WindowTest::TearDown();
    }

    // Eleven rows: the diameter runs 0.10 .. 1.10.
    void RunElevenRows() {
        Type(form->Edmax, "1");
        Type(form->Edelta, "0.1");
        Calculate();
        ASSERT_TRUE(errors.empty());
        ASSERT_EQ(form->SG1->RowCount(), 12);
    }

    // The dialog's answer: a file in the test's folder.
    void AnswerWith(const QString& name, int kind = 0) { answer = exports::SaveChoice{Path(name), kind}; }
    QString Path(const QString& name) const { return folder.filePath(name); }

    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void Put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The folder's files, to see that no temporary file is left behind.
    QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QWindow* Win() const { return form->windowHandle(); }
    QPoint At(QWidget* w, QPoint p) const { return w->mapTo(form.get(), p); }
    void RightPress(QWidget* w, QPoint p) {
        QTest::mousePress(Win(), Qt::RightButton, {}, At(w, p));
        QTest::mouseRelease(Win(), Qt::RightButton, {}, At(w, p));
    }
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

    QTemporaryDir folder;
    std::optional<exports::SaveChoice> answer;
    std::optional<exports::SaveRequest> asked;
};
