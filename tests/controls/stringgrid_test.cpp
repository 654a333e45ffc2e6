/*
 * Checks the grid at three depths: the CellStore behind it against a plain table of strings, the
 * StringGrid and its Qt model through contents and signal counts, and the whole widget through
 * mouse events. Grid rows count the header as row 0 while model and view rows start below it, so
 * grid row r is model row r - 1. Mouse events go either straight to one of the grid's parts or to
 * a window holding the grid, where Qt picks the widget under the point.
 */
#include "controls/mousehook.h"
#include "controls/stringgrid.h"

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/numtext.h"

namespace {

using controls::MouseHook;
using controls::StringGrid;
using tabletext::CellStore;

constexpr std::int32_t kCols = 6;

TEST(StringGrid, CellsNeverWrittenReadEmptyAndWrittenOnesReadBack) {
    StringGrid grid(kCols, 2);
    EXPECT_EQ(grid.ColCount(), kCols);
    EXPECT_EQ(grid.RowCount(), 2);
    for (std::int32_t c = 0; c < kCols; ++c)
        for (std::int32_t r = 0; r < 2; ++r) EXPECT_EQ(grid.Cell(c, r), "");
    grid.SetCell(2, 1, "   2.00");
    grid.SetCell(5, 0, "Эффект. eta");
    EXPECT_EQ(grid.Cell(2, 1), "   2.00");
    EXPECT_EQ(grid.Cell(5, 0), "Эффект. eta");
    EXPECT_EQ(grid.Cell(3, 1), "");
    // Column 6 and row 2 lie one past the end; reading there gives empty text instead of failing.
    EXPECT_EQ(grid.Cell(6, 1), "");
    EXPECT_EQ(grid.Cell(0, 2), "");
}

TEST(StringGrid, ShrinkingDropsRowsAndGrowingAddsEmptyOnes) {
    StringGrid grid(kCols, 5);
    // Each text names its own place, row 2 and column 4 holding "24", so a cell that ends up
    // elsewhere shows at once.
    for (std::int32_t r = 0; r < 5; ++r)
        for (std::int32_t c = 0; c < kCols; ++c) grid.SetCell(c, r, std::to_string(r * 10 + c));
    grid.SetRowCount(3);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cell(4, 3), "");
    // Growing back must not revive what the shrink dropped: row 3 held "30" to "35" and now reads
    // empty, while row 2 keeps its texts.
    grid.SetRowCount(5);
    for (std::int32_t c = 0; c < kCols; ++c) {
        EXPECT_EQ(grid.Cell(c, 2), std::to_string(20 + c));
        EXPECT_EQ(grid.Cell(c, 3), "");
        EXPECT_EQ(grid.Cell(c, 4), "");
    }
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.verticalHeader()->count(), 4) << "the view follows the rows";
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1) << "the header row stays";
}

TEST(StringGrid, RowZeroIsTheHeaderAndTheViewShowsTheRowsBelow) {
    StringGrid grid(kCols, 3);
    const std::array<std::string_view, kCols> header = {"Диаметр d,мкм", "Пл.вер. f,1/мкм", "Проход R",
                                                        "Доля dR",       "Ск.др. W, м/с",   "Эффект. eta"};
    grid.SetRow(0, header);
    grid.SetCell(0, 1, "   2.00");
    grid.SetCell(5, 2, " 0.05890");
    const QAbstractItemModel& model = *grid.model();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), kCols);
    for (std::int32_t c = 0; c < kCols; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString().toStdString(), header[c]);
    // The model's index takes the row first and SetCell the column first, so the cell set at (5,
    // 2) is read at index(1, 5). The leading blanks have to survive the way through.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "   2.00");
    EXPECT_EQ(model.data(model.index(1, 5)).toString(), " 0.05890");
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(3), 140);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 24);
    EXPECT_FALSE(grid.verticalHeader()->isVisible());
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::SingleSelection);
}

