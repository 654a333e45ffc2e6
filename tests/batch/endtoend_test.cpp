// Runs the built esp-batch and reads what it prints, as a script would.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/batch/runbatch.h"
#include "version.h"

namespace {

using namespace runbatch;

// The indexes go in unchecked, and Qt requires them to be in range here, so the number of rows has
// to be settled before a cell is read.
std::string Cell(const QJsonObject& o, int row, int col) { return Text(o["rows"].toArray()[row].toArray()[col]); }

// Position c is the heading of column c in the rows: diameter 0, density 1, passage 2, fraction 3,
// drift velocity 4, efficiency 5. The table and CSV checks spell their heading lines out instead,
// because padding and quoting change the text.
const std::vector<std::string> kHeader = {"Диаметр d,мкм", "Пл.вер. f,1/мкм", "Проход R",
                                          "Доля dR",       "Ск.др. W, м/с",   "Эффект. eta"};

// Five lines, the first of them empty. The leading blanks belong to the text, since the comparison
// is exact for the table and for JSON alike.
const std::vector<std::string> kSigmaPage = {"", "     Среднеквадратическое", "     отклонение (sigma)",
                                             "     должно быть", "     больше единицы!"};

TEST(BatchProgram, DefaultRunGivesOneRowAndTheTotal) {
    const Result r = RunBatch({"--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The stored dmax counts half the dust, which the one warning says.
    EXPECT_EQ(Unwarned(r.err), "");
    // Together with the check above, this says that the single line on stderr is one that Unwarned
    // strips.
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    const QJsonObject o = Json(r);
    const QStringList keys = {"header", "rows", "total", "coverage",    "gauge",      "page",     "error", "xmax",
                              "ymax",   "lx",   "ly",    "total_value", "step_error", "warnings", "inputs"};
    // Equal counts plus the presence of each listed key leave no room for an extra one. A key
    // added to the output has to be added to this list too.
    EXPECT_EQ(o.keys().size(), keys.size());
    for (const QString& k : keys) EXPECT_TRUE(o.contains(k)) << k.toStdString();

    // The sizes are asserted, not just expected, because the loops and Cell calls below would
    // index past the end of a shorter array.
    ASSERT_EQ(o["header"].toArray().size(), 6);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Text(o["header"].toArray()[c]), kHeader[static_cast<std::size_t>(c)]);
    ASSERT_EQ(o["rows"].toArray().size(), 1);
    ASSERT_EQ(o["rows"].toArray()[0].toArray().size(), 6);
    // The diameter is 7 wide: two decimals, the point and four places before it. The other columns
    // are 8 wide, as checked further down.
    EXPECT_EQ(Cell(o, 0, 0), "   2.00");
    // About 2.88e-1, 0.5, 2.02e-3 m/s, 5.89e-2 and a total of 2.94e-2; the
    // last digits are the calculation's business, not this program's.
    EXPECT_TRUE(Cell(o, 0, 1).starts_with(" 0.28")) << Cell(o, 0, 1);
    EXPECT_TRUE(Cell(o, 0, 2).starts_with(" 0.5000")) << Cell(o, 0, 2);
    EXPECT_EQ(Cell(o, 0, 3), Cell(o, 0, 2));  // a one-row sweep's passage is its one fraction
    EXPECT_TRUE(Cell(o, 0, 4).starts_with(" 0.0020")) << Cell(o, 0, 4);
    EXPECT_TRUE(Cell(o, 0, 5).starts_with(" 0.05")) << Cell(o, 0, 5);
    for (int c = 1; c < 6; ++c) EXPECT_EQ(Cell(o, 0, c).size(), 8u) << c;
    EXPECT_TRUE(Text(o["total"]).starts_with("   0.0294")) << Text(o["total"]);
    // Ten characters: three blanks, "0." and five decimals. The total has its own padding, two
    // more than the cells with the same decimals.
    EXPECT_EQ(Text(o["total"]).size(), 10u);
    EXPECT_EQ(o["gauge"].toInt(), 100);
    // A null page and a null error go with status 0. A message page fills the first, a fault the
    // second.
    EXPECT_TRUE(o["page"].isNull());
    EXPECT_TRUE(o["error"].isNull());
    EXPECT_EQ(o["xmax"].toInt(), 2);  // automatic, from the largest diameter
    // The automatic maximum depends on the calculated values, so just the type is checked here.
    // The numbers themselves are compared between two columns in GraphChoicesReachTheWindow.
    EXPECT_TRUE(o["ymax"].isDouble());
    EXPECT_TRUE(o["lx"].isString());
    EXPECT_TRUE(o["ly"].isString());
}

TEST(BatchProgram, RunsWithNoDisplayAndNoPlatformChosen) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these three gone, Qt is told neither which platform plugin to use nor where a display
    // is, so the program has to settle on one that needs no screen.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(name));
    const Result r = RunBatch({"--format", "json"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Json(r)["rows"].toArray().size(), 1);
}

TEST(BatchProgram, TableAndCsvShowTheSameCellsAsJson) {
    // The JSON cells are the reference from which the expected table row and CSV record are built,
    // so no calculated digits are written into this test.
    const QJsonObject o = Json(RunBatch({"--format=json"}));
    const std::vector<std::string> row = [&] {
        std::vector<std::string> cells;
        for (int c = 0; c < 6; ++c) cells.push_back(Cell(o, 0, c));
        return cells;
    }();
    // CSV cells come without the padding on the left. For a string of blanks alone the search
    // gives npos, and the erase then empties it.
    const auto trimmed = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        return s;
    };

    // No --format is given, so this also fixes the table as the default output.
    const Result table = RunBatch({});
    ASSERT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> lines = Lines(table.out);
    // Heading, one row, the total and the note on coverage.
    ASSERT_EQ(lines.size(), 4u) << table.out;
    EXPECT_EQ(lines[0], "Диаметр d,мкм  Пл.вер. f,1/мкм  Проход R   Доля dR  Ск.др. W, м/с  Эффект. eta");
    // Cells are right-aligned under headings with two blanks between columns, and widths count
    // characters, not UTF-8 bytes. The first heading has 13 characters, so the 7 of "   2.00" get
    // 6 blanks; the second has 15, so an 8-wide cell gets 7. "Доля dR" has 7, so there the cell
    // sets the width.
    std::string expectedRow = "      " + row[0] + "  " + std::string(7, ' ') + row[1] + "  " + row[2] + "  " + row[3] +
                              "  " + std::string(5, ' ') + row[4] + "  " + std::string(3, ' ') + row[5];
    EXPECT_EQ(lines[1], expectedRow);
    EXPECT_EQ(lines[2], "Total efficiency: " + Text(o["total"]));
    // The stored dmax is the median: half the dust is left out of the total.
    EXPECT_EQ(lines[3],
              "The table counts 50.0 % of the particles, up to dmax 2; the total leaves out the rest: raise "
              "--max-diameter to count them.");
    // JSON carries the unrounded share that the line above shows as 50.0 %. The comparison is
    // exact, so a change in the last digits of the calculation shows up here.
    EXPECT_EQ(o["coverage"].toDouble(), 0.50000527021318264);

    const Result csv = RunBatch({"--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> records = Lines(csv.out, "\r\n");
    ASSERT_EQ(records.size(), 2u) << csv.out;
    // A heading is quoted where it holds a comma, the separator: the first, second and fifth. The
    // others stand bare.
    EXPECT_EQ(records[0], "\"Диаметр d,мкм\",\"Пл.вер. f,1/мкм\",Проход R,Доля dR,\"Ск.др. W, м/с\",Эффект. eta");
    std::string expectedRecord;
    for (int c = 0; c < 6; ++c) expectedRecord += (c ? "," : "") + trimmed(row[static_cast<std::size_t>(c)]);
    EXPECT_EQ(records[1], expectedRecord);
    // The first line feed must directly follow the first carriage return. With no line end at all,
    // npos + 1 wraps round to 0 and the check fails as well.
    EXPECT_EQ(csv.out.find('\n'), csv.out.find("\r\n") + 1);
}

TEST(BatchProgram, TypedTextsReachTheRunAsTyped) {
    // firstD and lastD are the exact diameter texts of the first and last row, padding included.
    struct Case {
        std::vector<std::string> args;
        int rows;
        std::string firstD, lastD;
    };
    // Steps of 0.1 up to 1 give 0.10 to 1.10, eleven rows, while steps of 0.5 add up exactly and
    // stop at 2.00 after four. A maximum of 0.3 still gives one row at 2.00, the first step. The
    // diameter's width is its decimals plus 5: 7 for two decimals, 25 for twenty. With none there
    // is no point either, and the width is 5.
    const Case cases[] = {
        // The accumulated diameter after ten steps lies just below 1.
        {{"--max-diameter", "1", "--step", "0.1"}, 11, "   0.10", "   1.10"},
        {{"--max-diameter=1", "--step=0.1"}, 11, "   0.10", "   1.10"},
        {{"--max-diameter", "0.3"}, 1, "   2.00", "   2.00"},
        {{"--step", "0.5 "}, 4, "   0.50", "   2.00"},  // a trailing blank reads as its beginning
        {{"--diameter-decimals", "20", "--as-typed"},
         1,
         "   2.00000000000000000000",
         "   2.00000000000000000000"},  // beyond MaxValue 15
        {{"--diameter-decimals", "0"}, 1, "    2", "    2"},
        {{"--diameter-decimals", "x", "--as-typed"}, 1, "    2", "    2"},  // not an integer: MinValue 0
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "json"});
        const Result r = RunBatch(args);
        // A failed ASSERT leaves the whole test, so the cases after it do not run. The message
        // names the option to tell which case stopped it.
        ASSERT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        const QJsonObject o = Json(r);
        ASSERT_EQ(o["rows"].toArray().size(), c.rows) << c.args[0];
        EXPECT_EQ(Cell(o, 0, 0), c.firstD) << c.args[0];
        EXPECT_EQ(Cell(o, c.rows - 1, 0), c.lastD) << c.args[0];
        // The gauge has to end at 100 whatever the number of rows, for one step as for eleven.
        EXPECT_EQ(o["gauge"].toInt(), 100) << c.args[0];
    }
}

TEST(BatchProgram, DecimalsOptionsSetTheCellWidths) {
    struct Case {
        std::vector<std::string> args;
        std::size_t fWidth, rWidth;
    };
    // The width is the decimals plus 3, for a blank, a digit and the point. The default of five
    // decimals gives 8, two give 5, ten give 13 and one gives 4.
    const Case cases[] = {
        {{}, 8, 8},
        {{"--density-decimals", "2"}, 5, 8},
        {{"--density-decimals", "abc", "--as-typed"}, 4, 8},  // MinValue 1
        {{"--decimals", "10"}, 8, 13},
        {{"--decimals=1"}, 8, 4},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "json"});
        const Result r = RunBatch(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject o = Json(r);
        EXPECT_EQ(Cell(o, 0, 1).size(), c.fWidth) << Cell(o, 0, 1);
        // The density in column 1 has a decimals option of its own; columns 2 to 5 share
        // --decimals. Each case changes one option and checks that the other width stays at 8.
        for (int col = 2; col < 6; ++col) EXPECT_EQ(Cell(o, 0, col).size(), c.rWidth) << Cell(o, 0, col);
    }
}

