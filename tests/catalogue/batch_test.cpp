// The catalogue of bad input through the built esp-batch, one process per
// case: its exit status, the fault's message, the page and the first row.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/catalogue/badinput.h"

namespace {

using catalogue::BadInput;

// Starts the batch program once per catalogue case, turns its output into a Result and compares
// that with what the case promises. RunBatch splits standard error in two: warning lines must
// match the JSON list in order, the rest stays in err for the case to judge. The parameterised
// test then checks status, error, page and first row separately, so one run can report several
// mismatches.
struct Result {
    bool finished = false;
    int status = -1;
    QJsonObject json;
    std::string err;
};

Result RunBatch(const BadInput& c) {
    QStringList args = {"--format", "json", "--as-typed"};
    // Option and text go as separate arguments with no shell between, so blanks, tabs, an empty
    // text or "-2" reach the program unchanged.
    for (const auto& [box, text] : c.typed) args << QString::fromStdString("--" + box) << QString::fromStdString(text);
    QProcess process;
    process.start(QStringLiteral(ESP_BATCH_PROGRAM), args);
    Result r;
    // No time limit. A program that fails to start or crashes leaves finished false, which ends
    // the test before its output is judged.
    r.finished = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit;
    r.status = process.exitCode();
    r.json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    // The warnings go to standard error and into JSON alike: they are checked
    // against each other here, and the rest of standard error by the cases.
    const std::string err = process.readAllStandardError().toStdString();
    std::vector<std::string> warned;
    for (std::size_t from = 0; from < err.size();) {
        // A last line without a newline still counts: for "a\nb" the ends are 1 and 3, then from
        // becomes 4 and the loop stops.
        const std::size_t end = std::min(err.find('\n', from), err.size());
        const std::string line = err.substr(from, end - from);
        if (line.starts_with("esp-batch: warning: "))
            warned.push_back(line.substr(20));
        else
            r.err += line + "\n";
        from = end + 1;
    }
    std::vector<std::string> listed;
    for (const QJsonValue& w : r.json["warnings"].toArray()) listed.push_back(w.toString().toStdString());
    EXPECT_EQ(warned, listed);
    return r;
}

std::vector<std::string> Strings(const QJsonValue& v) {
    std::vector<std::string> lines;
    for (const QJsonValue& line : v.toArray()) lines.push_back(line.toString().toStdString());
    return lines;
}

class BatchCatalogue : public ::testing::TestWithParam<BadInput> {};

TEST_P(BatchCatalogue, GivesItsStatusMessagePageAndRow) {
    const BadInput& c = GetParam();
    const Result r = RunBatch(c);
    ASSERT_TRUE(r.finished) << r.err;
    // A fault outranks a page: stepsBeyondCountAndMaxBeyondRounding has both and expects 3, while
    // its page is still compared below.
    const int expectedStatus = !c.message.empty() ? 3 : c.page != catalogue::ExpectedPage::None ? 1 : 0;
    EXPECT_EQ(r.status, expectedStatus) << r.err;
    if (c.message.empty()) {
        // A missing key is undefined, not null, so output that is not JSON fails here.
        EXPECT_TRUE(r.json["error"].isNull()) << r.json["error"].toString().toStdString();
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_EQ(r.json["error"].toString().toStdString(), c.message);
        EXPECT_EQ(r.err, "esp-batch: " + c.message + "\n");
    }
    if (c.page == catalogue::ExpectedPage::None)
        EXPECT_TRUE(r.json["page"].isNull());
    else
        EXPECT_EQ(Strings(r.json["page"]), catalogue::PageLines(c.page));
    if (!c.row.empty()) {
        EXPECT_EQ(Strings(r.json["rows"].toArray()[0]), c.row);
    }
}

INSTANTIATE_TEST_SUITE_P(BadInput, BatchCatalogue, ::testing::ValuesIn(catalogue::Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
