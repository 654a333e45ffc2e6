/*
 * Checks that the application-wide cursor has at most one override, however often its shape is
 * set. Qt keeps override cursors on a stack shared by the whole program, so each test ends with
 * RestoreAppCursor; a shape left behind would show up in the next test.
 */
#include "controls/appcursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

using namespace controls;

TEST(AppCursor, OverridesEveryWidgetWithTheLastShapeSet) {
    SetAppCursor(Qt::SizeAllCursor);
    SetAppCursor(Qt::SizeHorCursor);
    SetAppCursor(Qt::SizeVerCursor);
    EXPECT_EQ(AppCursor(), Qt::SizeVerCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    RestoreAppCursor();
    EXPECT_EQ(AppCursor(), std::nullopt);
}

TEST(AppCursor, RestoreLeavesNoOverrideBehindHoweverManyShapesCameBefore) {
    // Five sets include a repeated shape. If each pushed an entry, one restore would leave four on
    // Qt's stack.
    for (Qt::CursorShape code :
         {Qt::SizeAllCursor, Qt::SizeAllCursor, Qt::SizeHorCursor, Qt::SizeVerCursor, Qt::SizeAllCursor})
        SetAppCursor(code);
    RestoreAppCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Restoring with nothing set must change nothing.
    RestoreAppCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(AppCursor, EachShapeSetIsTheOverride) {
    for (Qt::CursorShape shape : {Qt::SizeAllCursor, Qt::SizeHorCursor, Qt::SizeVerCursor}) {
        SetAppCursor(shape);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), shape);
    }
    RestoreAppCursor();
}

}  // namespace