TEST(BatchProgram, ASigmaOfOneOrLessEndsOnTheMessagePage) {
    // The value 1 is the boundary itself and falls on the refused side: sigma has to be greater
    // than one.
    for (const char* sigma : {"1", "0,5", "0.99", "-3"}) {
        const Result table = RunBatch({"--sigma", sigma, "--as-typed"});
        EXPECT_EQ(table.status, 1) << sigma << ": " << table.err;
        EXPECT_EQ(Unwarned(table.err), "");
        // The page takes the place of the heading and rows, but the total line still follows, here
        // with a zero. Comparing whole lists also rules out a coverage note after it.
        std::vector<std::string> expected = kSigmaPage;
        expected.push_back("Total efficiency:    0.00000");
        EXPECT_EQ(Lines(table.out), expected) << sigma;

        const Result json = RunBatch({"--sigma", sigma, "--format", "json", "--as-typed"});
        // Status 1 stands for a message page, apart from 2 for usage, 3 for a fault and 4 for a
        // plot that could not be written. A script can tell them apart without reading the text.
        EXPECT_EQ(json.status, 1) << sigma;
        const QJsonObject o = Json(json);
        const QJsonArray page = o["page"].toArray();
        ASSERT_EQ(page.size(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(page[i]), kSigmaPage[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(o["error"].isNull());
        // The hidden table keeps the row that the window started with, cleared.
        ASSERT_EQ(o["rows"].toArray().size(), 1);
        // Cleared means empty strings, not blanks padded to the column's width.
        for (int c = 0; c < 6; ++c) EXPECT_EQ(Cell(o, 0, c), "");
    }
}

TEST(BatchProgram, AFaultEndsTheRunAndIsReportedWithTheOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each case is one option with its value, which the messages below rely on when they print
    // args[0] and args[1]. The value 1e400 lies beyond the largest double, about 1.8e308.
    const Case cases[] = {
        {{"--step", "0", "--as-typed"}, "Floating point division by zero."},
        {{"--max-diameter", "0", "--as-typed"}, "Floating point division by zero."},
        {{"--median", "0", "--as-typed"}, "Floating point division by zero."},
        {{"--median", "-1", "--as-typed"}, "Invalid floating point operation."},
        {{"--viscosity", "1e400"}, "Floating point overflow."},
        {{"--spacing", "0", "--as-typed"}, "Floating point division by zero."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "json"});
        const Result r = RunBatch(args);
        // The status reports the fault, yet the JSON is still printed in full. The same message is
        // expected in its error key and on stderr.
        EXPECT_EQ(r.status, 3) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(Unwarned(r.err), "esp-batch: " + c.message + "\n");
        const QJsonObject o = Json(r);
        EXPECT_EQ(Text(o["error"]), c.message);
        EXPECT_TRUE(o["page"].isNull());
        // Eeta keeps the text it had before: none.
        EXPECT_EQ(Text(o["total"]), "");

        const Result table = RunBatch(c.args);
        EXPECT_EQ(table.status, 3);
        EXPECT_EQ(Unwarned(table.err), "esp-batch: " + c.message + "\n");
        // The leading line feed makes the total a line of its own, and nothing may follow it:
        // after a fault there is no coverage note.
        EXPECT_TRUE(table.out.ends_with("\nTotal efficiency: \n")) << table.out;
    }
}

TEST(BatchProgram, AFaultWithinAStepLeavesItsRowUnwritten) {
    const Result r = RunBatch({"--step", "0", "--format", "json", "--as-typed"});
    ASSERT_EQ(r.status, 3);
    const QJsonObject o = Json(r);
    // The row itself is there, and its six cells are empty. A fault part way through must not
    // leave some of them filled.
    ASSERT_EQ(o["rows"].toArray().size(), 1);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Cell(o, 0, c), "") << c;
}

TEST(BatchProgram, UsageErrorsPrintNothingButTheMessage) {
    // In order: an unknown option, an option without its value, an unknown format, a graph number
    // out of range, one that is no number, and a stray argument. Graph 0 is column 1, so 5 would
    // be column 6, past the last.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"--median"}, {"--format", "xml"}, {"--graph", "5"}, {"--graph", "one"}, {"stray"},
    };
    for (const auto& args : cases) {
        const Result r = RunBatch(args);
        EXPECT_EQ(r.status, 2) << args[0];
        // Stdout stays empty, so a script that reads it cannot take part of a message for data.
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_TRUE(r.err.starts_with("esp-batch: ")) << r.err;
    }
}

