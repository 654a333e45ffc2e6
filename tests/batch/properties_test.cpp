// Properties of esp-batch's output that hold whatever the case: the same
// bytes on one thread or two, shards that join to the whole, a study's
// output that reads back as the same study, and JSON that parses.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using runbatch::kCounted;
using runbatch::Lines;
using runbatch::RunBatch;
using runbatch::With;

// A study of a few lines: completed, on a page (a step beyond the largest
// diameter's), with a fault (a field beyond the double range), a solve's
// kind of line aside.
std::string StudyFile(const QTemporaryDir& dir) {
    // The path points inside the caller's temporary directory, so that QTemporaryDir must stay
    // alive for as long as the study is read; it removes the folder when it goes out of scope.
    const std::string path = dir.filePath("designs.csv").toStdString();
    // The stream is a local and closes on return, so its buffer is on disk before a caller starts
    // esp-batch on the path.
    std::ofstream file(path);
    // One header and seven designs. The tests below count on that seven: 8 CSV lines with the
    // header, 7 JSON lines without it. A design added here changes both counts. 1e400 is past the
    // largest double, about 1.8e308, so that line cannot be read as a finite number.
    file << "field,length,median,step\n"
            "100,15,2,0.5\n"
            "150,30,3,0.5\n"
            "200,60,1.5,0.25\n"
            "250,7.5,2,0.5\n"
            "80,100,4,0.5\n"
            "120,1e400,2,0.5\n"
            "300,20,0.8,0.25\n";
    return path;
}

// Runs each command twice, with --jobs as the sole difference, and compares exit status and
// standard output. Standard error is shown when the output is empty but is not compared.
TEST(Properties, TheSameSeedGivesTheSameBytesOnOneThreadOrTwo) {
    QTemporaryDir dir;
    const std::string study = StudyFile(dir);
    // Sampled runs with a fixed seed, whole studies and a solve over a study, so the order in
    // which threads finish has several kinds of output it could disturb.
    const std::vector<std::vector<std::string>> commands = {
        With(kCounted, {"--vary", "kw=uniform:0.3:0.7", "--vary", "length=triangular:10:15:25", "--samples", "30",
                        "--seed", "7", "--format", "csv"}),
        With(kCounted, {"--vary", "field=normal:150:30", "--inlet", "10", "--limit", "3000", "--samples", "30",
                        "--seed", "11", "--format", "json"}),
        With(kCounted, {"--vary", "median=uniform:1:3", "--samples", "20", "--seed", "3"}),
        With(kCounted, {"--study", study, "--format", "csv"}),
        With(kCounted, {"--study", study, "--format", "json"}),
        {"--study", study, "--solve", "length", "--target", "0.9", "--max-diameter", "20"},
    };
    for (const std::vector<std::string>& args : commands) {
        const auto one = RunBatch(With(args, {"--jobs", "1"}));
        const auto two = RunBatch(With(args, {"--jobs", "2"}));
        std::string named;
        for (const std::string& a : args) named += a + " ";
        // Two runs that both print nothing would pass the comparison of outputs below, so an empty
        // output has to fail here.
        EXPECT_FALSE(one.out.empty()) << named << one.err;
        EXPECT_EQ(one.status, two.status) << named;
        EXPECT_EQ(one.out, two.out) << named;
    }
}

