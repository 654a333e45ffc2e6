/*
 * Checks the window before any calculation: the state its first activation leaves, the stored
 * positions and limits of its controls, its fit to a small screen and its exit. Activation places
 * the window, fills the header and draws an empty graph, and it must take effect once only. Most
 * tests get an activated form from the fixture; the screen test builds its own and has to show and
 * activate it itself.
 */
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <bit>

#include "controls/combobox.h"
#include "windowfixture.h"

namespace {

TEST_F(WindowTest, FirstActivationLeavesTheStartState) {
    EXPECT_EQ(form->windowTitle().toStdString(), "Эффективность электрофильтра v1.5");
    EXPECT_EQ(form->pos(), QPoint(50, 50));
    EXPECT_TRUE(form->SG1->isVisible());
    EXPECT_FALSE(form->LB1->isVisible());
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Диаметр d,мкм", "Пл.вер. f,1/мкм", "Проход R", "Доля dR",
                                                "Ск.др. W, м/с", "Эффект. eta"}));
    // The header and one empty row: the table has its first result row before any run.
    EXPECT_EQ(form->SG1->RowCount(), 2);
    EXPECT_EQ(Row(1), std::vector<std::string>(6, ""));
    EXPECT_EQ(form->Label8->Caption(), "Плотн. вер. f");
    EXPECT_EQ(form->SEXm->Value(), 2);
    EXPECT_EQ(form->SEYm->Value(), 5);
    // The empty frame is drawn before the automatic maxima are applied.
    EXPECT_EQ(form->Lx->Caption(), "       250");
    EXPECT_EQ(form->Ly->Caption(), "0.5000");
    // Comparing the bits pins the exact double without a decimal literal that could round. Both
    // maxima start from the same value.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(form->Session().State().fMax), 0x3E00000000200000u);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(form->Session().State().dRMax), 0x3E00000000200000u);
    EXPECT_EQ(form->Session().State().etaTotal, 0.0);
    EXPECT_EQ(form->Session().State().d, 0.0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, ActivationStepsRunOnlyOnce) {
    // Moved away first, so that a repeated activation would show by pulling the window back to 50,
    // 50.
    form->move(200, 200);
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack. The direct call below tries the second way in.
    QApplication::sendEvent(form.get(), &activate);
    form->ActivateOnce();
    EXPECT_EQ(form->windowTitle().toStdString(), "Эффективность электрофильтра v1.5");
    EXPECT_EQ(form->pos(), QPoint(200, 200));
}

TEST_F(WindowTest, StoredLayoutAndLimits) {
    struct {
        QWidget* w;
        // x, y, width and height, relative to the parent widget and so independent of where the
        // window stands.
        QRect geometry;
    } const cases[] = {
        {form->Edmed, {10, 50, 91, 24}},
        {form->SG1, {210, 10, 871, 271}},
        {form->LB1, {210, 10, 781, 271}},
        {form->G1, {210, 290, 871, 20}},
        {form->Image1, {490, 330, 591, 501}},
        {form->Button1, {350, 600, 91, 41}},
        {form->Button2, {170, 770, 231, 41}},
        {form->SEpint, {10, 610, 91, 26}},
        {form->DraggingFrame1, {111, 10, 80, 100}},
        {form->EditKW, {190, 610, 91, 24}},
        {form->CB1, {10, 730, 141, 24}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.w->geometry(), c.geometry) << c.w->metaObject()->className();
    struct {
        controls::SpinEdit* s;
        // SEYm moves in steps of 5 from a minimum of 5; the other boxes count by 1.
        int value, min, max, inc;
    } const spins[] = {
        {form->SEtd, 2, 0, 15, 1},         {form->SEtf, 5, 1, 20, 1},     {form->SEtR, 5, 1, 20, 1},
        {form->SEpint, 50, 1, 1000000, 1}, {form->SEXm, 2, 1, 100000, 1}, {form->SEYm, 5, 5, 100000, 5},
    };
    for (const auto& s : spins) {
        EXPECT_EQ(s.s->Value(), s.value);
        EXPECT_EQ(s.s->MinValue(), s.min);
        EXPECT_EQ(s.s->MaxValue(), s.max);
        EXPECT_EQ(s.s->Increment(), s.inc);
    }
    EXPECT_TRUE(form->Eeta->isReadOnly());
    EXPECT_EQ(form->File1->actions().size(), 4);
    EXPECT_TRUE(form->N1->isSeparator());
}

TEST(Window, NeverOpensLargerThanTheScreenAndScrollsToEveryControl) {
    TForm1 form;
    form.show();
    form.ActivateOnce();
    QCoreApplication::processEvents();  // the window's layout follows its new size
    const QRect area = form.screen()->availableGeometry();
    // On a taller screen the window could fit unshrunk and the checks below would prove nothing,
    // so the test stops here.
    ASSERT_LT(area.height(), 919) << "the test needs a screen smaller than the window, not " << area.width() << "x"
                                  << area.height();
    EXPECT_EQ(form.pos(), QPoint(50, 50));
    // frameGeometry includes the title bar and borders, which must fit as well.
    EXPECT_TRUE(area.contains(form.frameGeometry()))
        << "window " << form.frameGeometry().width() << "x" << form.frameGeometry().height();
    // The layout stays 1:1: the scroll bars bring the lowest and the rightmost controls into view.
    auto* scroll = qobject_cast<QScrollArea*>(form.centralWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(form.Button2->geometry(), QRect(170, 770, 231, 41));
    // The lowest control comes first and Edmed, near the top left, last, so the area has to scroll
    // back too.
    for (QWidget* w :
         {static_cast<QWidget*>(form.Button2), static_cast<QWidget*>(form.Image1), static_cast<QWidget*>(form.Edmed)}) {
        scroll->ensureWidgetVisible(w, 0, 0);
        // The position is taken after scrolling, in the viewport's own coordinates, where the
        // visible part starts at 0, 0.
        const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        // Image1 is 591 by 501 and may be larger than the viewport, so touching it is enough; only
        // the small Button2 must fit entirely.
        EXPECT_TRUE(scroll->viewport()->rect().intersects(shown)) << w->metaObject()->className();
        if (w == form.Button2) {
            EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << "Button2 at " << shown.x() << "," << shown.y();
        }
    }
}

// The form is read after it has closed, so closing must hide the window and not delete it.
TEST_F(WindowTest, ExitClosesTheWindow) {
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
