// The graph's handlers of the main window: the draw, the choice of column
// and the automatic axis maxima, each the session's, shown in the window's
// controls.

#include <QCheckBox>
#include <QLineEdit>

#include "calc/fpfault.h"
#include "controls/autolabel.h"
#include "controls/combobox.h"
#include "controls/errorbox.h"
#include "controls/image.h"
#include "controls/spinedit.h"
#include "controls/stringgrid.h"
#include "mainwindow/tform1.h"

void TForm1::Button2Click(QObject*) { ShowFault(DrawGraph()); }
void TForm1::CB1Select(QObject*) { ShowFault(SelectGraphColumn()); }
void TForm1::CBYClick(QObject*) { ShowFault(AutoYAxis()); }
void TForm1::CBXClick(QObject*) { ShowFault(AutoXAxis()); }

std::optional<calc::FpKind> TForm1::DrawGraph() {
    ToSession();
    const auto fault = session_->Draw(&Image1->Canvas(), Image1->width(), Image1->height());
    ShowGraphChoice();
    return fault;
}

std::optional<calc::FpKind> TForm1::SelectGraphColumn() {
    ToSession();
    const auto fault = session_->SelectColumn(CB1->ItemIndex());
    Label8->SetCaption(session_->Graph().itemCaption);
    ShowGraphChoice();
    return fault;
}

std::optional<calc::FpKind> TForm1::AutoYAxis() {
    ToSession();
    const auto fault = session_->AutoY();
    ShowGraphChoice();
    return fault;
}

std::optional<calc::FpKind> TForm1::AutoXAxis() {
    ToSession();
    const auto fault = session_->AutoX();
    ShowGraphChoice();
    return fault;
}

void TForm1::ShowGraphChoice() {
    const session::GraphChoice& g = session_->Graph();
    // A box keeps its text, and where the cursor stands in it, unless the
    // session gave it another.
    if (SEXm->text().toStdString() != g.xMaxText) SEXm->setText(QString::fromStdString(g.xMaxText));
    if (SEYm->text().toStdString() != g.yMaxText) SEYm->setText(QString::fromStdString(g.yMaxText));
    Lx->SetCaption(g.lx);
    Ly->SetCaption(g.ly);
}

void TForm1::ShowFault(const std::optional<calc::FpKind>& fault) {
    if (fault) controls::ShowFloatError(this, calc::FpFault(*fault).what());
}