TEST(BatchProgram, HelpPrintsTheUsage) {
    for (const char* flag : {"-h", "--help"}) {
        const Result r = RunBatch({flag});
        EXPECT_EQ(r.status, 0);
        // Help that was asked for is a result, so it goes to stdout with status 0, unlike the
        // usage errors above.
        EXPECT_TRUE(r.out.starts_with("Usage: esp-batch [options]\n")) << r.out;
        EXPECT_EQ(Unwarned(r.err), "");
    }
}

TEST(BatchProgram, VersionPrintsTheNameAndTheRelease) {
    // regex_match has to cover the whole string, so three numbers with a suffix such as "-rc1"
    // would fail.
    EXPECT_TRUE(std::regex_match(std::string(esp::kVersion), std::regex(R"(\d+\.\d+\.\d+)"))) << esp::kVersion;
    for (const char* flag : {"-v", "--version"}) {
        const Result r = RunBatch({flag});
        EXPECT_EQ(r.status, 0);
        // The expected text is taken from version.h, so a new release needs no change here.
        EXPECT_EQ(r.out, "esp-batch " + std::string(esp::kVersion) + "\n");
        EXPECT_EQ(Unwarned(r.err), "");
    }
}

TEST(BatchProgram, GraphChoicesReachTheWindow) {
    const Result typed = RunBatch({"--xmax", "7", "--ymax=100", "--format", "json"});
    ASSERT_EQ(typed.status, 0) << typed.err;
    const QJsonObject o = Json(typed);
    EXPECT_EQ(o["xmax"].toInt(), 7);
    EXPECT_EQ(o["ymax"].toInt(), 100);

    // The automatic Y maximum follows the chosen column: the density's and
    // the fraction's differ in the default run.
    const QJsonObject density = Json(RunBatch({"--graph", "0", "--format", "json"}));
    const QJsonObject fraction = Json(RunBatch({"--graph=2", "--format", "json"}));
    // The X maximum follows the largest diameter, so it is the same for both columns.
    EXPECT_EQ(density["xmax"].toInt(), 2);
    EXPECT_EQ(fraction["xmax"].toInt(), 2);
    // toInt gives 0 for a number that is not whole, so this comparison needs at least one whole
    // maximum to tell the two apart.
    EXPECT_NE(density["ymax"].toInt(), fraction["ymax"].toInt());

    // A typed maximum is not clamped into the box's limits: 0 reaches the draw.
    const Result zero = RunBatch({"--xmax", "0", "--format", "json"});
    EXPECT_EQ(zero.status, 3);
    const QJsonObject z = Json(zero);
    EXPECT_EQ(z["xmax"].toInt(), 0);
    EXPECT_FALSE(z["error"].isNull());
    // The message is read back from the JSON instead of being spelled out. What matters is that
    // stderr and the error key agree.
    EXPECT_EQ(Unwarned(zero.err), "esp-batch: " + Text(z["error"]) + "\n");
    EXPECT_EQ(z["rows"].toArray().size(), 1);  // the sweep itself completed
}

