// The window's calculation run: clears the table and shows it, runs the
// calculation on the texts of the boxes, shows its rows, gauge, page and
// total efficiency, and lets the graph rescale and redraw. Esc stops a long
// run where it stands.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <optional>

#include "calc/fpfault.h"
#include "calc/numtext.h"
#include "calc/run.h"
#include "controls/gauge.h"
#include "controls/listbox.h"
#include "controls/spinedit.h"
#include "controls/stringgrid.h"
#include "mainwindow/tform1.h"

namespace {

// While a run goes the window only repaints: every user input anywhere in
// the application is dropped, not queued for after the run, and the timers
// of the window's controls (the tool panel's repeats and throttles) wait,
// since they would run handlers. Esc asks the run to stop. Qt's timers fire
// again after a dropped tick, so the waiting ones go on once the run ends.
class RunInputGuard final : public QObject {
public:
    explicit RunInputGuard(QWidget& window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~RunInputGuard() override { QCoreApplication::instance()->removeEventFilter(this); }
    RunInputGuard(const RunInputGuard&) = delete;
    RunInputGuard& operator=(const RunInputGuard&) = delete;

    bool EscPressed() const { return escPressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) escPressed_ = true;
            [[fallthrough]];
        case QEvent::ShortcutOverride:  // accepted: no shortcut or menu accelerator runs
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TabletEnterProximity:
        case QEvent::TabletLeaveProximity:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
        case QEvent::GestureOverride:
            e->accept();
            return true;
        case QEvent::Close:
            // Refused, so that no platform takes the window as closing.
            e->ignore();
            return true;
        case QEvent::Timer:
            for (QObject* o = watched; o; o = o->parent())
                if (o == &window_) return true;
            return false;
        default:
            return false;
        }
    }

private:
    QWidget& window_;
    bool escPressed_ = false;
};

// The table and the gauge as the sweep sees them; between steps it lets the
// window repaint and hear Esc, and tells the observer how far the run got.
class WindowSink final : public calc::SweepSink {
public:
    using Clock = std::chrono::steady_clock;

    WindowSink(controls::StringGrid& grid, controls::Gauge& gauge, RunInputGuard* guard,
               const TForm1::RunObserver& observer)
        : grid_(grid), gauge_(gauge), guard_(guard), observer_(observer) {}
    void SetRowCount(std::int32_t rows) override { grid_.SetRowCount(rows); }
    void SetGauge(std::int32_t percent) override { gauge_.SetProgress(percent); }
    void WriteRow(std::int32_t row, const std::array<std::string, calc::kColumns>& cells) override {
        // Written in the order dR, R, W, eta, d, f; no text can fail, so one
        // write of the whole row leaves the same cells.
        const std::string_view views[calc::kColumns] = {cells[0], cells[1], cells[2],
                                                        cells[3], cells[4], cells[5]};
        grid_.SetRow(row, views);
    }
    void StepDone(std::int32_t row, const calc::CalcState& s) override {
        rows_ = row;
        d_ = s.d;
    }
    bool StopRequested() override {
        // Asked after every step; the clock keeps the events' share of a
        // fast run negligible.
        const Clock::time_point now = Clock::now();
        if (now - lastEvents_ < std::chrono::milliseconds(50)) return false;
        lastEvents_ = now;
        if (observer_ && now - lastReport_ >= std::chrono::milliseconds(100)) {
            lastReport_ = now;
            observer_(rows_, d_);
        }
        if (!guard_) return false;
        QCoreApplication::processEvents();
        return guard_->EscPressed();
    }

private:
    controls::StringGrid& grid_;
    controls::Gauge& gauge_;
    RunInputGuard* guard_;
    const TForm1::RunObserver& observer_;
    std::int32_t rows_ = 0;
    double d_ = 0;
    Clock::time_point lastEvents_ = Clock::now();
    Clock::time_point lastReport_ = Clock::now();
};

std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }
std::string TextOf(const controls::SpinEdit* spin) { return spin->text().toStdString(); }

}  // namespace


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

        {
            // A window nobody sees (the batch program's) hears no Esc, and
            // its run handles no events.
            std::optional<RunInputGuard> guard;
            if (isVisible()) guard.emplace(*this);
            WindowSink sink(*SG1, *G1, guard ? &*guard : nullptr, runObserver_);
            lastRun_ = calc::Run(texts, *this, sink);
        }
        if (lastRun_.end == calc::RunEnd::Fault) calc::fpu::RaiseKind(lastRun_.fault);
        // A stopped run keeps the previous total and graph.
        if (lastRun_.end == calc::RunEnd::Stopped) return;
        if (lastRun_.Page()) ShowPage(calc::PageLines(lastRun_.end));
        Eeta->setText(QString::fromStdString(calc::TotalText(etaTotal)));
    }
    CBXClick(this);
    CBYClick(this);
    Button2Click(this);
}
