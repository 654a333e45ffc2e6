#pragma once
// Runs the built esp-batch and reads what it prints, as a script would.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace runbatch {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// What a started process printed, once it has ended.
inline Result Finished(QProcess& process) {
    Result r;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) return r;
    r.status = process.exitCode();
    r.out = process.readAllStandardOutput().toStdString();
    r.err = process.readAllStandardError().toStdString();
    return r;
}

inline Result RunBatch(const std::vector<std::string>& args,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                       const QString& workingDirectory = {}) {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    QProcess process;
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(ESP_BATCH_PROGRAM), list);
    return Finished(process);
}

// What a shell prints running a command line that starts "esp-batch ", in
// folder, its program the built esp-batch: as a reader runs a report's
// command.
inline Result Shell(std::string command, const QString& folder) {
    const std::string program = "esp-batch ";
    EXPECT_TRUE(command.starts_with(program)) << command;
    command = "'" + std::string(ESP_BATCH_PROGRAM) + "' " + command.substr(program.size());
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromStdString(command)});
    return Finished(process);
}

// Standard error without the warnings, which tell of the inputs and not of
// what the case checks.
inline std::string Unwarned(const std::string& err) {
    std::string kept;
    std::size_t from = 0;
    while (from < err.size()) {
        std::size_t end = err.find('\n', from);
        end = end == std::string::npos ? err.size() : end + 1;
        const std::string line = err.substr(from, end - from);
        if (!line.starts_with("esp-batch: warning: ")) kept += line;
        from = end;
    }
    return kept;
}

inline std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + end.size();
    }
    EXPECT_EQ(from, text.size()) << "the output does not end with a line end";
    return lines;
}

// The fields of a CSV line without quotes, split at sep.
inline std::vector<std::string> Fields(const std::string& line, char sep = ',') {
    std::vector<std::string> f(1);
    for (char c : line) {
        if (c == sep)
            f.emplace_back();
        else
            f.back() += c;
    }
    return f;
}

inline QJsonObject Json(const Result& r) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << r.out;
    return doc.object();
}

inline std::string Text(const QJsonValue& v) { return v.toString().toStdString(); }

// The arguments args followed by more.
inline std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The arguments on one line, for a failure's message.
inline std::string Joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
    return line;
}

// A short table that counts nearly all the default dust.
inline const std::vector<std::string> kCounted = {"--max-diameter", "20", "--step", "0.5"};

// The share of the dust the density describes, sqrt(2 pi / 6.2832), to 20
// digits by hand, and as the program's formula computes it in double.
inline constexpr long double kShare = 0.99999883078455221349L;
inline const double kM = std::sqrt(2 * M_PI / 6.2832);

// A lab's size analysis: cumulative undersize in percent, semicolons.
inline constexpr const char* kLabTable =
    "Diameter, um;Cumulative undersize, %\n"
    "0.5;0\n1;4.2\n2;12.8\n5;38.5\n10;62.0\n20;84.1\n50;97.6\n100;100\n";

}  // namespace runbatch