// Joins the output of shards 1/n to n/n in order and compares it with the unsharded run. Byte
// equality also means that the CSV header, which the whole has once, may appear once in the joined
// text and must come first.
TEST(Properties, ShardsJoinedEqualTheWhole) {
    QTemporaryDir dir;
    const std::string study = StudyFile(dir);
    // The last command gives no --seed, so its shards can match the whole only if the draws repeat
    // from one process to the next without one.
    const std::vector<std::vector<std::string>> commands = {
        With(kCounted, {"--study", study, "--format", "csv"}),
        With(kCounted, {"--study", study, "--format", "json"}),
        With(kCounted, {"--study", study, "--format", "csv-decimal-comma"}),
        With(kCounted, {"--vary", "kw=uniform:0.3:0.7", "--vary", "field=normal:120:20", "--samples", "17", "--seed",
                        "5", "--format", "csv"}),
        With(kCounted,
             {"--vary", "kw=normal:0.5:0.2", "--inlet", "10", "--limit", "2000", "--samples", "20", "--format", "csv"}),
    };
    for (const std::vector<std::string>& args : commands) {
        std::string named;
        for (const std::string& a : args) named += a + " ";
        const auto whole = RunBatch(args);
        // An assertion rather than an expectation: with an empty whole, empty shards would join to
        // an equal text and prove nothing.
        ASSERT_FALSE(whole.out.empty()) << named << whole.err;
        // The counts give even and uneven splits. Seven designs over 7 shards come to one apiece,
        // while 17 samples divide by none of the three and 20 samples divide by 2 but not by 3 or
        // 7.
        for (const int n : {2, 3, 7}) {
            std::string joined;
            // A shard without the faulty line completes: the whole's status
            // is the worst of its shards'.
            int worst = 0;
            // Shards are numbered from 1, and they must be appended in rising order, since the
            // joined text is compared as it stands.
            for (int k = 1; k <= n; ++k) {
                const auto shard = RunBatch(With(args, {"--shard", std::to_string(k) + "/" + std::to_string(n)}));
                // No third status is allowed. As every shard gives 0 or the whole's status, the
                // maximum kept in worst equals the whole's as soon as one shard carries it.
                EXPECT_TRUE(shard.status == 0 || shard.status == whole.status) << named << " shard " << k << "/" << n;
                worst = std::max(worst, shard.status);
                joined += shard.out;
            }
            EXPECT_EQ(worst, whole.status) << named << " in " << n << " shards";
            EXPECT_EQ(joined, whole.out) << named << " in " << n << " shards";
        }
    }
}

// Feeds the program's own output back to it as a study. That file has result columns such as total
// and status beside the inputs, so the reader has to accept them and still compute the same
// results.
TEST(Properties, AStudysOutputReadsBackAsTheSameStudy) {
    QTemporaryDir dir;
    const std::string study = StudyFile(dir);
    struct Case {
        const char* format;
        char sep;
    };
    const Case cases[] = {{"csv", ','}, {"csv-decimal-comma", ';'}};
    const auto first = RunBatch(With(kCounted, {"--study", study, "--format", "csv"}));
    // The CSV output ends its lines with CR LF, so it is split at that pair; the JSON output
    // further down is split at the default line end.
    const std::vector<std::string> firstLines = Lines(first.out, "\r\n");
    ASSERT_EQ(firstLines.size(), 8u) << first.out << first.err;
    for (const Case& c : cases) {
        const auto written = RunBatch(With(kCounted, {"--study", study, "--format", c.format}));
        // Named after the format, as in again-csv.csv, so neither round overwrites the other's
        // file or designs.csv, which is read again after the loop.
        const std::string again = dir.filePath(QString("again-%1.csv").arg(c.format)).toStdString();
        // Binary mode keeps the CR LF pairs as they were printed on every platform. The unnamed
        // stream is destroyed at the end of the statement, which flushes the file before the next
        // run opens it.
        std::ofstream(again, std::ios::binary) << written.out;
        // Read back, the output is the same study once more: the same
        // designs, totals and statuses, in the same format.
        const auto reread = RunBatch(With(kCounted, {"--study", again, "--format", c.format}));
        // Compared with the first writing and not with 0, because the study holds a design that
        // cannot complete and must fail the same way again.
        EXPECT_EQ(reread.status, written.status) << c.format << reread.err;
        EXPECT_EQ(reread.out, written.out) << c.format << reread.err;
        // And, as CSV, the lines of the first run.
        const auto asCsv = RunBatch(With(kCounted, {"--study", again, "--format", "csv"}));
        EXPECT_EQ(asCsv.out, first.out) << c.format << asCsv.err;
    }
    // The JSON lines of the study name the same designs with the same statuses.
    const auto json = RunBatch(With(kCounted, {"--study", study, "--format", "json"}));
    const std::vector<std::string> jsonLines = Lines(json.out);
    // JSON Lines have no header, so 8 CSV lines stand against 7 here, and JSON line i belongs to
    // CSV line i + 1. The assertion also keeps that index in range.
    ASSERT_EQ(jsonLines.size(), firstLines.size() - 1);
    const std::vector<std::string> header = runbatch::Fields(firstLines[0], ',');
    for (std::size_t i = 0; i < jsonLines.size(); ++i) {
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(jsonLines[i]), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << jsonLines[i];
        const std::vector<std::string> f = runbatch::Fields(firstLines[i + 1], ',');
        for (const char* name : {"field", "length", "median", "step", "status", "total"}) {
            // The column is found by its name in the header, so the check does not depend on
            // column order. A name that is not there leaves at equal to header.size(), and the
            // assertion stops the test before f is indexed with it.
            std::size_t at = 0;
            while (at < header.size() && header[at] != name) ++at;
            ASSERT_LT(at, header.size()) << name;
            EXPECT_EQ(runbatch::Text(o[name]), f[at]) << name << " of line " << i + 1;
        }
    }
}