// Cells rewritten longer, shorter, emptied and dropped in an arbitrary but
// fixed order read back as a plain table of strings says they should.
TEST(StringGrid, RewritesAndCompactionKeepEveryCell) {
    CellStore store(kCols);
    std::vector<std::array<std::string, kCols>> expected;
    // A fixed seed makes every run take the same steps, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits, which the language defines.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so eight are dropped before
        // the remainder is taken. The result lies in 0 to bound - 1, and bound must not be 0.
        return (seed >> 8) % bound;
    };
    auto resize = [&](std::int32_t rows) {
        // Store and expected table change size together; the vector drops rows from the end and
        // adds empty ones, which is what the store has to match.
        store.SetRowCount(rows);
        expected.resize(static_cast<std::size_t>(rows));
    };
    resize(300);
    for (int step = 0; step < 60000; ++step) {
        const std::uint32_t what = next(100);
        if (what == 0) {
            // At least one row always stays, since the draw of a row below divides by the row
            // count.
            resize(static_cast<std::int32_t>(1 + next(400)));
            continue;
        }
        const auto row = static_cast<std::int32_t>(next(static_cast<std::uint32_t>(expected.size())));
        const auto col = static_cast<std::int32_t>(next(kCols));
        // Values 1 to 9 empty the cell, 10 to 14 write 100 to 399 characters, and the rest write 0
        // to 11, so short cells dominate but long ones keep moving the storage about.
        const std::uint32_t length = what < 10 ? 0 : what < 15 ? 100 + next(300) : next(12);
        const std::string text(length, static_cast<char>('a' + next(26)));
        store.SetCell(col, row, text);
        expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
    }
    ASSERT_EQ(store.RowCount(), static_cast<std::int32_t>(expected.size()));
    for (std::size_t r = 0; r < expected.size(); ++r)
        for (std::int32_t c = 0; c < kCols; ++c)
            ASSERT_EQ(store.CellView(c, static_cast<std::int32_t>(r)), expected[r][static_cast<std::size_t>(c)])
                << "cell " << c << ", " << r;
}

TEST(StringGrid, BulkUpdateResetsTheViewOnceEvenWhenAnExceptionEndsIt) {
    StringGrid grid(kCols, 2);
    // The spies are attached before the update opens, so a signal leaking out at its start would
    // be counted too.
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
    try {
        StringGrid::BulkUpdate outer(grid);
        for (std::int32_t k = 1; k <= 1000; ++k) {
            grid.SetRowCount(k + 1);
            // This inner update ends on every pass while the outer one is still open. Were its end
            // to reset the view, the count below would be far above 1.
            StringGrid::BulkUpdate inner(grid);
            grid.SetCell(0, k, std::to_string(k));
        }
        throw std::runtime_error("ends the update");
    } catch (const std::runtime_error&) {
    }
    // Unwinding has destroyed the outer update before the handler is entered, so the one reset has
    // already been sent here.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(grid.Model().InBulk());
    // The last pass set 1001 grid rows, header included, which leaves 1000 for the view; grid row
    // 1000 is model row 999.
    EXPECT_EQ(grid.verticalHeader()->count(), 1000);
    EXPECT_EQ(grid.model()->data(grid.model()->index(999, 0)).toString(), "1000");

    grid.SetCell(1, 5, "x");
    EXPECT_EQ(changes.count(), 1) << "single changes are signalled again after the update";
}

// The result table's typical load: six cells of fixed-point text a row,
// written cell by cell as a sweep does (columns 3, 2, 4, 5, 0, 1).
std::size_t BytesPerRowOfASweep(StringGrid& grid, std::int32_t rows) {
    StringGrid::BulkUpdate bulk(grid);
    for (std::int32_t k = 1; k <= rows; ++k) {
        // The first pass cuts the grid to two rows, so a sweep over an already filled grid drops
        // the old rows before it grows again.
        grid.SetRowCount(k + 1);
        const long double d = k * 0.01L;
        for (std::int32_t c : {3, 2, 4, 5, 0, 1})
            grid.SetCell(c, k, calc::FormatReal(d / (c + 1), c == 0 ? 7 : 8, c == 0 ? 2 : 5));
    }
    // The result is worked out before bulk is destroyed, so the storage is measured with the
    // update still open.
    return grid.Model().StorageBytes() / static_cast<std::size_t>(rows);
}

