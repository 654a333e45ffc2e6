// "Size analysis...": the table typed, pasted and opened, the live fit, the
// use of the fit in the window, and what bad input shows.

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calc/lognormalfit.h"
#include "calc/sizeanalysis.h"
#include "designwindow/sizeanalysisdialog.h"
#include "tests/batch/runbatch.h"
#include "tests/mainwindow/windowfixture.h"

namespace {

using designwindow::SizeAnalysisDialog;

// A fly ash as a lab's spreadsheet copies it: tab-separated, decimal commas,
// CRLF; the first and the last share have no place on the probit scale.
const char* const kBlock =
    "0,5\t0\r\n1\t0,8\r\n2\t5,9\r\n3\t13,2\r\n5\t31,8\r\n7,5\t49,1\r\n10\t64,2\r\n15\t79,3\r\n20\t88,6\r\n"
    "30\t95,0\r\n60\t100\r\n";
// Rows of data in kBlock and, without its two header lines, in kFile. The table shows one more,
// the empty row at its end.
constexpr int kBlockRows = 11;

// The same points as a file in another of the reader's forms.
const char* const kFile =
    "Диаметр;Проход\nмкм;%\n0,5;0\n1;0,8\n2;5,9\n3;13,2\n5;31,8\n7,5;49,1\n10;64,2\n15;79,3\n20;88,6\n30;95\n60;100\n";

// The file dialog answered as a user would, with a path.
class OpeningDialog : public SizeAnalysisDialog {
public:
    // Set before the Open button is clicked; the click takes whatever is here.
    QString path;

protected:
    // Stands in for the modal file dialog, which would wait for a user and stop the test.
    QString AskOpenPath() override { return path; }
};

// A cell that was never filled may have no item at all; it reads as empty text, the same as a cell
// that was cleared.
QString TableCell(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// Runs the dialog alone, without the main window: what it would hand over on use is collected in a
// list instead of being typed into edits.
class SizeAnalysisDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = std::make_unique<OpeningDialog>();
        dialog->onUse = [this](const std::string& median, const std::string& sigma) {
            used.push_back({median, sigma});
        };
        dialog->show();
        // Key clicks and focusWidget() depend on focus, which a widget gets only in the active
        // window.
        QApplication::setActiveWindow(dialog.get());
    }

    // Writes the bytes as given, with no translation of line ends. The file is closed when the
    // function returns, so the caller can hand the path straight to a reader. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    QString Write(const char* name, const std::string& text) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // Goes the user's way, through the clipboard and the table's key handling, where other tests
    // call Paste directly. The current cell is where the block's top left corner lands.
    void PasteWithKeys(const char* text, int row, int column) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        dialog->Table->setFocus();
        dialog->Table->setCurrentCell(row, column);
        QTest::keyClick(dialog->Table, Qt::Key_V, Qt::ControlModifier);
    }

    QTemporaryDir dir;
    std::unique_ptr<OpeningDialog> dialog;
    // One median and sigma pair for each use, in order; empty means that nothing was used.
    std::vector<std::pair<std::string, std::string>> used;
};