TEST(BatchProgram, PlotSavesTheGraphBitmap) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("graph.png")).toStdString();
    // The picture is saved beside the normal output, so --plot goes with a text format too.
    const Result r = RunBatch({"--plot", path, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 591);
    EXPECT_EQ(image.height(), 501);
    // One pixel that is not pure white is enough. Both loop conditions test the flag, so the scan
    // stops at the first one found.
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x) drawn = image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(drawn) << "the bitmap is blank";

    const std::string pagePath = dir.filePath(QStringLiteral("page.png")).toStdString();
    // A run that ends on the message page still writes its picture, at the usual size, and keeps
    // status 1.
    const Result page = RunBatch({"--sigma", "1", "--plot", pagePath, "--as-typed"});
    EXPECT_EQ(page.status, 1) << page.err;
    EXPECT_EQ(QImage(QString::fromStdString(pagePath)).size(), QSize(591, 501));

    // The folder "missing" does not exist and is not created for the plot, so writing fails with
    // status 4.
    const Result bad = RunBatch({"--plot", dir.filePath(QStringLiteral("missing/graph.png")).toStdString()});
    EXPECT_EQ(bad.status, 4);
    EXPECT_NE(bad.err.find("plot"), std::string::npos) << bad.err;
}

TEST(BatchProgram, PlotKindFollowsTheExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); };

    // The same frame and curve as vectors: one frame, one polyline from the corner.
    ASSERT_EQ(RunBatch({"--max-diameter", "1", "--step", "0.1", "--xmax", "2", "--plot", path("g.svg")}).status, 0);
    QFile svgFile(QString::fromStdString(path("g.svg")));
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&svgFile);
    int rects = 0;
    QStringList polylines;
    // atEnd is also true after a parse error, which ends the loop early. The hasError check below
    // tells a complete document from a broken one.
    while (!svg.atEnd())
        if (svg.readNext() == QXmlStreamReader::StartElement) {
            rects += svg.name() == u"rect";
            if (svg.name() == u"polyline") polylines << svg.attributes().value("points").toString();
        }
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_EQ(rects, 1);
    ASSERT_EQ(polylines.size(), 1);
    const QStringList points = polylines[0].split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(points.size(), 12);  // the corner and eleven rows
    // The picture is 501 high and SVG counts y downwards, so 0,500 is the bottom left corner.
    // value(0) gives an empty string for an empty list, which fails the check without a crash.
    EXPECT_EQ(points.value(0), "0,500");

    ASSERT_EQ(RunBatch({"--plot", path("g.JPG")}).status, 0);
    // The extension counts in capitals too. Naming the format makes Qt read the file as a JPEG, so
    // another kind of image under this name would fail.
    EXPECT_EQ(QImage(QString::fromStdString(path("g.JPG")), "JPG").size(), QSize(591, 501));

    // No kind, or one that is no image Qt writes: a usage error, nothing run or written.
    for (const char* name : {"graph", "graph.gif"}) {
        const Result r = RunBatch({"--plot", path(name)});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_TRUE(r.out.empty()) << name;
        EXPECT_NE(r.err.find("--plot"), std::string::npos) << r.err;
        // The refusal has to come before the file is opened, or an empty one would be left behind.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path(name)))) << name;
    }

    // A folder by the plot's name: the reason is told, the folder stays.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.svg"));
    const Result folder = RunBatch({"--plot", path("taken.svg")});
    EXPECT_EQ(folder.status, 4);
    // The path followed by a colon introduces the reason, so the user sees which file was meant.
    EXPECT_NE(folder.err.find(path("taken.svg") + ": "), std::string::npos) << folder.err;
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path("taken.svg"))).isDir());
}

