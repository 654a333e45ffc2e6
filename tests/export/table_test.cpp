// The table leaves the window: Ctrl+C and the context menu's copy, the two
// CSV kinds, failed saves, and nothing offered before a run writes a row.

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QStringList>

#include <sys/resource.h>
#include <csignal>

#include "exportfixture.h"
#include "tests/support/csvreader.h"

namespace {

// Drives the table's export through key presses, mouse clicks and the save action, then compares
// what reaches the clipboard or the disk with the cells read back from the grid. TableExportTest
// builds that expected text; two parameterised suites derive from it, one for the CSV kinds and
// one for the states with nothing to export. The save dialog's answer is set before the action is
// triggered; afterwards `asked` tells whether the dialog was reached and `errors` holds what was
// reported.
QString Utf8(const std::string& s) { return QString::fromStdString(s); }

class TableExportTest : public ExportTest {
protected:
    // The table as the window holds it, cells without their blanks.
    std::vector<std::vector<std::string>> Trimmed() const {
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < form->SG1->RowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < 6; ++c) row.push_back(Utf8(Cell(c, r)).trimmed().toStdString());
            rows.push_back(row);
        }
        return rows;
    }
    std::string TabText() const {
        std::string text;
        for (const auto& row : Trimmed()) {
            // The tab goes before each cell but the first, so six cells give five tabs and no
            // trailing one.
            for (std::size_t c = 0; c < row.size(); ++c) text += (c ? "\t" : "") + row[c];
            text += "\n";
        }
        return text;
    }
    void FocusTable() {
        form->SG1->setFocus();
        // Waits because focus may arrive only once events are processed. A failed ASSERT returns
        // from this helper alone, and the calling test runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->SG1->hasFocus(); }));
    }
    // Sent to Win(), not to the grid, so the focused widget decides what is copied: set the focus
    // first.
    void CtrlC() { QTest::keyClick(Win(), Qt::Key_C, Qt::ControlModifier); }
};

TEST_F(TableExportTest, CtrlCOnTheTableCopiesHeaderAndRowsTabSeparated) {
    RunElevenRows();
    FocusTable();
    CtrlC();
    const std::string copied = Clipboard().toStdString();
    EXPECT_EQ(copied, TabText());
    const auto read = testsupport::ReadDelimited(copied, '\t');
    // The header and eleven rows.
    ASSERT_EQ(read.size(), 12u);
    EXPECT_EQ(read[0][0], "Диаметр d,мкм");
    EXPECT_EQ(read[11][0], "1.10");
    for (const auto& row : read) EXPECT_EQ(row.size(), 6u);
}