TEST_F(SizeAnalysisDialogTest, CtrlVPastesASpreadsheetBlockWithDecimalCommasAndFits) {
    EXPECT_FALSE(dialog->UseButton->isEnabled());
    PasteWithKeys(kBlock, 0, 0);
    QTableWidget* table = dialog->Table;
    ASSERT_EQ(table->rowCount(), kBlockRows + 1);  // and one empty row to type into
    EXPECT_EQ(TableCell(table, 0, 0), "0,5");
    EXPECT_EQ(TableCell(table, 5, 0), "7,5");
    EXPECT_EQ(TableCell(table, 9, 1), "95,0");
    EXPECT_EQ(TableCell(table, kBlockRows, 0), "");

    ASSERT_TRUE(dialog->Fit());
    // A copy, because the pastes below refit and the last check needs the first median.
    const calc::LogNormalFit fit = *dialog->Fit();
    EXPECT_NEAR(fit.median, 7.5, 0.3);
    EXPECT_NEAR(fit.sigma, 2.3, 0.1);
    EXPECT_TRUE(dialog->UseButton->isEnabled());
    EXPECT_FALSE(dialog->FitMessage->isVisible());
    EXPECT_EQ(Utf8(dialog->MedianValue->text()), fit.medianText + " мкм");
    EXPECT_EQ(Utf8(dialog->SigmaValue->text()), fit.sigmaText);
    const std::string points = Utf8(dialog->PointsValue->text());
    // Of the 11 rows the first has a share of 0 and the last 100 %. Their probits are infinite, so
    // they are left out and 9 remain. The message counts rows from 1.
    EXPECT_NE(points.find("9 в подборе"), std::string::npos) << points;
    EXPECT_NE(points.find("проценты"), std::string::npos) << points;
    EXPECT_NE(points.find("не учтены строки 1, 11: доля 0 или 100 %"), std::string::npos) << points;
    EXPECT_NE(Utf8(dialog->IntervalsValue->text()).find("медиана " + calc::SixDigits(fit.intervals->medianLow)),
              std::string::npos);

    // A block pasted from the empty row on grows the table and refits.
    PasteWithKeys("80\t100\n", kBlockRows, 0);
    // The block starts in the empty row, index 11, and fills it; a new empty row follows, so 12
    // rows become 13. The added share is 100 % too, so row 12 joins those left out.
    EXPECT_EQ(table->rowCount(), kBlockRows + 2);
    EXPECT_EQ(TableCell(table, kBlockRows, 0), "80");
    EXPECT_NE(Utf8(dialog->PointsValue->text()).find("строки 1, 11, 12"), std::string::npos);
    // Pasted over the shares only, one column wide, it overwrites them in place.
    PasteWithKeys("1,1\n", 1, 1);
    EXPECT_EQ(TableCell(table, 1, 0), "1");
    EXPECT_EQ(TableCell(table, 1, 1), "1,1");
    // The second share went from 0,8 to 1,1, a point that counts in the fit, so the median has to
    // move.
    EXPECT_NE(dialog->Fit()->median, fit.median);
}

