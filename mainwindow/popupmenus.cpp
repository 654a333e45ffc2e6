// The context menus of the table and the graph, and Ctrl+C on the table:
// handlers of the main window. They hang only on what the window leaves
// free (the right button, the Menu key, Ctrl+C): a right press still reaches
// the tool panel first, which grabs nothing for it.

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include <functional>
#include <utility>

#include "controls/errorbox.h"
#include "controls/image.h"
#include "controls/gridmodel.h"
#include "controls/stringgrid.h"
#include "export/graphfile.h"
#include "export/savedialog.h"
#include "export/savefile.h"
#include "export/tablefile.h"
#include "mainwindow/tform1.h"

namespace {

// Opens a context menu where Qt asks for one (a right press, the Menu key),
// and takes Ctrl+C where a copy is wanted.
class PopupTrigger : public QObject {
public:
    PopupTrigger(QObject* parent, std::function<void(QPoint)> popup, std::function<void()> copy = {})
        : QObject(parent), popup_(std::move(popup)), copy_(std::move(copy)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ContextMenu: popup_(static_cast<QContextMenuEvent*>(event)->globalPos()); return true;
        case QEvent::ShortcutOverride:
            // Ctrl+C comes to the table as a key press even if some shortcut wants it.
            if (copy_ && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            // Taken also when there is nothing to copy: the view would copy its current cell.
            if (copy_ && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
                copy_();
                return true;
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QPoint)> popup_;
    std::function<void()> copy_;
};

QString Utf8(const char* text) { return QString::fromUtf8(text); }

void ShowSaveFailure(TForm1& form, const QString& path, const QString& reason) {
    controls::ShowError(&form, exports::SaveFailure(path, reason));
}

void SaveGraph(TForm1& form, const QByteArray& format, const char* title, const char* filter) {
    const auto choice = exports::AskSavePath(
        &form, {Utf8(title), {Utf8(filter)}, QString::fromLatin1(format), QStringLiteral("esp-graph.") + format});
    if (!choice) return;
    const exports::Saved saved =
        exports::SavePlot(exports::PictureOf(form.Session(), form.Image1->Bitmap()), format, choice->path);
    if (saved) ShowSaveFailure(form, choice->path, saved->reason);
}

}  // namespace

void TForm1::CreatePopupMenus() {
    const auto handler = [this](void (TForm1::*h)(QObject*), QObject* sender) {
        return [this, h, sender] { Dispatch([this, h, sender] { (this->*h)(sender); }); };
    };

    PopupMenu1 = new QMenu(this);
    CopyTable1 = PopupMenu1->addAction(Utf8("Копировать таблицу"));
    // Shown in the menu; the key itself is taken by the table (below).
    CopyTable1->setShortcut(QKeySequence::Copy);
    CopyTable1->setShortcutContext(Qt::WidgetShortcut);
    SaveTableCsv1 = PopupMenu1->addAction(Utf8("Сохранить таблицу как CSV…"));
    connect(CopyTable1, &QAction::triggered, this, handler(&TForm1::CopyTable1Click, CopyTable1));
    connect(SaveTableCsv1, &QAction::triggered, this, handler(&TForm1::SaveTableCsv1Click, SaveTableCsv1));

    PopupMenu2 = new QMenu(this);
    SaveGraphPng1 = PopupMenu2->addAction(Utf8("Сохранить график как PNG…"));
    SaveGraphSvg1 = PopupMenu2->addAction(Utf8("Сохранить график как SVG…"));
    connect(SaveGraphPng1, &QAction::triggered, this, handler(&TForm1::SaveGraphPng1Click, SaveGraphPng1));
    connect(SaveGraphSvg1, &QAction::triggered, this, handler(&TForm1::SaveGraphSvg1Click, SaveGraphSvg1));

    // The cells' right presses arrive at the view's viewport, the Menu key at
    // the view; the header hands its own on to the view.
    auto* table = new PopupTrigger(
        this, [this](QPoint at) { Dispatch([&] { SG1ContextPopup(at); }); },
        [this] { Dispatch([this] { CopyTable1Click(SG1); }); });
    SG1->installEventFilter(table);
    SG1->viewport()->installEventFilter(table);
    Image1->installEventFilter(
        new PopupTrigger(this, [this](QPoint at) { Dispatch([&] { Image1ContextPopup(at); }); }));
}

void TForm1::SG1ContextPopup(QPoint screenPos) {
    const bool rows = exports::HasRows(SG1->Model().Store());
    CopyTable1->setEnabled(rows);
    SaveTableCsv1->setEnabled(rows);
    PopupMenu1->popup(screenPos);
}

void TForm1::Image1ContextPopup(QPoint screenPos) { PopupMenu2->popup(screenPos); }

void TForm1::CopyTable1Click(QObject*) {
    if (!exports::HasRows(SG1->Model().Store())) return;
    const std::string text = exports::TableText(SG1->Model().Store(), tabletext::Kind::Tabs);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1::SaveTableCsv1Click(QObject*) {
    if (!exports::HasRows(SG1->Model().Store())) return;
    // In the order of tabletext::Kind.
    const QStringList kinds = {Utf8("CSV: запятая между полями, десятичная точка (*.csv)"),
                               Utf8("CSV с десятичной запятой: точка с запятой между полями (*.csv)")};
    const auto choice =
        exports::AskSavePath(this, {Utf8("Сохранить таблицу как CSV"), kinds, "csv", QStringLiteral("esp-table.csv")});
    if (!choice) return;
    const auto kind = choice->kind == 1 ? tabletext::Kind::CsvDecimalComma : tabletext::Kind::Csv;
    const exports::Saved saved = exports::SaveTable(SG1->Model().Store(), kind, choice->path);
    if (saved) ShowSaveFailure(*this, choice->path, saved->reason);
}

void TForm1::SaveGraphPng1Click(QObject*) { SaveGraph(*this, "png", "Сохранить график как PNG", "PNG (*.png)"); }

void TForm1::SaveGraphSvg1Click(QObject*) { SaveGraph(*this, "svg", "Сохранить график как SVG", "SVG (*.svg)"); }