// Checks form, not results: exit statuses are left alone, since some of these commands are given
// values that may not lead to a completed run, and those must print valid JSON too.
TEST(Properties, EveryJsonOutputParses) {
    QTemporaryDir dir;
    const std::string study = StudyFile(dir);
    const std::vector<std::vector<std::string>> commands = {
        With(kCounted, {"--format", "json"}),
        With(kCounted, {"--inlet", "10", "--limit", "50", "--format", "json"}),
        With(kCounted, {"--solve", "length", "--target", "0.95", "--format", "json"}),
        With(kCounted, {"--solve", "field", "--inlet", "8", "--limit", "30", "--format", "json"}),
        With(kCounted, {"--vary", "kw=uniform:0.4:0.6", "--samples", "10", "--format", "json"}),
        With(kCounted, {"--vary", "kw=uniform:0.4:0.6", "--inlet", "10", "--limit", "3000", "--samples", "10",
                        "--format", "json"}),
        {"--median", "3", "--converge", "--format", "json"},
        With(kCounted, {"--length", "1e400", "--format", "json"}),
        With(kCounted, {"--step", "30", "--format", "json"}),
    };
    for (const std::vector<std::string>& args : commands) {
        std::string named;
        for (const std::string& a : args) named += a + " ";
        const auto r = RunBatch(args);
        ASSERT_FALSE(r.out.empty()) << named << r.err;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << named << ": " << error.errorString().toStdString() << "\n"
                                                         << r.out;
        // fromJson accepts an array at the top level as well, so a clean parse alone does not show
        // that the output is an object.
        EXPECT_TRUE(doc.isObject()) << named;
    }
    // A study's JSON Lines: every line parses on its own.
    for (const std::vector<std::string>& args :
         {With(kCounted, {"--study", study, "--format", "json"}),
          std::vector<std::string>{"--study", study, "--solve", "length", "--target", "0.9", "--max-diameter", "20",
                                   "--format", "json"}}) {
        const auto r = RunBatch(args);
        const std::vector<std::string> lines = Lines(r.out);
        // One line for each design of the study, the faulty one included, whether the study is run
        // or solved.
        EXPECT_EQ(lines.size(), 7u) << r.out << r.err;
        for (const std::string& line : lines) {
            QJsonParseError error;
            // Parsed line by line because several objects one after another are not a single JSON
            // document, and fromJson would reject the output taken as a whole.
            const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
            EXPECT_TRUE(doc.isObject()) << line;
        }
    }
}

}  // namespace
