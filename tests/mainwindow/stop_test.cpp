#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "windowfixture.h"

namespace {

// dmax 5 with the step 0.0006: 8,334 rows, several seconds of integrals.
constexpr int kFullRowCount = 8335;

QMouseEvent* Press(QEvent::Type type, QWidget* w, QPoint at) {
    return new QMouseEvent(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                           type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
}

TEST_F(WindowTest, EscStopsALongRunKeepingItsRowsAndThePreviousTotalAndGraph) {
    Calculate();
    const std::string total = Total();
    const QString xmax = form->SEXm->text();
    const QImage graph = form->Image1->Canvas().Bitmap();
    const bool autoX = form->CBX->isChecked();
    Type(form->Edmax, "5");
    Type(form->Edelta, "0.0006");
    const QString median = form->Edmed->text();

    std::vector<std::pair<std::int32_t, double>> seen;
    form->SetRunObserver([&](std::int32_t rows, double d) { seen.emplace_back(rows, d); });

    // What a user does while the run goes, posted in this order: a click on
    // a check box, a click on the menu, a key in a box, the close box, then
    // Esc. The events are made here, on the window's thread.
    const QPoint box = form->CBX->rect().center();
    const QPoint file = form->MainMenu1->actionGeometry(form->File1->menuAction()).center();
    std::vector<std::pair<QObject*, QEvent*>> input = {
        {form->CBX, Press(QEvent::MouseButtonPress, form->CBX, box)},
        {form->CBX, Press(QEvent::MouseButtonRelease, form->CBX, box)},
        {form->MainMenu1, Press(QEvent::MouseButtonPress, form->MainMenu1, file)},
        {form->Edmed, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x")},
        {form->windowHandle(), new QCloseEvent},
        {form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier)},
    };
    std::chrono::steady_clock::time_point escAt;
    std::thread user([&input, &escAt] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (auto [receiver, event] : input) QCoreApplication::postEvent(receiver, event);
        escAt = std::chrono::steady_clock::now();
    });
    Calculate();
    const auto endedAt = std::chrono::steady_clock::now();
    user.join();
    // How long the run went on after Esc: a figure for the record, not a bound.
    RecordProperty("ms_from_esc_to_the_end",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(endedAt - escAt).count()));
    form->SetRunObserver({});
    QCoreApplication::processEvents();

    EXPECT_EQ(form->LastRun().end, calc::RunEnd::Stopped);
    EXPECT_TRUE(errors.empty());
    const int rows = form->SG1->RowCount();
    ASSERT_GT(rows, 1);
    EXPECT_LT(rows, kFullRowCount);
    EXPECT_NE(Cell(0, rows - 1), "");
    EXPECT_EQ(form->G1->Progress(), std::lround(form->Session().State().d / 5 * 100));
    EXPECT_LT(form->G1->Progress(), 100);

    EXPECT_EQ(Total(), total);
    EXPECT_EQ(form->SEXm->text(), xmax);
    EXPECT_TRUE(form->Image1->Canvas().Bitmap() == graph);
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_TRUE(form->Button2->isEnabled());

    // Nothing the user did reached the window.
    EXPECT_EQ(form->CBX->isChecked(), autoX);
    EXPECT_FALSE(form->File1->isVisible());
    EXPECT_EQ(form->Edmed->text(), median);
    EXPECT_TRUE(form->isVisible());

    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_LE(seen[i - 1].first, seen[i].first);
        EXPECT_LE(seen[i - 1].second, seen[i].second);
    }
    EXPECT_LE(seen.back().first, rows - 1);
    EXPECT_LE(seen.back().second, form->Session().State().d);

    // The next run starts afresh and completes.
    Type(form->Edmax, "1");
    Type(form->Edelta, "0.1");
    Calculate();
    EXPECT_EQ(form->LastRun().end, calc::RunEnd::Completed);
    EXPECT_EQ(form->SG1->RowCount(), 12);
    EXPECT_NE(Total(), total);
    EXPECT_EQ(form->SEXm->text(), "1");
}

}  // namespace
