// The window's calculation run: clears the table and shows it, runs the
// calculation on the texts of the boxes, shows its rows, gauge, page and
// total efficiency, and lets the graph rescale and redraw.

#include <QLineEdit>
#include <QPushButton>

#include "calc/fpfault.h"
#include "calc/models.h"
#include "calc/numtext.h"
#include "calc/run.h"
#include "controls/gauge.h"
#include "controls/listbox.h"
#include "controls/spinedit.h"
#include "controls/stringgrid.h"
#include "mainwindow/tform1.h"

namespace {

// The table and the gauge as the sweep sees them.
class WindowSink final : public calc::SweepSink {
public:
    WindowSink(controls::StringGrid& grid, controls::Gauge& gauge) : grid_(grid), gauge_(gauge) {}
    void SetRowCount(std::int32_t rows) override { grid_.SetRowCount(rows); }
    void SetGauge(std::int32_t percent) override { gauge_.SetProgress(percent); }
    void WriteRow(std::int32_t row, const std::array<std::string, calc::kColumns>& cells) override {
        // Written in the order dR, R, W, eta, d, f; no text can fail, so one
        // write of the whole row leaves the same cells.
        const std::string_view views[calc::kColumns] = {cells[0], cells[1], cells[2],
                                                        cells[3], cells[4], cells[5]};
        grid_.SetRow(row, views);
    }

private:
    controls::StringGrid& grid_;
    controls::Gauge& gauge_;
};

std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }
std::string TextOf(const controls::SpinEdit* spin) { return spin->text().toStdString(); }

}  // namespace

double TForm1::fnlr(double x, double med, double sig) { return calc::fnlr(x, med, sig); }
double TForm1::ifnlr(double a, double b) { return calc::ifnlr(*this, a, b); }
double TForm1::Wdr(double x) { return calc::Wdr(*this, x); }

double TForm1::EditValue(const QLineEdit* edit) { return calc::TextToDouble(TextOf(edit)); }

void TForm1::Button1Click(QObject*) {
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    {
        // The buttons come back even when a fault ends the run.
        struct Enable {
            TForm1* w;
            ~Enable() {
                w->Button1->setEnabled(true);
                w->Button2->setEnabled(true);
            }
        } enableAtEnd{this};

        controls::StringGrid::BulkUpdate bulk(*SG1);
        const std::int32_t rows = SG1->RowCount();
        for (std::int32_t row = 1; row < rows; ++row)
            for (std::int32_t col = 0; col < 4; ++col) SG1->SetCell(col, row, "");
        SG1->show();
        LB1->hide();

        calc::InputTexts texts;
        using calc::Input;
        calc::Text(texts, Input::Edmed) = TextOf(Edmed);
        calc::Text(texts, Input::Esigma) = TextOf(Esigma);
        calc::Text(texts, Input::Edmax) = TextOf(Edmax);
        calc::Text(texts, Input::Edelta) = TextOf(Edelta);
        calc::Text(texts, Input::Evjaz) = TextOf(Evjaz);
        calc::Text(texts, Input::EL) = TextOf(EL);
        calc::Text(texts, Input::EH) = TextOf(EH);
        calc::Text(texts, Input::EE) = TextOf(EE);
        calc::Text(texts, Input::EVG) = TextOf(EVG);
        calc::Text(texts, Input::EditKW) = TextOf(EditKW);
        calc::Text(texts, Input::SEtd) = TextOf(SEtd);
        calc::Text(texts, Input::SEtf) = TextOf(SEtf);
        calc::Text(texts, Input::SEtR) = TextOf(SEtR);
        calc::Text(texts, Input::SEpint) = TextOf(SEpint);

        WindowSink sink(*SG1, *G1);
        lastRun_ = calc::Run(texts, *this, sink);
        if (lastRun_.end == calc::RunEnd::Fault) calc::fpu::RaiseKind(lastRun_.fault);
        if (lastRun_.Page()) ShowPage(calc::PageLines(lastRun_.end));
        Eeta->setText(QString::fromStdString(calc::TotalText(etaTotal)));
    }
    CBXClick(this);
    CBYClick(this);
    Button2Click(this);
}
