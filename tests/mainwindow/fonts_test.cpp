// The window's fonts are named, not left to the machine: every text-bearing
// control resolves to DejaVu or Liberation at its pixel height, with Cyrillic.

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/combobox.h"
#include "controls/speedbutton.h"
#include "controls/fonts.h"
#include "tests/mainwindow/windowfixture.h"

namespace {

// Exact, case-sensitive comparison. Callers pass two families because either font package is
// enough.
bool IsOneOf(const QString& family, std::initializer_list<const char*> families) {
    for (const char* f : families)
        if (family == QLatin1String(f)) return true;
    return false;
}

// QFontInfo describes the font that was actually matched, while QFont would just repeat the family
// asked for, even when it is not installed. The weight is compared both ways, so a control that
// turns bold by mistake fails as well. The trace adds the widget's class to a failure, since many
// controls pass through here.
void ExpectSans(const QWidget* w, int pixelHeight, bool bold = false) {
    SCOPED_TRACE(w->metaObject()->className());
    const QFontInfo info(w->font());
    EXPECT_TRUE(IsOneOf(info.family(), {"Liberation Sans", "DejaVu Sans"})) << info.family().toStdString();
    EXPECT_EQ(info.pixelSize(), pixelHeight);
    EXPECT_EQ(info.bold(), bold);
    EXPECT_TRUE(QFontMetrics(w->font()).inFont(QChar(0x0414))) << "no Cyrillic";  // Д
}

// The height is fixed at 13, the one size the window's serif controls are expected to have.
void ExpectSerif(const QWidget* w, bool italic) {
    SCOPED_TRACE(w->metaObject()->className());
    const QFontInfo info(w->font());
    EXPECT_TRUE(IsOneOf(info.family(), {"Liberation Serif", "DejaVu Serif"})) << info.family().toStdString();
    EXPECT_EQ(info.pixelSize(), 13);
    EXPECT_EQ(info.italic(), italic);
}

// Looks at the machine rather than the window: if the fonts are missing, this test names the
// packages to install, where the others would only report a wrong family.
TEST(Fonts, SetUpInstalledASansAndASerifWithCyrillic) {
    const bool sans = QFontDatabase::hasFamily("Liberation Sans") || QFontDatabase::hasFamily("DejaVu Sans");
    const bool serif = QFontDatabase::hasFamily("Liberation Serif") || QFontDatabase::hasFamily("DejaVu Serif");
    EXPECT_TRUE(sans) << "install fonts-liberation or fonts-dejavu-core";
    EXPECT_TRUE(serif) << "install fonts-liberation or fonts-dejavu-core";
    const QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
    EXPECT_TRUE(cyrillic.contains("Liberation Sans") || cyrillic.contains("DejaVu Sans"));
}

// Asks the font functions directly, without a window, so a failure here points to the choice of
// font and not to a control that was given the wrong one.
TEST(Fonts, PickedFontsResolveToTheNamedFamiliesAtTheirHeights) {
    for (int px : {13, 17}) {
        const QFontInfo sans(controls::SansFont(px));
        EXPECT_TRUE(IsOneOf(sans.family(), {"Liberation Sans", "DejaVu Sans"})) << sans.family().toStdString();
        EXPECT_EQ(sans.pixelSize(), px);
    }
    const QFontInfo serif(controls::SerifFont(13));
    EXPECT_TRUE(IsOneOf(serif.family(), {"Liberation Serif", "DejaVu Serif"})) << serif.family().toStdString();
    EXPECT_EQ(serif.pixelSize(), 13);
}

using WindowFonts = WindowTest;

// WindowFonts is an alias, so these tests run on the WindowTest fixture but are reported under a
// suite name of their own.
TEST_F(WindowFonts, InputsCaptionsAndGraphControlsAreSans13) {
    ExpectSans(form.get(), 13);
    ExpectSans(form->Edmed, 13);
    ExpectSans(form->Memo1, 13);
    ExpectSans(form->Memo15, 13);
    ExpectSans(form->Eeta, 13);
    ExpectSans(form->SEtd->Edit(), 13);
    ExpectSans(form->SEYm->Edit(), 13);
    ExpectSans(form->Label1, 13);
    ExpectSans(form->Label8, 13);
    ExpectSans(form->Lx, 13);
    ExpectSans(form->Ly, 13);
    ExpectSans(form->CB1, 13);
    ExpectSans(form->CBX, 13);
    ExpectSans(form->G1, 13);
    ExpectSans(form->MainMenu1, 13);
}

TEST_F(WindowFonts, ButtonsTableAndPagesAreSans17) {
    ExpectSans(form->Button1, 17);
    ExpectSans(form->Button2, 17);
    ExpectSans(form->SG1, 17);
    // The header is a widget of its own, so its font is checked apart from that of the cells.
    ExpectSans(form->SG1->horizontalHeader(), 17);
    ExpectSans(form->LB1, 17);
}

TEST_F(WindowFonts, AxisLettersAreBoldSans17) {
    ExpectSans(form->Label5, 17, true);
    ExpectSans(form->Label6, 17, true);
}

// The flag is the expected slant: StaticText1 and SEDragging are italic, StaticText2 and
// SEResizing upright.
TEST_F(WindowFonts, ToolPanelCaptionsAreSerif13) {
    ExpectSerif(form->DraggingFrame1->StaticText1, true);
    ExpectSerif(form->DraggingFrame1->StaticText2, false);
    ExpectSerif(form->DraggingFrame1->SEDragging, true);
    ExpectSerif(form->DraggingFrame1->SEResizing, false);
}

}  // namespace
