/*
 * Lets the user type, paste or open a cumulative size analysis and shows its log-normal fit as
 * texts and a plot. Edits, pastes, removals and opened files change the table first and then call
 * Refit, which reads the whole table again and brings the fit, the labels, the plot and the use
 * button into step. Changes made by code set filling_ meanwhile, so that the table's change signal
 * does not refit cell by cell. An opened file takes the same way: its data lines become table
 * rows, and the fit comes from those rows.
 */
#include "designwindow/sizeanalysisdialog.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "calc/textbits.h"
#include "controls/accessible.h"
#include "designwindow/probabilityplot.h"

namespace designwindow {

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QString Text(const std::string& text) { return QString::fromStdString(text); }

// A size analysis has a few dozen lines; anything far larger is not one
// (the limit esp-batch keeps too).
constexpr qint64 kMaxFileBytes = 16 << 20;

constexpr const char* kFaultStyle = "color: #b00000;";

// The dash stands for a value there is none of; ShowNoFit puts it back.
QLabel* ValueLabel(QWidget* parent) {
    auto* label = new QLabel(Utf8("—"), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

}  // namespace

SizeAnalysisDialog::SizeAnalysisDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Utf8("Дисперсный состав пыли"));

    Table = new QTableWidget(1, 2, this);
    Table->setHorizontalHeaderLabels({Utf8("Диаметр d, мкм"), Utf8("Мельче d, %")});
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Tab leaves the table for the next control; while a cell is edited it
    // moves to the next cell, so that rows can be typed in one go.
    Table->setTabKeyNavigation(false);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setMinimumWidth(270);
    Table->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The shortcut works while the table itself has the focus. While a cell is edited its editor
    // has the focus, so Ctrl+V and Delete there act on the text being typed.
    const auto tableAction = [this](const char* text, QKeySequence keys, auto handler) {
        auto* action = new QAction(Utf8(text), Table);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, handler);
        Table->addAction(action);
    };
    tableAction("Вставить", QKeySequence::Paste, [this] { Paste(QGuiApplication::clipboard()->text()); });
    tableAction("Очистить ячейки", QKeySequence::Delete, [this] { ClearSelectedCells(); });
    tableAction("Удалить строки", QKeySequence(), [this] { RemoveSelectedRows(); });
    // The signal comes for changes made by code too, hence the check of filling_. KeepOneEmptyRow
    // may run here without the guard, because a row inserted without items sends no itemChanged.
    connect(Table, &QTableWidget::itemChanged, this, [this] {
        if (filling_) return;
        FileMessage->hide();
        KeepOneEmptyRow();
        Refit();
    });

    OpenButton = new QPushButton(Utf8("Открыть..."), this);
    RemoveRowsButton = new QPushButton(Utf8("Удалить строки"), this);
    ClearButton = new QPushButton(Utf8("Очистить"), this);
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        const QString path = AskOpenPath();
        if (!path.isEmpty()) Open(path);
    });
    connect(RemoveRowsButton, &QPushButton::clicked, this, [this] { RemoveSelectedRows(); });
    connect(ClearButton, &QPushButton::clicked, this, [this] {
        // A cleared table keeps no message about what it held.
        FileMessage->clear();
        FileMessage->hide();
        // No rows at all: SetRows still leaves one empty row to type in, and Refit then shows the
        // hint for an empty table.
        SetRows({});
    });
    FileMessage = new QLabel(this);
    FileMessage->setWordWrap(true);
    FileMessage->setStyleSheet(kFaultStyle);
    FileMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FileMessage->hide();

    Plot = new ProbabilityPlot(this);

    auto* fitBox = new QGroupBox(Utf8("Логнормальное распределение по таблице"), this);
    MedianValue = ValueLabel(fitBox);
    SigmaValue = ValueLabel(fitBox);
    QualityValue = ValueLabel(fitBox);
    PointsValue = ValueLabel(fitBox);
    IntervalsValue = ValueLabel(fitBox);
    FitMessage = new QLabel(fitBox);
    FitMessage->setWordWrap(true);
    FitMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* form = new QFormLayout;
    form->addRow(Utf8("Медианный диаметр dmed:"), MedianValue);
    form->addRow(Utf8("Среднекв. отклонение sigma:"), SigmaValue);
    form->addRow(Utf8("Согласие с прямой:"), QualityValue);
    form->addRow(Utf8("Точки:"), PointsValue);
    form->addRow(Utf8("95 % интервалы:"), IntervalsValue);
    auto* fitLayout = new QVBoxLayout(fitBox);
    fitLayout->addLayout(form);
    fitLayout->addWidget(FitMessage);

    UseButton = new QPushButton(Utf8("Подставить dmed и sigma в окно"), this);
    UseButton->setDefault(true);
    CloseButton = new QPushButton(Utf8("Закрыть"), this);
    connect(UseButton, &QPushButton::clicked, this, [this] {
        // The fit's own texts are handed over rather than its numbers, so the receiver gets the
        // same digits the dialog shows.
        if (fit_ && onUse) onUse(fit_->medianText, fit_->sigmaText);
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(OpenButton);
    tableButtons->addWidget(RemoveRowsButton);
    tableButtons->addWidget(ClearButton);
    auto* tableColumn = new QVBoxLayout;
    tableColumn->addWidget(Table, 1);
    tableColumn->addLayout(tableButtons);
    tableColumn->addWidget(FileMessage);
    auto* top = new QHBoxLayout;
    top->addLayout(tableColumn);
    top->addWidget(Plot, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(UseButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(fitBox);
    layout->addLayout(buttons);

    // The buttons are named by their texts, the values by theirs.
    controls::Name(Table, windowTitle());
    controls::Name(Plot, Utf8("График на вероятностной шкале"));

    setTabOrder(Table, OpenButton);
    setTabOrder(OpenButton, RemoveRowsButton);
    setTabOrder(RemoveRowsButton, ClearButton);
    setTabOrder(ClearButton, UseButton);
    setTabOrder(UseButton, CloseButton);
    Table->setFocus();
    // Comes last because Refit writes to the plot, the labels and the use button, which must exist
    // by then. It also puts the empty table's hint in place.
    Refit();
}

SizeAnalysisDialog::~SizeAnalysisDialog() = default;

// Read anew from the cells at each call; the problem, if there is one, is dropped here and is told
// by Refit instead.
std::optional<calc::SizeAnalysis> SizeAnalysisDialog::Analysis() const {
    auto read = ReadTable(Rows());
    if (!read) return std::nullopt;
    return std::move(*read);
}

// The vector has one entry for each table row, the empty ones included, so that index r stays row
// r and messages can name the row. A cell without an item reads as an empty text.
std::vector<SizeRow> SizeAnalysisDialog::Rows() const {
    std::vector<SizeRow> rows(static_cast<std::size_t>(Table->rowCount()));
    for (int r = 0; r < Table->rowCount(); ++r) {
        if (const QTableWidgetItem* item = Table->item(r, 0)) rows[r].diameter = item->text().toStdString();
        if (const QTableWidgetItem* item = Table->item(r, 1)) rows[r].share = item->text().toStdString();
    }
    return rows;
}

namespace {

// A cell nobody has filled has no item yet; the table takes ownership of the new one.
void SetCell(QTableWidget* table, int row, int column, const QString& text) {
    if (QTableWidgetItem* item = table->item(row, column))
        item->setText(text);
    else
        table->setItem(row, column, new QTableWidgetItem(text));
}

bool RowEmpty(const QTableWidget* table, int row) {
    for (int c = 0; c < table->columnCount(); ++c)
        if (const QTableWidgetItem* item = table->item(row, c); item && !item->text().trimmed().isEmpty()) return false;
    return true;
}

}  // namespace

// Replaces the whole content. The guard is lifted before the single Refit at the end, which sees
// the finished table.
void SizeAnalysisDialog::SetRows(const std::vector<SizeRow>& rows) {
    filling_ = true;
    // Going through zero rows deletes the old items, so nothing of the former content can remain
    // in the new rows.
    Table->setRowCount(0);
    Table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        SetCell(Table, r, 0, Text(rows[r].diameter));
        SetCell(Table, r, 1, Text(rows[r].share));
    }
    filling_ = false;
    KeepOneEmptyRow();
    // Row 0 exists even for an empty list, since KeepOneEmptyRow has just run. A paste that
    // follows starts at the top.
    Table->setCurrentCell(0, 0);
    Refit();
}

// Looks at the last row alone: empty rows further up stay where they are, and surplus empty rows
// at the end are not removed.
void SizeAnalysisDialog::KeepOneEmptyRow() {
    const int rows = Table->rowCount();
    if (rows == 0 || !RowEmpty(Table, rows - 1)) Table->insertRow(rows);
}

// Overwrites cells from the current one on and grows the table when the block is longer. Three
// lines pasted at the fourth of five rows make six rows, and a seventh, empty one follows if the
// last pasted row holds text.
void SizeAnalysisDialog::Paste(const QString& text) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    // A spreadsheet ends the block with a line end.
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    // Text of nothing but line ends leaves the table, its messages and the fit untouched.
    if (lines.isEmpty()) return;
    // The current row and column are -1 when there is no current cell; the block then starts at
    // the first one.
    const int row = std::max(0, Table->currentRow());
    const int column = std::max(0, Table->currentColumn());
    filling_ = true;
    if (row + lines.size() > Table->rowCount()) Table->setRowCount(row + static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        // An empty line within the block still gives one empty field, so it clears the cell in the
        // starting column. When the paste starts in the second column, just the first field of a
        // line fits.
        const QStringList fields = lines[i].split(u'\t');
        // Columns beyond the table's two are not the analysis's.
        for (int j = 0; j < fields.size() && column + j < Table->columnCount(); ++j)
            SetCell(Table, row + i, column + j, fields[j].trimmed());
    }
    filling_ = false;
    FileMessage->hide();
    KeepOneEmptyRow();
    Refit();
}

void SizeAnalysisDialog::RemoveSelectedRows() {
    std::vector<int> rows;
    // The selection lists cells, so a row with both cells selected comes twice; the duplicates are
    // dropped below, or the second removal would take a neighbouring row.
    for (const QModelIndex& index : Table->selectionModel()->selectedIndexes()) rows.push_back(index.row());
    if (rows.empty() && Table->currentRow() >= 0) rows.push_back(Table->currentRow());
    // From the bottom up, because removing a row renumbers those beneath it: with rows 2 and 5
    // selected, taking 5 first leaves 2 in its place.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    filling_ = true;
    for (int r : rows) Table->removeRow(r);
    filling_ = false;
    KeepOneEmptyRow();
    Refit();
}

// The rows themselves stay. Clearing cannot fill the empty last row, so KeepOneEmptyRow is not
// needed here.
void SizeAnalysisDialog::ClearSelectedCells() {
    filling_ = true;
    for (QTableWidgetItem* item : Table->selectedItems()) item->setText(QString());
    filling_ = false;
    Refit();
}

QString SizeAnalysisDialog::AskOpenPath() {
    return QFileDialog::getOpenFileName(this, Utf8("Открыть дисперсный состав"), QString(),
                                        Utf8("Дисперсный состав (*.csv *.txt *.tsv *.dat);;Все файлы (*)"));
}

bool SizeAnalysisDialog::Open(const QString& path) {
    // Shows the reason after the path and gives the false that Open returns. The calls to it all
    // come before SetRows, which is what keeps the table as it was on failure.
    const auto fail = [this, &path](const QString& message) {
        FileMessage->setText(path + QStringLiteral(": ") + message);
        FileMessage->show();
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(Utf8("не открывается: ") + file.errorString());
    // One byte beyond the limit is enough to tell a file that is too large, without reading the
    // rest of it.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    // A failed read can leave the bytes empty or cut short, so the error is checked before the
    // content is judged.
    if (file.error() != QFileDevice::NoError) return fail(Utf8("не читается: ") + file.errorString());
    if (bytes.size() > kMaxFileBytes) return fail(Utf8("больше 16 МиБ, а дисперсный состав так велик не бывает"));
    const std::string text = bytes.toStdString();
    const auto analysis = calc::ReadSizeAnalysis(text);
    if (!analysis) return fail(Text(LineMessage(analysis.problem())));
    FileMessage->hide();
    SetRows(FileRows(text, *analysis));
    return true;
}

// The common state without a fit: fit_ is emptied together with the labels and the button, so that
// Fit() and the use button cannot give out values of an earlier table. A fault is shown in red, a
// mere hint in the normal colour.
void SizeAnalysisDialog::ShowNoFit(const QString& message, bool fault) {
    fit_.reset();
    for (QLabel* label : {MedianValue, SigmaValue, QualityValue, PointsValue, IntervalsValue})
        label->setText(Utf8("—"));
    FitMessage->setText(message);
    FitMessage->setStyleSheet(fault ? kFaultStyle : "");
    FitMessage->show();
    UseButton->setEnabled(false);
}

// Three things can stop a fit, tested in turn: an empty table, rows that cannot be read, and
// points that allow no line. The last still shows its points in the plot, the others clear it.
void SizeAnalysisDialog::Refit() {
    const std::vector<SizeRow> rows = Rows();
    if (TableEmpty(rows)) {
        Plot->Clear();
        ShowNoFit(Utf8("Введите диаметры (мкм) и доли частиц мельче их (%) или вставьте строки из электронной "
                       "таблицы (Ctrl+V); нужны хотя бы две точки с долей между 0 и 100 %."),
                  false);
        return;
    }
    const auto analysis = ReadTable(rows);
    if (!analysis) {
        Plot->Clear();
        ShowNoFit(Text(RowMessage(analysis.problem())), true);
        return;
    }
    auto fit = calc::FitLogNormal(*analysis);
    if (!fit) {
        Plot->Show(*analysis, std::nullopt);
        ShowNoFit(Text(RowMessage(fit.problem())), true);
        return;
    }
    // The reference below points into fit_, so fit_ must not be reset while the labels are being
    // filled.
    fit_ = std::move(*fit);
    const calc::LogNormalFit& f = *fit_;
    // The fit's deviation is a fraction; it is shown in the unit the table was read in, so 0.012
    // appears as 1.2 % for percentages and as 0.012 for fractions.
    const bool percent = analysis->unit == calc::ShareUnit::Percent;
    Plot->Show(*analysis, ProbabilityPlot::Line{f.median, f.sigma});
    MedianValue->setText(Text(f.medianText) + Utf8(" мкм"));
    SigmaValue->setText(Text(f.sigmaText));
    QualityValue->setText(
        Utf8("r² = ") + Text(calc::SixDigits(f.r2)) + Utf8(", наибольшее отклонение доли ") +
        (percent ? Text(calc::SixDigits(f.maxDeviation * 100)) + Utf8(" %") : Text(calc::SixDigits(f.maxDeviation))));
    QString points = Utf8("%1 в подборе, доли прочитаны как %2")
                         .arg(analysis->used.size())
                         .arg(percent ? Utf8("проценты") : Utf8("доли единицы (ни одна не больше 1 и без %)"));
    if (!analysis->leftOut.empty()) {
        QStringList lines;
        // The reader's line number serves as the row number, since the table is handed over with
        // one line for each row.
        for (const calc::SizePoint& p : analysis->leftOut) lines << QString::number(p.line);
        points += Utf8("; не учтены строки %1: доля %2, которой нет места на вероятностной шкале")
                      .arg(lines.join(QStringLiteral(", ")), percent ? Utf8("0 или 100 %") : Utf8("0 или 1"));
    }
    PointsValue->setText(points);
    // Either end of sigma's interval may be missing by itself and then has its own wording. With
    // no intervals at all, f.line decides which of two explanations is shown.
    if (const auto& i = f.intervals)
        IntervalsValue->setText(Utf8("медиана %1 … %2 мкм, sigma %3 … %4")
                                    .arg(Text(calc::SixDigits(i->medianLow)), Text(calc::SixDigits(i->medianHigh)),
                                         i->sigmaLow ? Text(calc::SixDigits(*i->sigmaLow)) : Utf8("?"),
                                         i->sigmaHigh ? Text(calc::SixDigits(*i->sigmaHigh)) : Utf8("без границы")));
    else
        IntervalsValue->setText(f.line ? Utf8("не определены") : Utf8("нужны три точки или больше"));
    FitMessage->hide();
    UseButton->setEnabled(true);
}

}  // namespace designwindow
