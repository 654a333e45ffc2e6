// --report end to end: the PDF's text (as pdftotext reads it) holds every
// input, the total, the outlet and the verdict, the version and the command
// line; that command line gives the same numbers; the band table adds up to
// the shares the run's own table gives; a report that cannot be written is
// exit status 4 with nothing left behind. The normal output is unchanged.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <sstream>

#include "tests/support/reportpdf.h"
#include "runbatch.h"
#include "version.h"

namespace {

using namespace runbatch;

using reportpdf::PdfText;

// Blanks of any kind, line ends among them, as one space.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// The command line the report names: the lines after its caption up to a blank one.
std::vector<std::string> ReportedCommand(const std::string& text) {
    const std::string caption = "Every number in this report is given by the command\n";
    const std::size_t at = text.find(caption);
    if (at == std::string::npos) return {};
    const std::size_t from = at + caption.size();
    const std::size_t end = text.find("\n\n", from);
    std::istringstream words(text.substr(from, end - from));
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    return args;
}

// The value in the answer's row that starts with label: the rest of its line.
std::string Row(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return {};
    const std::size_t from = at + label.size();
    const std::size_t end = text.find('\n', from);
    std::string value = text.substr(from, end - from);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

using reportpdf::BandRow;
using reportpdf::Bands;

class ReportFile : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    std::string Write(const char* name, const std::string& text) {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        return Path(name).toStdString();
    }
    Result RunInFolder(const std::vector<std::string>& args) {
        return RunBatch(args, QProcessEnvironment::systemEnvironment(), dir_.path());
    }
    QTemporaryDir dir_;
};

const char* const kLab =
    "d;share\n0,5;0\n1;0,8\n2;5,9\n3;13,2\n5;31,8\n7,5;49,1\n10;64,2\n15;79,3\n20;88,6\n30;95,0\n60;100\n";

// Every kind of question a report is written beside: the report holds its
// inputs and its numbers, the output is the run's without --report, and the
// command line the report names prints the same.
TEST_F(ReportFile, HoldsTheInputsAndTheNumbersAndTheCommandThatGivesThem) {
    const std::vector<std::string> plant = {"--median", "8",   "--sigma", "2.5",    "--field",        "300",
                                            "--length", "20",  "--kw",    "0.7496", "--max-diameter", "200",
                                            "--step",   "0.5", "--inlet", "12",     "--limit",        "50"};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> mustHold;  // besides the inputs, the version and the command
    };
    const std::vector<Case> cases = {
        {"a run that exceeds its limit", plant, {"exceeds"}},
        {"a converged run", With(plant, {"--converge"}), {"Converged settings", "Error bound of the total"}},
        {"a solve for the length", With(plant, {"--solve", "length"}), {"Solved for", "Its neighbour", "meets"}},
        {"a calibration of kw",
         {"--median", "8", "--sigma", "2.5", "--field", "300", "--length", "20", "--max-diameter", "200", "--step",
          "0.5", "--solve", "kw", "--target", "0.97"},
         {"Calibrated", "--kw to reproduce the measured total efficiency 0.97", "Coefficient"}},
        {"a lab's dust",
         {"--size-analysis", "fly-ash.csv", "--max-diameter", "100", "--step", "0.5", "--inlet", "12"},
         {"fly-ash.csv", "r² of the line", "95 % interval of the median", "log-probability axes"}},
        {"a Monte Carlo",
         With(plant, {"--vary", "kw=normal:0.7496:0.05", "--vary", "inlet=uniform:10:14", "--samples", "40"}),
         {"Probability of meeting the limit", "Samples", "Meets the limit: probability"}},
    };
    Write("fly-ash.csv", kLab);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result plain = RunInFolder(c.args);
        const Result reported = RunInFolder(With(c.args, {"--report", "r.pdf"}));
        ASSERT_EQ(reported.status, plain.status) << reported.err;
        EXPECT_TRUE(reported.out == plain.out) << "the output beside a report is the output without one";
        const std::string text = PdfText(Path("r.pdf"));
        // Lines break at blanks only: an option or a file name copied from
        // the report is whole (pdftotext joins a word broken at a hyphen
        // unless it keeps the layout).
        std::istringstream lines(PdfText(Path("r.pdf"), true));
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(line.size() > 1 && line.back() == '-' && line[line.size() - 2] != ' ') << line;
        const std::string flat = Squeezed(text);
        EXPECT_NE(flat.find("esp-batch " + std::string(esp::kVersion)), std::string::npos);
        for (const std::string& s : c.mustHold) EXPECT_NE(flat.find(s), std::string::npos) << s << "\n" << text;

