// The calculation run: reads every input from the window, checks the standard
// deviation, sweeps the diameter into the result table, writes the total
// efficiency and lets the graph rescale and redraw.

#include <QLineEdit>
#include <QPushButton>

#include "calc/fpfault.h"
#include "calc/models.h"
#include "calc/numtext.h"
#include "calc/sweep.h"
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

const std::vector<std::string> kSigmaPage = {
    "", "     Среднеквадратическое", "     отклонение (sigma)", "     должно быть", "     больше единицы!",
};
const std::vector<std::string> kTooManyStepsPage = {
    "", "     Слишком много шагов:", "     dmax / delta", "     больше 1000000!",
};
const std::vector<std::string> kStalledPage = {
    "", "     Шаг delta", "     не увеличивает", "     диаметр d!",
};

}  // namespace

double TForm1::fnlr(double x, double med, double sig) { return calc::fnlr(x, med, sig); }
double TForm1::ifnlr(double a, double b) { return calc::ifnlr(*this, a, b); }
double TForm1::Wdr(double x) { return calc::Wdr(*this, x); }

double TForm1::EditValue(const QLineEdit* edit) { return calc::TextToDouble(edit->text().toStdString()); }

void TForm1::Button1Click(QObject*) {
    ResetMaxima();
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

        calc::fpu::Clear();  // the widgets' own arithmetic is not the run's
        td = SEtd->Value();
        tf = SEtf->Value();
        tR = SEtR->Value();
        const std::int32_t tolerance = SEpint->Value();
        eps = static_cast<double>(static_cast<long double>(tolerance < 1 ? 1 : tolerance) / 1000000.0L);
        R = 0;

        dmed = EditValue(Edmed);
        dmax = EditValue(Edmax);
        delta = EditValue(Edelta);
        sigma = EditValue(Esigma);
        vjaz = EditValue(Evjaz);
        L = EditValue(EL);
        H = EditValue(EH);
        E = EditValue(EE);
        VG = EditValue(EVG);
        KW = EditValue(EditKW);

        if (sigma <= 1) {
            ShowPage(kSigmaPage);
        } else {
            WindowSink sink(*SG1, *G1);
            switch (calc::Sweep(*this, sink)) {
            case calc::SweepEnd::Completed: break;
            case calc::SweepEnd::TooManySteps: ShowPage(kTooManyStepsPage); break;
            case calc::SweepEnd::Stalled: ShowPage(kStalledPage); break;
            }
        }
        Eeta->setText(QString::fromStdString(calc::FormatReal(etaTotal, 10, 5)));
    }
    CBXClick(this);
    CBYClick(this);
    Button2Click(this);
}