TEST(StringGrid, TenThousandTypicalRowsTakeAtMostOneHundredBytesEach) {
    StringGrid grid(kCols, 2);
    // A row holds one text of 7 characters and five of 8, 47 in all, which leaves 53 bytes a row
    // for everything else the store keeps.
    EXPECT_LE(BytesPerRowOfASweep(grid, 10000), 100u);
    EXPECT_EQ(grid.Cell(0, 10000), " 100.00");

    // A second sweep first empties columns 0 to 3 of the old rows and then
    // starts again from one row.
    {
        // The block closes this update before the next sweep opens its own.
        StringGrid::BulkUpdate bulk(grid);
        for (std::int32_t r = 1; r < grid.RowCount(); ++r)
            for (std::int32_t c = 0; c < 4; ++c) grid.SetCell(c, r, "");
    }
    EXPECT_EQ(grid.Cell(0, 5000), "");
    EXPECT_FALSE(grid.Cell(4, 5000).empty());
    // The limit holds on reuse as well: a store keeping the texts of both sweeps could hold up to
    // 94 characters a row before any bookkeeping.
    EXPECT_LE(BytesPerRowOfASweep(grid, 10000), 100u);
}

TEST(StringGrid, MouseHookSeesTheGridAsOneControlInItsOwnCoordinates) {
    StringGrid grid(kCols, 3);
    grid.resize(400, 200);
    grid.show();
    std::vector<QPoint> presses;
    std::vector<Qt::MouseButton> buttons;
    MouseHook hook;
    hook.Watch(
        &grid,
        [&](QWidget* sender, Qt::MouseButton button, Qt::MouseButtons, int x, int y) {
            EXPECT_EQ(sender, &grid);
            presses.push_back({x, y});
            buttons.push_back(button);
        },
        nullptr, nullptr);
    // The header row, the cells, and the fixed first column over them.
    const auto parts = grid.MouseParts();
    for (QWidget* part : {grid.horizontalHeader()->viewport(), grid.viewport(), parts[2]}) {
        // The same point in each part's own coordinates must arrive as three grid points, which
        // the mapTo checks below work out independently.
        QTest::mousePress(part, Qt::LeftButton, {}, QPoint(10, 25));
        QTest::mouseRelease(part, Qt::LeftButton, {}, QPoint(10, 25));
    }
    QTest::mousePress(grid.viewport(), Qt::BackButton, {}, QPoint(10, 5));  // no handler's button
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, QPoint(10, 5));
    // Three left presses and the right one; neither the releases nor the back button may add to
    // them. The assertion also guards the indexing that follows.
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_EQ(presses[0], grid.horizontalHeader()->viewport()->mapTo(&grid, QPoint(10, 25)));
    EXPECT_EQ(presses[1], grid.viewport()->mapTo(&grid, QPoint(10, 25)));
    EXPECT_EQ(presses[2], parts[2]->mapTo(&grid, QPoint(10, 25)));
    EXPECT_EQ(buttons, (std::vector<Qt::MouseButton>{Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton}));
}

// A grid narrower than its columns, in a window of its own; the mouse goes
// to the window at the grid's points, as the window system sends it.
struct ScrolledGrid {
    QWidget window;
    // Created with window as its parent, so the window deletes it and nothing here may.
    StringGrid* grid;

    ScrolledGrid() {
        window.resize(420, 240);
        grid = new StringGrid(kCols, 8, &window);
        grid->setGeometry(10, 10, 400, 220);
        for (std::int32_t r = 0; r < 8; ++r)
            for (std::int32_t c = 0; c < kCols; ++c) grid->SetCell(c, r, std::to_string(c) + "," + std::to_string(r));
        window.show();
    }
    // With the grid placed at (10, 10), its point (20, 30) becomes (30, 40) in the window.
    QPoint At(QPoint p) const { return grid->mapTo(&window, p); }
    // The grid point at the middle of a row (from 1) in the first column's place.
    QPoint FirstColumnAt(int row) const {
        // Adds up the frame, the header, the row's top and half its height. With rows 24 high and
        // no vertical scrolling, row 3 starts 48 below the header and its middle is at 60.
        // Horizontal scrolling does not enter into it.
        const int header = grid->horizontalHeader()->height();
        return {grid->frameWidth() + 20,
                grid->frameWidth() + header + grid->rowViewportPosition(row - 1) + grid->rowHeight(row - 1) / 2};
    }
    // The window handle exists only once the window has been created, which show() in the
    // constructor sees to.
    void Click(QPoint p) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, At(p)); }
};