        // The command reproduces: its arguments are the run's.
        const std::vector<std::string> command = ReportedCommand(text);
        ASSERT_FALSE(command.empty()) << text;
        EXPECT_EQ(command.front(), "esp-batch");
        EXPECT_EQ(std::vector<std::string>(command.begin() + 1, command.end()), c.args);
        const Result again = RunInFolder(std::vector<std::string>(command.begin() + 1, command.end()));
        EXPECT_TRUE(again.out == plain.out) << "the command the report names prints otherwise";

        // Every input's option and text, as the run's JSON tells them.
        const std::vector<std::string> jsonArgs = With(c.args, {"--format", "json"});
        const QJsonObject json = Json(RunInFolder(jsonArgs));
        const QJsonObject inputs =
            json.contains("inputs") ? json["inputs"].toObject() : json["uncertainty"].toObject()["inputs"].toObject();
        const QJsonObject all = inputs.isEmpty() ? Json(RunInFolder(jsonArgs))["inputs"].toObject() : inputs;
        ASSERT_EQ(all.size(), 14);
        const std::string layout = PdfText(Path("r.pdf"), true);
        const std::size_t from = layout.find("Inputs\n"), to = layout.find("The dust\n");
        ASSERT_LT(from, to);
        const std::string table = layout.substr(from, to - from);
        for (auto it = all.begin(); it != all.end(); ++it) {
            const std::string option = "--" + it.key().toStdString();
            // A solve's report is of the design answered: the solved box holds the answer.
            const bool solved = json.contains("solve") && option == "--" + Text(json["solve"]);
            const std::string expected = solved ? Text(json["value"]) : it.value().toString().toStdString();
            const std::size_t at = table.find(" " + option + " ");
            ASSERT_NE(at, std::string::npos) << option;
            std::istringstream row(table.substr(at, table.find('\n', at) - at));
            std::string name, shown;
            row >> name >> shown;
            EXPECT_EQ(shown, expected) << option;
        }
        for (const char* option : {"--inlet", "--limit"}) {
            const auto given = std::find(c.args.begin(), c.args.end(), option);
            const std::size_t at = table.find(std::string(" ") + option + " ");
            ASSERT_NE(at, std::string::npos) << option;
            std::istringstream row(table.substr(at, table.find('\n', at) - at));
            std::string name, shown;
            row >> name >> shown;
            EXPECT_EQ(shown, given == c.args.end() ? "not" : *(given + 1)) << option;
        }
    }
}

// A plain run's numbers in the report are its own: the total as Eeta shows
// it and in full, the outlet and the verdict, against the run's JSON.
TEST_F(ReportFile, TellsTheTotalTheOutletAndTheVerdictOfTheRun) {
    struct Case {
        std::vector<std::string> args;
        const char* verdict;
    };
    const std::vector<Case> cases = {
        {{"--median", "8", "--sigma", "2.5", "--field", "300", "--length", "20", "--kw", "0.7496", "--max-diameter",
          "500", "--step", "0.25", "--inlet", "12", "--limit", "50"},
         "exceeds"},
        {{"--median", "8", "--sigma", "2.5", "--field", "300", "--length", "45", "--kw", "0.7496", "--max-diameter",
          "500", "--step", "0.25", "--inlet", "12", "--limit", "50"},
         "meets"},
    };
    for (const Case& c : cases) {
        const Result r = RunInFolder(With(c.args, {"--format", "json", "--report", "r.pdf"}));
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject json = Json(r);
        const std::string text = PdfText(Path("r.pdf"), true);
        const std::string eeta = Text(json["total"]);
        EXPECT_EQ(Row(text, "Total efficiency, as Eeta shows it"), eeta.substr(eeta.find_first_not_of(' ')));
        EXPECT_EQ(std::stod(Row(text, "Total efficiency, in full")), json["total_value"].toDouble());
        const std::string outlet = Row(text, "Outlet");
        EXPECT_NEAR(std::stod(outlet), json["outlet"].toDouble(), json["outlet"].toDouble() * 1e-5) << outlet;
        EXPECT_EQ(Row(text, "Verdict"), c.verdict);
        EXPECT_EQ(Text(json["verdict"]), c.verdict);
    }
}

