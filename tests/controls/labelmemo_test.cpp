/*
 * Checks a text box made to look like a caption: no frame, the window's colour behind the text,
 * yet still editable. Enter belongs to the memo and must not reach the window.
 */
#include "controls/labelmemo.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using controls::LabelMemo;

class KeyCounter : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

TEST(LabelMemo, ShowsItsLinesFramelessOnTheWindowColour) {
    LabelMemo memo({" Медианный", " диаметр", " dmed, мкм"});
    EXPECT_EQ(memo.Lines(), QStringList({" Медианный", " диаметр", " dmed, мкм"}));
    EXPECT_EQ(memo.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(memo.palette().color(QPalette::Base), memo.palette().color(QPalette::Window));
    EXPECT_EQ(memo.wordWrapMode(), QTextOption::WordWrap);
    EXPECT_FALSE(memo.isReadOnly());
}

TEST(LabelMemo, EnterInsertsALineInsteadOfReachingTheWindow) {
    KeyCounter window;
    auto* memo = new LabelMemo({"one", "two"}, &window);
    window.show();
    // Return splits the text at the cursor, so the new line comes last only from the end.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "three");
    EXPECT_EQ(memo->Lines(), QStringList({"one", "two", "three"}));
    // An ignored key would travel on to the parent and be counted there.
    EXPECT_EQ(window.keys, 0);
}

}  // namespace