TEST(StringGrid, FirstColumnStaysWhileTheOthersScroll) {
    ScrolledGrid g;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
    QScrollBar* bar = g.grid->horizontalScrollBar();
    // Without a scroll range the bar would stay at 0 and the checks below would say nothing about
    // scrolling.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());

    // A click where the first column stood still hits it, on the row clicked.
    g.Click(g.FirstColumnAt(3));
    EXPECT_EQ(g.grid->currentIndex().column(), 0);
    EXPECT_EQ(g.grid->currentIndex().row(), 2);
    // Right of it lies a column scrolled into view.
    const QPoint right = g.FirstColumnAt(3) + QPoint(g.grid->columnWidth(0) + 10, 0);
    g.Click(right);
    // Unscrolled, the place just right of the first column belongs to column 1, so a higher number
    // shows that the other columns really moved.
    EXPECT_GT(g.grid->currentIndex().column(), 1);

    // The cells drawn there are the first column's: the same pixels as unscrolled.
    const QRect firstCell(g.FirstColumnAt(1) - QPoint(18, 8), QSize(100, 16));
    // Row 1 is compared because the clicks went to row 3, which keeps the current cell's highlight
    // out of both images.
    const QImage scrolled = g.grid->grab(firstCell).toImage();
    bar->setValue(0);
    EXPECT_EQ(g.grid->grab(firstCell).toImage(), scrolled);
}

TEST(StringGrid, RowsResizeByDraggingTheirBorderInTheFirstColumn) {
    ScrolledGrid g;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
    QWindow* win = g.window.windowHandle();
    const int h = g.grid->rowHeight(0);
    // The border below row 1 (model row 0), in the first column.
    const QPoint border(g.FirstColumnAt(1).x(), g.FirstColumnAt(1).y() + h / 2 - 1);
    // The border point is the row's last pixel line: for a height of 24, the middle at 12 plus 11
    // gives 23.
    QTest::mousePress(win, Qt::LeftButton, {}, g.At(border));
    QTest::mouseMove(win, g.At(border + QPoint(0, 5)));
    QTest::mouseMove(win, g.At(border + QPoint(0, 12)));
    QTest::mouseRelease(win, Qt::LeftButton, {}, g.At(border + QPoint(0, 12)));
    // The height follows the distance from the press, 12, and not the sum of the two moves, which
    // would give 17.
    EXPECT_EQ(g.grid->rowHeight(0), h + 12);
    // The fixed column is a view with row heights of its own, so it has to be resized along with
    // the grid or its rows would no longer line up.
    EXPECT_EQ(g.grid->FixedColumn()->rowHeight(0), h + 12);
    EXPECT_EQ(g.grid->rowHeight(1), h);

    // Up again, down to a pixel at least.
    const QPoint lower = border + QPoint(0, 12);
    QTest::mousePress(win, Qt::LeftButton, {}, g.At(lower));
    QTest::mouseMove(win, g.At(lower - QPoint(0, 100)));
    QTest::mouseRelease(win, Qt::LeftButton, {}, g.At(lower - QPoint(0, 100)));
    // The drag asks for 100 less than h + 12, which is below zero at the default height of 24, and
    // the row stops at 1.
    EXPECT_EQ(g.grid->rowHeight(0), 1);

    // The header row's border too.
    const int top = g.grid->horizontalHeader()->height();
    const QPoint headerBorder(border.x(), g.grid->frameWidth() + top - 1);
    QTest::mousePress(win, Qt::LeftButton, {}, g.At(headerBorder));
    QTest::mouseMove(win, g.At(headerBorder + QPoint(0, 10)));
    QTest::mouseRelease(win, Qt::LeftButton, {}, g.At(headerBorder + QPoint(0, 10)));
    EXPECT_EQ(g.grid->horizontalHeader()->height(), top + 10);
    EXPECT_EQ(g.grid->FixedColumn()->horizontalHeader()->height(), top + 10);
    // Model row 0 is still one pixel high from the drag before, so the next row starts at 1.
    EXPECT_EQ(g.grid->rowViewportPosition(1), 1) << "the rows keep their heights below it";

    // A border outside the first column is no grip.
    const QPoint other(border.x() + g.grid->columnWidth(0) + 20, g.FirstColumnAt(2).y() + h / 2 - 1);
    QTest::mousePress(win, Qt::LeftButton, {}, g.At(other));
    QTest::mouseMove(win, g.At(other + QPoint(0, 10)));
    QTest::mouseRelease(win, Qt::LeftButton, {}, g.At(other + QPoint(0, 10)));
    EXPECT_EQ(g.grid->rowHeight(1), h);
}

}  // namespace