// The band table against the run's own table: its shares add up to the
// share the table counts, its let-through shares to the table's (1 - eta)
// dR, and with the tail beyond dmax to the penetration 1 - total.
TEST_F(ReportFile, BandTableAddsUpToTheRunsTable) {
    const std::vector<std::vector<std::string>> designs = {
        {"--median", "8", "--sigma", "2.5", "--field", "300", "--length", "20", "--max-diameter", "60", "--step",
         "0.05"},
        {"--median", "1.5", "--sigma", "3", "--length", "10", "--max-diameter", "30", "--step", "0.1"},
        {"--median", "20", "--sigma", "1.8", "--max-diameter", "100", "--step", "0.5"},
    };
    for (const std::vector<std::string>& design : designs) {
        // Enough decimals in the table for its sums to mean something.
        const Result csv = RunInFolder(With(design, {"--decimals", "15", "--format", "csv"}));
        ASSERT_EQ(csv.status, 0) << csv.err;
        double share = 0, through = 0, collected = 0;
        const std::vector<std::string> lines = Lines(csv.out, "\r\n");
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> f = Fields(lines[i]);
            ASSERT_EQ(f.size(), 6u) << lines[i];
            const double dR = std::stod(f[3]), eta = std::stod(f[5]);
            share += dR;
            through += (1 - eta) * dR;
            collected += eta * dR;
        }
        const Result r = RunInFolder(With(design, {"--format", "json", "--report", "r.pdf"}));
        ASSERT_EQ(r.status, 0) << r.err;
        const double total = Json(r)["total_value"].toDouble();
        const std::vector<BandRow> bands = Bands(PdfText(Path("r.pdf"), true));
        ASSERT_GE(bands.size(), 3u);
        double bandShare = 0, bandThrough = 0;
        for (const BandRow& b : bands) {
            bandShare += b.share;
            bandThrough += b.through;
            if (b.share > 0) {
                EXPECT_NEAR(b.mean, 1 - b.through / b.share, 2e-5) << b.low << " to " << b.high;
            }
        }
        // Each printed to 6 significant digits.
        EXPECT_NEAR(bandShare, share, 1e-5);
        EXPECT_NEAR(bandThrough, through, 1e-5);
        EXPECT_NEAR(collected, total, 1e-9);
        // The 1-2-5 edges, up to dmax.
        EXPECT_EQ(bands.front().low, 0);
        EXPECT_EQ(bands.back().high,
                  std::stod(design[std::find(design.begin(), design.end(), "--max-diameter") - design.begin() + 1]));
        const double described = std::sqrt(2 * M_PI / 6.2832);
        const std::string text = PdfText(Path("r.pdf"), true);
        const std::size_t all = text.find("All the dust");
        ASSERT_NE(all, std::string::npos);
        std::istringstream sums(text.substr(all + 12, text.find('\n', all) - all - 12));
        double sumShare = 0, sumMean = 0, sumThrough = 0;
        sums >> sumShare >> sumMean >> sumThrough;
        EXPECT_NEAR(sumShare, described, 1e-5);
        EXPECT_NEAR(sumThrough, described - total, 1e-5) << "the penetration, the tail beyond dmax with it";
    }
}

// A report that cannot be written: exit status 4, the reason named, the
// output printed all the same, and nothing left where it was to be.
TEST_F(ReportFile, NotWrittenIsStatusFourAndLeavesNothing) {
    QDir(dir_.path()).mkdir("folder.pdf");
    QDir(dir_.path()).mkdir("locked");
    Write("locked/old.pdf", "the report of yesterday");
    QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A user who may write anywhere (root) writes into the locked folder too.
    const bool locked = !QFileInfo(Path("locked")).isWritable();
    std::vector<std::string> paths = {"missing/r.pdf", "folder.pdf"};
    if (locked) paths.insert(paths.end(), {"locked/old.pdf", "locked/new.pdf"});
    const std::vector<std::string> run = {"--max-diameter", "5", "--step", "0.5"};
    const Result plain = RunInFolder(run);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Result r = RunInFolder(With(run, {"--report", path}));
        EXPECT_EQ(r.status, 4);
        EXPECT_NE(r.err.find("could not write the report to " + path), std::string::npos) << r.err;
        EXPECT_EQ(r.out, plain.out);
    }
    QFile old(Path("locked/old.pdf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll().toStdString(), "the report of yesterday");
    EXPECT_EQ(QDir(Path("locked")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(QDir(Path("folder.pdf")).entryList(QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));
    // Nothing beside them either: no temporary file is left in the folder the run worked in.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// What --report refuses before anything runs.
TEST_F(ReportFile, RefusedAsAUsageError) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--report", "r.png"}, "--report takes the name of the PDF to write, ending in .pdf"},
        {{"--report", ""}, "--report takes the name of the PDF to write"},
        {{"--study", "s.csv", "--report", "r.pdf"}, "--report reports one design"},
        {{"--vary", "kw=uniform:0.4:0.6", "--format", "csv", "--report", "r.pdf"}, "--report comes with the summary"},
    };
    for (const Case& c : cases) {
        const Result r = RunInFolder(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(QFileInfo::exists(Path("r.pdf")));
    }
}

}  // namespace
