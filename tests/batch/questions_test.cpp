// --solve and --study through the built esp-batch: the answers, the exit
// statuses, and a study's lines against each design run alone by the window.

#include <QLocale>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using runbatch::Fields;
using runbatch::Json;
using runbatch::Lines;
using runbatch::RunBatch;
using runbatch::Text;

// Drops leading spaces and leaves trailing ones; a text that is empty or all spaces gives an empty
// string. A run's JSON pads its total on the left, while a solve's total and a study's cell do
// not, so the padded one goes through here before they are compared.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

TEST(Solve, PrintsTheAnswerAsJsonFieldsAndEachNoAnswerHasItsStatus) {
    const auto r = RunBatch(
        {"--solve", "gas-velocity", "--target", "0.95", "--max-diameter", "20", "--step", "0.1", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject j = Json(r);
    EXPECT_EQ(Text(j["solve"]), "gas-velocity");
    EXPECT_EQ(j["target"].toDouble(), 0.95);
    // The value and its neighbour are one step apart in the last printed digit: 0.02699 - 0.02698
    // = 0.00001. The answer is therefore the last printed value that still reaches the target.
    EXPECT_EQ(Text(j["value"]), "0.02698");
    EXPECT_EQ(Text(j["neighbour"]), "0.02699");
    // The answer checked in the window's own run: its full total reaches the
    // target, the neighbour's does not.
    const auto at = [](const std::string& value) {
        // The diameter range and step must equal those of the solve above, or the totals would
        // come from a different table and could not be compared.
        return Json(RunBatch({"--gas-velocity", value, "--max-diameter", "20", "--step", "0.1", "--format", "json"}));
    };
    EXPECT_EQ(Trimmed(Text(at(Text(j["value"]))["total"])), Text(j["total"]));
    // Uses total_value, the unrounded number; the displayed total could round to the same text on
    // both sides of 0.95.
    EXPECT_GE(at(Text(j["value"]))["total_value"].toDouble(), 0.95);
    EXPECT_LT(at(Text(j["neighbour"]))["total_value"].toDouble(), 0.95);

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Status 5 goes with a question that was understood but has no answer, status 2 with a command
    // line that is refused as a usage error.
    const Case cases[] = {
        {{"--solve", "length", "--target", "0.9"}, 5, "the table counts 50.0 % of the particles, up to dmax 2"},
        {{"--solve", "length", "--target", "1.5"}, 5, "the target must be a share between 0 and 1"},
        {{"--solve", "length", "--target", "0.5", "--sigma", "1", "--as-typed"}, 5, "ends on a message page"},
        {{"--solve", "length", "--target", "0.5", "--length", "-1", "--as-typed"},
         5,
         "the search starts from a positive value"},
        {{"--solve", "length"}, 2, "--solve needs --target"},
        {{"--solve", "width", "--target", "0.5"}, 2, "--solve takes length, gas-velocity, field or spacing"},
        {{"--solve", "field", "--target", "0.5", "--plot", "a.png"}, 2, "--solve draws no graph"},
    };
    for (const Case& c : cases) {
        const auto n = RunBatch(c.args);
        EXPECT_EQ(n.status, c.status) << c.message;
        // The message is looked for as a part of standard error, so other text around it does not
        // matter.
        EXPECT_NE(n.err.find(c.message), std::string::npos) << n.err;
    }
}

// A study's messages on standard error come in the order of its lines:
// a line that does not run is told between the warnings of the designs
// before and after it, on any number of threads.
TEST(Study, MessagesComeInTheOrderOfTheLines) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("designs.csv").toStdString();
    std::ofstream(path) << "length,field\n15,100\n15,4OO\n16,100\n";
    for (const char* jobs : {"1", "2"}) {
        const auto r = RunBatch({"--study", path, "--jobs", jobs});
        ASSERT_NE(r.err.find("design 1:"), std::string::npos) << r.err;
        ASSERT_NE(r.err.find("design 3:"), std::string::npos) << r.err;
        EXPECT_LT(r.err.find("design 1:"), r.err.find("line 3:")) << r.err;
        EXPECT_LT(r.err.find("line 3:"), r.err.find("design 3:")) << r.err;
    }
}

TEST(Study, LinesEqualEachDesignAloneWithOneThreadOrMany) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("designs.csv").toStdString();
    std::ofstream(path) << "median,sigma,field,length\n"
                           "2,2,100,15\n"
                           "1,3,150,40\n"
                           "2,1,100,15\n"
                           "0,2,100,15\n"
                           "2,2\n"
                           "3,1.5,80,\"2,5\"\n";
    const std::vector<std::string> common = {"--study", path, "--max-diameter", "10", "--step", "0.25", "--as-typed"};
    // Copies the common arguments before adding to them, so the runs differ in nothing but --jobs.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = common;
        args.insert(args.end(), more.begin(), more.end());
        return RunBatch(args);
    };
    const auto one = with({"--jobs", "1"});
    const auto many = with({"--jobs", "3"});
    EXPECT_EQ(one.status, 6);
    EXPECT_EQ(many.out, one.out);
    EXPECT_NE(one.err.find("line 6: 2 fields, but the header names 4"), std::string::npos) << one.err;
    const auto lines = Lines(one.out, "\r\n");
    // A line a line: the one that cannot run keeps its place.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "median,sigma,field,length,total,coverage,rows,status,error,warnings");
    EXPECT_EQ(Fields(lines[5])[7], "invalid") << lines[5];

    // The designs above without the short line, which has no field or length to run alone with.
    // The texts are passed on as written, "2,5" included.
    const std::vector<std::vector<std::string>> designs = {{"2", "2", "100", "15"},
                                                           {"1", "3", "150", "40"},
                                                           {"2", "1", "100", "15"},
                                                           {"0", "2", "100", "15"},
                                                           {"3", "1.5", "80", "2,5"}};
    for (std::size_t i = 0; i < designs.size(); ++i) {
        const auto& d = designs[i];
        const auto alone = RunBatch({"--median", d[0], "--sigma", d[1], "--field", d[2], "--length", d[3],
                                     "--max-diameter", "10", "--step", "0.25", "--format", "json", "--as-typed"});
        const QJsonObject j = Json(alone);
        std::vector<std::string> f = Fields(lines[i < 4 ? i + 1 : i + 2]);
        // Fields splits inside quotes too, which makes two pieces of the length and moves later
        // columns up by one. Dropping a piece puts total back at 4, coverage at 5, rows at 6,
        // status at 7 and error at 8.
        if (i == 4) f.erase(f.begin() + 3);  // "2,5" was quoted
        EXPECT_EQ(f[4], Trimmed(Text(j["total"]))) << i;
        // A null coverage is an empty cell. Otherwise the cell must hold the shortest digits that
        // read back as the same double, so the comparison loses no precision.
        EXPECT_EQ(f[5],
                  j["coverage"].isNull()
                      ? ""
                      : QString::number(j["coverage"].toDouble(), 'g', QLocale::FloatingPointShortest).toStdString())
            << i;
        EXPECT_EQ(f[6], std::to_string(j["rows"].toArray().size())) << i;
        // Translates the exit status of the single run into the study's word: 0 is completed, 1 is
        // page, and anything else counts as a fault.
        const std::string status = alone.status == 0 ? "completed" : alone.status == 1 ? "page" : "fault";
        EXPECT_EQ(f[7], status) << i;
        if (status == "fault") {
            EXPECT_EQ(f[8], Text(j["error"])) << i;
        }
    }
}

}  // namespace
