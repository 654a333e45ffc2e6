/*
 * Reads the form's widgets into a Snapshot. The table is borrowed as a pointer to the grid's
 * store, while the page's lines and the texts of Eeta and Edmax are copied. The coverage comes
 * from the form's last run, not from a widget.
 */
#include "batch/snapshot.h"

#include <QLineEdit>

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
    s.table = &form.SG1->Model().Store();
    s.total = form.Eeta->text().toStdString();
    s.coverage = form.LastRun().coverage;
    s.dmax = form.Edmax->text().toStdString();
    s.gauge = form.G1->Progress();
    // The window is never shown, so "shown" means shown within the window.
    if (form.LB1->isVisibleTo(&form)) {
        std::vector<std::string> lines;
        for (std::int32_t i = 0; i < form.LB1->Count(); ++i)
            lines.push_back(form.LB1->Line(i));
        // A visible LB1 without lines gives an empty page, which is not the same as no page.
        s.page = std::move(lines);
    }
    s.xmax = form.SEXm->Value();
    s.ymax = form.SEYm->Value();
    s.lx = form.Lx->Caption();
    s.ly = form.Ly->Caption();
    return s;
}

}  // namespace batch