TEST_F(TableExportTest, MenuItemCopiesTheSameText) {
    RunElevenRows();
    // A known text, so that an earlier copy left on the clipboard cannot pass for this one.
    QGuiApplication::clipboard()->setText("before");
    RightPress(form->SG1, {300, 100});
    QMenu* menu = OpenMenu();
    ASSERT_EQ(menu, form->PopupMenu1);
    EXPECT_EQ(menu->actions(), (QList<QAction*>{form->CopyTable1, form->SaveTableCsv1}));
    EXPECT_EQ(form->CopyTable1->text(), QString::fromUtf8("Копировать таблицу"));
    EXPECT_EQ(form->SaveTableCsv1->text(), QString::fromUtf8("Сохранить таблицу как CSV…"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(form->CopyTable1).center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(Clipboard().toStdString(), TabText());
}

TEST_F(TableExportTest, MenuKeyOpensTheMenuWhereTheTableHasTheFocus) {
    RunElevenRows();
    FocusTable();
    // What the window system sends for the Menu key.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack
    // and the menu can be checked on the next line.
    QCoreApplication::sendEvent(Win(), &key);
    EXPECT_EQ(OpenMenu(), form->PopupMenu1);
    form->PopupMenu1->close();

    // Elsewhere Ctrl+C keeps its own meaning: the edit copies its selection.
    form->Edmed->setFocus();
    form->Edmed->selectAll();
    CtrlC();
    EXPECT_EQ(Clipboard(), "2");
}

struct CsvCase {
    const char* name;
    int kind;  // as offered in the dialog
    char separator;
    bool byteOrderMark;
    bool decimalComma;
};

class CsvKinds : public TableExportTest, public ::testing::WithParamInterface<CsvCase> {};

TEST_P(CsvKinds, SavedFileReadsBackAsTheTable) {
    const CsvCase& k = GetParam();
    RunElevenRows();
    AnswerWith("table.csv", k.kind);
    form->SaveTableCsv1->trigger();
    // Must stop the test here if no dialog was asked for, since the next lines dereference
    // `asked`.
    ASSERT_TRUE(asked);
    ASSERT_EQ(asked->filters.size(), 2);
    EXPECT_EQ(asked->defaultSuffix, "csv");
    EXPECT_TRUE(errors.empty());

    QByteArray bytes = Contents(Path("table.csv"));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), k.byteOrderMark);
    // Left in place, the mark would read as part of the first header cell and the comparison would
    // fail.
    if (k.byteOrderMark) bytes.remove(0, 3);
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    auto expected = Trimmed();
    // Starts at 1 because the header's text is not converted: a cell "1.10" is expected as "1,10".
    if (k.decimalComma)
        for (std::size_t r = 1; r < expected.size(); ++r)
            for (std::string& cell : expected[r]) std::replace(cell.begin(), cell.end(), '.', ',');
    EXPECT_EQ(testsupport::ReadDelimited(bytes.toStdString(), k.separator), expected);
    // The exact list also shows that no temporary file stays beside the saved one.
    EXPECT_EQ(Files(), QStringList{"table.csv"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, CsvKinds,
                         ::testing::Values(CsvCase{"CommaAndPoint", 0, ',', false, false},
                                           CsvCase{"SemicolonAndDecimalComma", 1, ';', true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableExportTest, CancelledDialogWritesNothing) {
    RunElevenRows();
    answer.reset();
    form->SaveTableCsv1->trigger();
    // Shows that the dialog was reached, so the empty folder comes from the cancelling and not
    // from an action that never ran.
    EXPECT_TRUE(asked);
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(TableExportTest, UnwritablePlacesNameTheFileAndTheReason) {
    RunElevenRows();
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    // Two different failures: the target is itself a directory, or its parent does not exist.
    const QString targets[] = {Path("folder"), Path("missing/table.csv")};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        // Cleared for each target, so that the count of one below belongs to this save.
        errors.clear();
        answer = exports::SaveChoice{target, 0};
        form->SaveTableCsv1->trigger();
        ASSERT_EQ(errors.size(), 1u);
        const QString shown = Utf8(errors[0]);
        EXPECT_TRUE(shown.startsWith("Could not save \"" + target + "\": ")) << errors[0];
        // The compared text already includes a closing point, so a message with nothing but that
        // point after the colon fails.
        EXPECT_GT(shown.size(), ("Could not save \"" + target + "\": .").size()) << "no reason given";
    }
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    EXPECT_TRUE(Files().isEmpty());
    // The window goes on as it was.
    EXPECT_EQ(form->SG1->RowCount(), 12);
    EXPECT_TRUE(form->SG1->isVisible());
}

// The file system refuses the write half-way (as a full disk would): the
// limit on a file's size holds for root too.
TEST_F(TableExportTest, WriteFailingHalfWayKeepsTheOlderFile) {
    RunElevenRows();
    const QByteArray old = "old,good\r\n";
    Put(Path("table.csv"), old);
    AnswerWith("table.csv");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit drops, so the process may raise it again without privileges. The older
    // file's 10 bytes fit under 100; the table's text does not.
    small.rlim_cur = 100;
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error the
    // program can report. It must be set before the limit.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    form->SaveTableCsv1->trigger();
    // Restored before any expectation, in reverse order, so that the limit never applies while the
    // signal could kill the process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Utf8(errors[0]).startsWith("Could not save \"" + Path("table.csv") + "\": ")) << errors[0];
    EXPECT_EQ(Contents(Path("table.csv")), old);
    EXPECT_EQ(Files(), QStringList{"table.csv"});
}

struct NothingCase {
    const char* name;
    const char* step;  // typed into Edelta before the run; nullptr: no run
};

class NothingWritten : public TableExportTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(NothingWritten, ItemsAreDisabledAndCtrlCCopiesNothing) {
    if (GetParam().step) {
        Type(form->Edelta, GetParam().step);
        Calculate();  // faults at its first step: the row is added, never written
        ASSERT_EQ(errors.size(), 1u);
    }
    // The header and one row without values, the same count before any run and after a faulted
    // one.
    ASSERT_EQ(form->SG1->RowCount(), 2);
    QGuiApplication::clipboard()->setText("before");
    RightPress(form->SG1, {300, 100});
    ASSERT_EQ(OpenMenu(), form->PopupMenu1);
    EXPECT_FALSE(form->CopyTable1->isEnabled());
    EXPECT_FALSE(form->SaveTableCsv1->isEnabled());
    // An open popup would take the key press meant for the table.
    form->PopupMenu1->close();

    FocusTable();
    CtrlC();
    EXPECT_EQ(Clipboard(), "before");
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingWritten,
                         ::testing::Values(NothingCase{"BeforeAnyRun", nullptr}, NothingCase{"FirstRunFaulted", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
