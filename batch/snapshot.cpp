#include "batch/snapshot.h"

#include <QLineEdit>

#include <string_view>
#include <vector>

#include "controls/autolabel.h"
#include "controls/gauge.h"
#include "controls/listbox.h"
#include "controls/spinedit.h"
#include "controls/stringgrid.h"
#include "mainwindow/tform1.h"

namespace batch {

Snapshot TakeSnapshot(const TForm1& form) {
    Snapshot s;
    const controls::StringGrid& grid = *form.SG1;
    const int cols = grid.ColCount();
    const std::int32_t rowCount = grid.RowCount();

    s.header.reserve(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c)
        s.header.push_back(grid.Cell(c, 0));

    s.rows = CellTable(cols);
    if (rowCount > 1)
        s.rows.Reserve(static_cast<std::size_t>(rowCount - 1), static_cast<std::size_t>(rowCount - 1) * 64);
    std::vector<std::string_view> cells(static_cast<std::size_t>(cols));
    for (std::int32_t r = 1; r < rowCount; ++r) {
        for (int c = 0; c < cols; ++c)
            cells[static_cast<std::size_t>(c)] = grid.CellView(c, r);
        s.rows.AddRow(cells);
    }

    s.total = form.Eeta->text().toStdString();
    s.gauge = form.G1->Progress();
    // The window is never shown, so "shown" means shown within the window.
    if (form.LB1->isVisibleTo(&form)) {
        std::vector<std::string> lines;
        for (std::int32_t i = 0; i < form.LB1->Count(); ++i)
            lines.push_back(form.LB1->Line(i));
        s.page = std::move(lines);
    }
    s.xmax = form.SEXm->Value();
    s.ymax = form.SEYm->Value();
    s.lx = form.Lx->Caption();
    s.ly = form.Ly->Caption();
    return s;
}

}  // namespace batch
