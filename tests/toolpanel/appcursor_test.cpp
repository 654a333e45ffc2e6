/*
 * Checks that the cursor code is one state for the whole application, read back by AppCursor and
 * shown as Qt's override cursor. The tests finish by setting crDefault, since an override left in
 * place would carry over into the next test.
 */
#include "controls/appcursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

using namespace controls;

TEST(AppCursor, OverridesEveryWidgetWithTheLastCodeSet) {
    SetAppCursor(crSizeAll);
    SetAppCursor(crSizeWE);
    SetAppCursor(crSizeNS);
    EXPECT_EQ(AppCursor(), crSizeNS);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    SetAppCursor(crDefault);
    EXPECT_EQ(AppCursor(), crDefault);
}

TEST(AppCursor, DefaultLeavesNoOverrideBehindHoweverManyCodesCameBefore) {
    // Qt stacks its override cursors, so a stack grown by these five calls, a repeated code among
    // them, would outlast a single restore.
    for (int code : {crSizeAll, crSizeAll, crSizeWE, crSizeNS, crSizeAll}) SetAppCursor(code);
    SetAppCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Setting the default again with no override present must change nothing.
    SetAppCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(AppCursor, CodesMapToTheMatchingShapes) {
    const std::pair<int, Qt::CursorShape> cases[] = {
        {crSizeAll, Qt::SizeAllCursor}, {crSizeWE, Qt::SizeHorCursor}, {crSizeNS, Qt::SizeVerCursor}};
    for (const auto& [code, shape] : cases) {
        SetAppCursor(code);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), shape) << code;
    }
    SetAppCursor(crDefault);
}

}  // namespace