TEST(BatchProgram, DecimalCommaCsvIsTheCsvWithSemicolonsCommasAndAByteOrderMark) {
    const Result csv = RunBatch({"--max-diameter", "1", "--step", "0.1", "--format", "csv"});
    const Result comma = RunBatch({"--max-diameter", "1", "--step", "0.1", "--format", "csv-decimal-comma"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_EQ(comma.status, 0) << comma.err;
    ASSERT_TRUE(comma.out.starts_with("\xEF\xBB\xBF"));
    const std::vector<std::string> a = Lines(csv.out, "\r\n");
    // The byte order mark is three bytes in UTF-8. It is cut off so that the first heading
    // compares cleanly.
    const std::vector<std::string> b = Lines(comma.out.substr(3), "\r\n");
    ASSERT_EQ(a.size(), 12u);
    ASSERT_EQ(b.size(), a.size());
    // No heading is quoted here, because the separator is now the semicolon and none of them holds
    // one.
    EXPECT_EQ(b[0], "Диаметр d,мкм;Пл.вер. f,1/мкм;Проход R;Доля dR;Ск.др. W, м/с;Эффект. eta");
    // The heading line is left out: its commas and points are part of the names and must stay as
    // they are.
    for (std::size_t i = 1; i < a.size(); ++i) {
        std::string expected = a[i];
        // Each character is mapped once, so the two changes cannot run into each other: "0.10,1.5"
        // becomes "0,10;1,5". Replacing the points first and then the commas would turn both into
        // semicolons.
        for (char& c : expected) c = c == ',' ? ';' : c == '.' ? ',' : c;
        EXPECT_EQ(b[i], expected);
    }
    EXPECT_EQ(b[11].substr(0, 5), "1,10;");
}

}  // namespace
