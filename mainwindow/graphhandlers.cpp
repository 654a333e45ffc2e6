// The graph's handlers of the main window: the draw, the choice of column
// and the automatic axis maxima.

#include <QCheckBox>
#include <QLineEdit>

#include <cstdint>
#include <limits>

#include "calc/fpfault.h"
#include "calc/numtext.h"
#include "controls/autolabel.h"
#include "controls/combobox.h"
#include "controls/image.h"
#include "controls/spinedit.h"
#include "controls/stringgrid.h"
#include "graph/pixelmap.h"
#include "mainwindow/tform1.h"

namespace {

// The graph reads the table's text back, so it plots what the table shows.
double CellValue(const controls::StringGrid& grid, std::int32_t col, std::int32_t row) {
    return calc::TextToDouble(grid.CellView(col, row));
}

}  // namespace

void TForm1::Button2Click(QObject*) {
    controls::BitmapCanvas& canvas = Image1->Canvas();
    canvas.SetPenColor(Qt::black);
    canvas.ClearToWhite();

    const std::int32_t width = Image1->width();
    const std::int32_t height = Image1->height();
    canvas.MoveTo(0, height - 1);
    canvas.LineTo(width - 1, height - 1);
    canvas.LineTo(width - 1, 0);
    canvas.LineTo(0, 0);
    canvas.LineTo(0, height - 1);

    plotCol = CB1->ItemIndex() + 1;
    plotRow = 0;
    PlotTrace.Start(width, height, plotCol);

    // Read without the limits: a 0 typed into the box reaches the divisions.
    const double xMax = SEXm->Value();
    const double yMax = static_cast<double>(static_cast<long double>(SEYm->Value()) / 1000.0L);
    Lx->SetCaption(calc::FormatReal(xMax, 10, 0));
    Ly->SetCaption(calc::FormatReal(yMax, 5, 4));

    // Qt's own arithmetic behind the captions may leave a flag standing; only
    // the steps of the walk are to be judged.
    calc::fpu::Clear();
    do {
        ++plotRow;
        const double x = CellValue(*SG1, 0, plotRow);
        const std::int32_t px = graph::PixelX(width, x, xMax);
        const double y = CellValue(*SG1, plotCol, plotRow);
        const std::int32_t py = graph::PixelY(height, y, yMax);
        canvas.LineTo(px, py);
        PlotTrace.LineTo(px, py);
    } while (plotRow + 1 < SG1->RowCount());
}

void TForm1::CB1Select(QObject* Sender) {
    Label8->SetCaption(CB1->Item(CB1->ItemIndex()));
    CBYClick(Sender);
    CBXClick(Sender);
}

void TForm1::CBYClick(QObject*) {
    if (!CBY->isChecked()) return;
    calc::fpu::Clear();
    long double top;
    switch (CB1->ItemIndex()) {
    case 0: top = 2000.0L * static_cast<long double>(fMax); break;
    case 2: top = 2000.0L * static_cast<long double>(dRMax); break;
    case 1:
    case 3:
    case 4: top = 1500.0L; break;
    default: return;
    }
    calc::fpu::Check(top);
    SEYm->SetValue(graph::RoundClamp32(top));
}

void TForm1::CBXClick(QObject*) {
    if (!CBX->isChecked()) return;
    calc::fpu::Clear();
    // A text beyond the 64-bit range still faults in the rounding, as a
    // typed input does; only the 32-bit field is spared the wrap-around.
    const std::int64_t rounded = calc::RoundToInt64(EditValue(Edmax));
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    SEXm->SetValue(static_cast<std::int32_t>(rounded < kLowest ? kLowest : rounded > kHighest ? kHighest : rounded));
}