// The pasted block and the file differ in separator, line ends, headers and even in one text (95,0
// against 95), yet hold the same points. The doubles are compared exactly, so the two ways must
// give the same fit and the JSON must carry every digit of it.
TEST_F(SizeAnalysisDialogTest, FitIsEspBatchsOnTheSamePoints) {
    dialog->Paste(QString::fromUtf8(kBlock));
    ASSERT_TRUE(dialog->Fit());
    const calc::LogNormalFit& fit = *dialog->Fit();

    const runbatch::Result r =
        runbatch::RunBatch({"--size-analysis", Utf8(Write("lab.csv", kFile)), "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject batch = runbatch::Json(r)["fit"].toObject();
    EXPECT_EQ(batch["median"].toDouble(), fit.median);
    EXPECT_EQ(batch["sigma"].toDouble(), fit.sigma);
    EXPECT_EQ(batch["r2"].toDouble(), fit.r2);
    EXPECT_EQ(batch["max_deviation"].toDouble(), fit.maxDeviation);
    EXPECT_EQ(runbatch::Text(batch["median_text"]), fit.medianText);
    EXPECT_EQ(runbatch::Text(batch["sigma_text"]), fit.sigmaText);
    ASSERT_TRUE(fit.intervals);
    EXPECT_EQ(batch["median_low"].toDouble(), fit.intervals->medianLow);
    // The upper bound of sigma is optional; value() throws and fails the test if these points give
    // none.
    EXPECT_EQ(batch["sigma_high"].toDouble(), fit.intervals->sigmaHigh.value());
    EXPECT_EQ(batch["points_used"].toInt(), 9);
    EXPECT_EQ(batch["points_left_out"].toInt(), 2);
    // The deviation is kept as a fraction and shown in percent, hence the factor of 100.
    EXPECT_EQ(Utf8(dialog->QualityValue->text()), "r² = " + calc::SixDigits(fit.r2) + ", наибольшее отклонение доли " +
                                                      calc::SixDigits(fit.maxDeviation * 100) + " %");
}

TEST_F(SizeAnalysisDialogTest, OpenFillsTheTableWithTheFilesTextsOrShowsTheReadersMessage) {
    dialog->path = Write("lab.csv", kFile);
    QTest::mouseClick(dialog->OpenButton, Qt::LeftButton);
    ASSERT_EQ(dialog->Table->rowCount(), kBlockRows + 1);  // the two header lines are not rows
    EXPECT_EQ(TableCell(dialog->Table, 0, 0), "0,5");
    EXPECT_EQ(TableCell(dialog->Table, 2, 1), "5,9");
    ASSERT_TRUE(dialog->Fit());
    // Kept as a number to compare with after each failed opening.
    const double median = dialog->Fit()->median;
    EXPECT_FALSE(dialog->FileMessage->isVisible());

    const std::string bad = "d;D\n1;0,8\n2;5,9\n3;abc\n5;31,8\n";
    // The file's lines are named as lines, not as the table's rows.
    const std::string message = "строка 4: доля «abc» — не число (дробная часть отделяется точкой или запятой)";
    const struct {
        const char* name;
        QString path;
        // Only the beginning of the message; what follows it is not compared.
        std::string shown;
    } failures[] = {
        {"a bad line", Write("bad.csv", bad), Utf8(dir.filePath("bad.csv")) + ": " + message},
        {"no such file", dir.filePath("none.csv"), Utf8(dir.filePath("none.csv")) + ": не открывается: "},
        {"a folder", dir.path(), Utf8(dir.path()) + ": "},
    };
    // Each failure follows the good file opened above, so the checks show that a file is read in
    // full before the table is touched: the bad one has sound lines before its fourth, and none of
    // them may appear.
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        dialog->path = c.path;
        QTest::mouseClick(dialog->OpenButton, Qt::LeftButton);
        EXPECT_TRUE(dialog->FileMessage->isVisible());
        EXPECT_TRUE(Utf8(dialog->FileMessage->text()).starts_with(c.shown)) << Utf8(dialog->FileMessage->text());
        // The table and its fit stay as they were.
        EXPECT_EQ(dialog->Table->rowCount(), kBlockRows + 1);
        ASSERT_TRUE(dialog->Fit());
        EXPECT_EQ(dialog->Fit()->median, median);
        EXPECT_TRUE(dialog->UseButton->isEnabled());
    }
}

// Unlike a file, the table has no header, so a word in the first row is an error there. Rows are
// counted from 1. Equal shares do not fall and so pass the order check, but the line through them
// has no slope and gives no sigma.
TEST_F(SizeAnalysisDialogTest, BadTableSaysWhatAndWhichRowAndCannotBeUsed) {
    const struct {
        const char* name;
        const char* rows;
        const char* shown;
    } cases[] = {
        {"empty", "\t\n \t \n", "Введите диаметры"},
        {"one point", "2\t50\n", "ряд 1: только у этой точки доля лежит строго между 0 и 100 %"},
        {"only shares of 0 and 100 %", "1\t0\n5\t100\n", "ни у одной точки доля не лежит строго между 0 и 100 %"},
        {"a falling share", "1\t10\n2\t30\n3\t20\n", "ряд 3: доля «20» меньше «30» (ряд 2)"},
        {"a word for a diameter", "1\t10\nabc\t30\n3\t60\n", "ряд 2: диаметр «abc» — не число"},
        {"a word in the first row is no header", "d\tD\n1\t10\n3\t60\n", "ряд 1: диаметр «d» — не число"},
        {"a negative diameter", "1\t10\n-3\t30\n", "ряд 2: диаметр «-3» не больше нуля"},
        {"a falling diameter", "1\t10\n3\t30\n2\t60\n", "ряд 3: диаметр «2» не больше «3» (ряд 2)"},
        {"a share missing", "1\t10\n2\t\n3\t60\n", "ряд 2: не указана доля"},
        {"equal shares", "1\t50\n3\t50\n", "доли не растут с диаметром"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good fit comes first in each case, so the disabled button and the dash are a change
        // made by the bad rows and not the state of a new dialog.
        dialog->Paste(QString::fromUtf8(kBlock));
        ASSERT_TRUE(dialog->UseButton->isEnabled());
        QTest::mouseClick(dialog->ClearButton, Qt::LeftButton);
        // The paste starts at the current cell, so it is set back to the first one to make the row
        // numbers in the messages hold.
        dialog->Table->setCurrentCell(0, 0);
        dialog->Paste(QString::fromUtf8(c.rows));
        EXPECT_FALSE(dialog->Fit());
        EXPECT_FALSE(dialog->UseButton->isEnabled());
        EXPECT_TRUE(dialog->FitMessage->isVisible());
        EXPECT_TRUE(Utf8(dialog->FitMessage->text()).starts_with(c.shown)) << Utf8(dialog->FitMessage->text());
        EXPECT_EQ(Utf8(dialog->MedianValue->text()), "—");
        // Enter finds the default button disabled: nothing is used.
        dialog->Table->setFocus();
        QTest::keyClick(dialog->Table, Qt::Key_Return);
        // The list is not emptied between cases, so a use in an earlier one would show here as
        // well.
        EXPECT_TRUE(used.empty());
    }
}

TEST_F(SizeAnalysisDialogTest, KeyboardTypesCellsTabsOutEnterUsesEscCloses) {
    QTableWidget* table = dialog->Table;
    // Edits one cell as a user does. F2 opens the editor, which takes the focus; the assertion
    // stops the typing if no editor came. It leaves only this lambda, not the whole test.
    const auto type = [table](int row, int column, const char* text) {
        table->setFocus();
        table->setCurrentCell(row, column);
        QTest::keyClick(table, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, table);
        QTest::keyClicks(editor, QString::fromUtf8(text));
        QTest::keyClick(editor, Qt::Key_Return);  // commits the cell only
        // Qt's item delegate commits a Return through a queued call, so the text reaches the table
        // only when events are processed.
        QCoreApplication::processEvents();
    };
    type(0, 0, "1");
    type(0, 1, "10");
    EXPECT_EQ(table->rowCount(), 2);  // the row typed and a new empty one
    type(1, 0, "4");
    type(1, 1, "60,5");
    type(2, 0, "9");
    type(2, 1, "85");
    // Six Returns have been pressed by now, each inside a cell's editor, and none of them may
    // count as a press of the default button.
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(table->rowCount(), 4);
    ASSERT_TRUE(dialog->Fit());

    // Tab leaves the table and goes round the controls.
    table->setFocus();
    std::vector<QWidget*> order;
    for (int i = 0; i < 5; ++i) {
        // Sent to whichever widget has the focus now, since each Tab moves it on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    // The use button is in the round only because the three typed points gave a fit: Tab skips a
    // disabled widget.
    EXPECT_EQ(order, (std::vector<QWidget*>{dialog->OpenButton, dialog->RemoveRowsButton, dialog->ClearButton,
                                            dialog->UseButton, dialog->CloseButton}));

    // Enter outside a cell's edit uses the fit.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_EQ(used.size(), 1u);
    // What is handed over is the fit's texts, not its doubles, so the window gets just the digits
    // the dialog shows.
    EXPECT_EQ(used[0], std::make_pair(dialog->Fit()->medianText, dialog->Fit()->sigmaText));

    // Esc closes; shown again the dialog has its table.
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    EXPECT_EQ(TableCell(table, 1, 1), "60,5");
    EXPECT_TRUE(dialog->UseButton->isEnabled());

    // Delete clears the selected cells; "remove rows" removes the rows.
    table->setFocus();
    table->setCurrentCell(2, 1);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(TableCell(table, 2, 1), "");
    // The diameter 9 is still in the third row, so the row counts as incomplete rather than empty
    // and the fit is lost.
    EXPECT_TRUE(Utf8(dialog->FitMessage->text()).starts_with("ряд 3: не указана доля"));
    table->setCurrentCell(2, 0);
    QTest::mouseClick(dialog->RemoveRowsButton, Qt::LeftButton);
    // Four rows less the current one: the points at 1 and 4 stay with the empty row, and two
    // points are enough for a line.
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_TRUE(dialog->Fit());
}

// Adds nothing to the window's fixture; it gives these tests a suite name of their own.
class SizeAnalysisInWindowTest : public WindowTest {};

TEST_F(SizeAnalysisInWindowTest, UseTypesTheSixDigitTextsIntoTheWindowAndRuns) {
    const std::string before = Total();
    form->SizeAnalysis1->trigger();
    SizeAnalysisDialog* dialog = form->SizeAnalysisDialog1;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // A table that cannot be fitted types nothing.
    dialog->Paste(QString::fromUtf8("1\t10\n2\t5\n"));
    // The share falls from 10 to 5, so there is no fit and the button is disabled; the click does
    // nothing and the window keeps its median of 2.
    QTest::mouseClick(dialog->UseButton, Qt::LeftButton);
    EXPECT_EQ(form->Edmed->text(), "2");
    EXPECT_EQ(Total(), before);

    // Back to the first cell, so that the block covers the two bad rows instead of starting below
    // or beside them.
    dialog->Table->setCurrentCell(0, 0);
    dialog->Paste(QString::fromUtf8(kBlock));
    ASSERT_TRUE(dialog->Fit());
    QTest::mouseClick(dialog->UseButton, Qt::LeftButton);
    // The window's edits must hold the dialog's texts letter for letter; the changed total then
    // shows that the run came with the use, without a separate press.
    EXPECT_EQ(Utf8(form->Edmed->text()), dialog->Fit()->medianText);
    EXPECT_EQ(Utf8(form->Esigma->text()), dialog->Fit()->sigmaText);
    EXPECT_TRUE(errors.empty());
    EXPECT_NE(Total(), before);  // the run with the fitted dust

    // The dialog is kept, with its table, for the next use.
    dialog->close();
    form->SizeAnalysis1->trigger();
    // The same object and not a new one, which is why the table still has its cells.
    EXPECT_EQ(form->SizeAnalysisDialog1, dialog);
    EXPECT_EQ(TableCell(dialog->Table, 5, 0), "7,5");
}

}  // namespace

namespace {

// One number of 5,000 digits pasted into the table: the message quotes it
// shortened, the dialog keeps its width, and clearing the table clears the
// message with it.
TEST_F(SizeAnalysisDialogTest, ALongPastedNumberKeepsTheDialogsSize) {
    // Lets the layout settle first, so that the width measured is the one the shown dialog really
    // has.
    QApplication::processEvents();
    const int width = dialog->width();
    dialog->Table->setCurrentCell(0, 0);
    // The long number is a diameter in the second row, far beyond the range of a double, so it is
    // refused and has to be quoted in the message.
    dialog->Paste(QString::fromStdString("1\t10\n" + std::string(5000, '7') + "\t30\n"));
    QApplication::processEvents();
    ASSERT_TRUE(dialog->FitMessage->isVisible());
    const std::string message = Utf8(dialog->FitMessage->text());
    EXPECT_TRUE(message.starts_with("ряд 2: диаметр «7777")) << message.substr(0, 200);
    EXPECT_LT(dialog->FitMessage->text().size(), 300) << "the message repeats the whole text";
    EXPECT_EQ(dialog->width(), width);
    // The hint is checked besides the width: a label that asks for room for the whole text would
    // raise it even while the window itself has not grown.
    EXPECT_LT(dialog->sizeHint().width(), 2 * width);
    QTest::mouseClick(dialog->ClearButton, Qt::LeftButton);
    EXPECT_EQ(Utf8(dialog->FitMessage->text()).find("7777"), std::string::npos);
    EXPECT_FALSE(dialog->FileMessage->isVisible());
}

}  // namespace
