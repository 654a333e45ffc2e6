// esp-batch's whole command line, in-process: the fuzz bytes pick options
// and their values (from lists of hostile texts, or the bytes themselves
// where the value cannot make the run long) and the contents of a small
// study, size analysis and samples file. Every command line must end with
// a documented status, give JSON that parses when JSON was asked for, and
// write no nan or inf where a number stands; an abort or a sanitizer report
// ends the fuzzer itself.
//
// Values that set how much work a run does (dmax, the step, the samples,
// the tolerance of --converge, the threads) come only from the lists, so
// that each input stays within a second or so.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/program.h"
#include "check.h"

namespace {

// The fuzz bytes, read from the front; past the end every read is 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    bool Done() const { return at_ >= size_; }
    // Up to n bytes as text.
    std::string Text(std::size_t n) {
        std::string t;
        while (n-- && at_ < size_) t += static_cast<char>(data_[at_++]);
        return t;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

using Values = std::vector<const char*>;

const Values kNumbers = {"2",
                         "0.5",
                         "0",
                         "-0",
                         "-1",
                         "1e308",
                         "-1e308",
                         "1e-320",
                         "nan",
                         "inf",
                         "",
                         "abc",
                         "0,5",
                         "1e400",
                         "4OO",
                         "2.5x",
                         "  3",
                         "1e6",
                         "15",
                         "100",
                         "0.99",
                         "1.0001",
                         "-1e-9",
                         "1e-6",
                         "\xe2\x88\x92"
                         "1",
                         "99999999999999999999999"};

struct Choice {
    const char* name;  // without the dashes
    Values values;     // empty: a flag
    bool raw;          // the fuzz bytes may give the value
};

const std::vector<Choice> kChoices = {
    {"median", kNumbers, true},
    {"sigma", kNumbers, true},
    {"viscosity", kNumbers, true},
    {"length", kNumbers, true},
    {"spacing", kNumbers, true},
    {"field", kNumbers, true},
    {"gas-velocity", kNumbers, true},
    {"kw", kNumbers, true},
    {"diameter-decimals", kNumbers, true},
    {"density-decimals", kNumbers, true},
    {"decimals", kNumbers, true},
    {"max-diameter",
     {"2", "20", "200", "50", "500", "2000", "0", "-1", "1e308", "nan", "", "abc", "1e-320", "0,5", "2.5x", "inf"},
     false},
    {"step", {"2", "0.5", "1", "0.1", "0.25", "10", "0", "-0", "-1", "1e-300", "1e308", "nan", "", "0,25", "x"}, false},
    {"tolerance", {"50", "0", "-1", "1e-300", "1e308", "nan", "", "5,5", "1000000"}, false},
    {"as-typed", {}, false},
    {"size-analysis", {"lab.csv", "folder", "missing.csv", "empty.csv"}, false},
    {"solve", {"length", "gas-velocity", "field", "kw", "spacing", "median", "sigma", "x", ""}, false},
    {"target", kNumbers, true},
    {"digits", {"4", "1", "15", "0", "16", "abc", "-3"}, false},
    {"study", {"s.csv", "folder", "missing.csv", "empty.csv"}, false},
    {"converge", {}, false},
    {"converge-tolerance", {"0.01", "0.1", "0.5", "1e-12", "0", "1", "-1", "nan", "abc", ""}, false},
    {"jobs", {"1", "2", "0", "-1", "abc", "3"}, false},
    {"graph", kNumbers, true},
    {"xmax", kNumbers, true},
    {"ymax", kNumbers, true},
    {"inlet", kNumbers, true},
    {"limit", kNumbers, true},
    {"vary",
     {"kw=uniform:0.4:0.6", "length=normal:15:5", "field=triangular:50:100:150", "median=uniform:1:3",
      "inlet=uniform:8:12", "kw=uniform:-1e308:1e308", "x=uniform:1:2", "kw=normal:0:0", "kw=uniform:2:1", "fit",
      "sigma=uniform:0.5:1.5", "kw", "inlet=uniform:1e6:1e300", "length=normal:-5:1"},
     true},
    {"samples", {"1", "5", "12", "0", "-1", "abc", "2.5", ""}, false},
    {"seed", kNumbers, true},
    {"shard", {"1/2", "2/2", "3/2", "0/1", "1/1", "a/b", "2/7", "", "1/0"}, false},
    {"summarize", {"samples.csv", "missing.csv", "folder", "empty.csv"}, false},
    {"format", {"table", "csv", "csv-decimal-comma", "json", "xml", ""}, false},
    {"help", {}, false},
    {"version", {}, false},
};

const Values kStudies = {
    "median,length,kw\n2,15,0.5\n3,30,0.4\n",
    "length\n15\n",
    "median;length\n2;15\n3;2,47\n",
    "max-diameter,step,length\n20,0.5,15\n2,2,1\n",
    "median,inlet,limit\n2,10,50\n2,1e306,50\n",
    "length,status,error\n15,invalid,line 2: bad\n",
    "\xEF\xBB\xBF",
    "median,colour\n2,red\n",
};

const Values kLabs = {
    "Diameter, um;Cumulative undersize, %\n0.5;0\n1;4.2\n2;12.8\n5;38.5\n10;62.0\n20;84.1\n50;97.6\n100;100\n",
    "1;10\n2;50\n4;90\n",
    "1;50\n",
};

const Values kSamples = {
    "sample,kw,total,outlet,status\r\n1,0.5,0.9,,completed\r\n2,0.45,0.8,,completed\r\n",
    "sample,kw,total,status\r\n1,0.5,0.9,completed\r\n",
    "sample,length,total,outlet,status\r\n1,15,nan,inf,completed\r\n",
};

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One of the templates, or the fuzz bytes, or a template and the bytes after it.
std::string Contents(Bytes& bytes, const Values& templates) {
    const std::uint8_t pick = bytes.Next();
    const std::size_t which = pick % (templates.size() + 2);
    if (which < templates.size()) return templates[which];
    std::string raw = bytes.Text(bytes.Next() % 200);
    return which == templates.size() ? raw : std::string(templates[0]) + raw;
}

std::string ReadAll(FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    return text;
}

// Runs the program with its standard output and error in files. The
// streams are swapped, not the descriptors: a sanitizer's report and
// libFuzzer's own still reach the real standard error.
int RunCaptured(std::vector<std::string>& args, std::string& out, std::string& err) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    FILE* const realOut = stdout;
    FILE* const realErr = stderr;
    FILE* outFile = std::tmpfile();
    FILE* errFile = std::tmpfile();
    if (!outFile || !errFile) std::abort();
    stdout = outFile;
    stderr = errFile;
    const int status = batch::RunProgram(static_cast<int>(args.size()), argv.data());
    stdout = realOut;
    stderr = realErr;
    out = ReadAll(outFile);
    err = ReadAll(errFile);
    std::fclose(outFile);
    std::fclose(errFile);
    return status;
}

// An argument as the program reads it: a C string ends at its first NUL.
std::vector<std::string> AsRead(const std::vector<std::string>& args) {
    std::vector<std::string> read;
    for (const std::string& a : args) read.push_back(a.substr(0, a.find('\0')));
    return read;
}

bool IsNonFiniteWord(const std::string& text) {
    static const std::regex word("(^|[^A-Za-z_])[-+]?(nan|inf|infinity)([^A-Za-z_]|$)", std::regex::icase);
    return std::regex_search(text, word);
}

// A message quotes the text it refuses, 'nan' too: only the program's own
// numbers count, outside the quotes. A quote opens after a blank or a
// bracket, never inside a word ("the gas's order"), so a possessive does not
// pair with the next quote and leave the echoed text outside. A value that
// holds an apostrophe of its own beside a nan makes the quotes ambiguous:
// such a message is not judged.
bool HasNonFiniteNumber(const std::string& text, const std::vector<std::string>& read) {
    for (const std::string& a : read)
        if (a.find('\'') != std::string::npos && IsNonFiniteWord(a)) return false;
    static const std::regex quoted("(^|[^A-Za-z0-9])'[^'\n]*'");
    return IsNonFiniteWord(std::regex_replace(text, quoted, "$1''"));
}

// Whether the program answers --help or --version alone before anything
// else: in any of the spellings it takes ("--help", "--h", "-h", "-xh").
bool AnswersAlone(const std::vector<std::string>& read) {
    for (std::size_t i = 1; i < read.size(); ++i) {
        const std::string& a = read[i];
        if (a == "--") return false;
        if (a == "--help" || a == "--version" || a == "--h" || a == "--v") return true;
        if (a.size() > 1 && a[0] == '-' && a[1] != '-' && a.find('=') == std::string::npos &&
            a.find_first_of("hv") != std::string::npos)
            return true;
    }
    return false;
}

// The value of --name, the last given (as --name VALUE or --name=VALUE).
std::string ValueOf(const std::vector<std::string>& args, std::string_view name) {
    std::string value;
    const std::string joined = std::string(name) + "=";
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == name && i + 1 < args.size()) value = args[i + 1];
        if (args[i].starts_with(joined)) value = args[i].substr(joined.size());
    }
    return value;
}

bool Given(const std::vector<std::string>& args, std::string_view name) {
    const std::string joined = std::string(name) + "=";
    for (const std::string& a : args)
        if (a == name || a.starts_with(joined)) return true;
    return false;
}

std::string Shown(const std::vector<std::string>& args) {
    std::string shown;
    for (const std::string& a : args) shown += "'" + a + "' ";
    return shown;
}

void CheckJson(const std::string& text, const std::string& shown) {
    QJsonParseError error;
    QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError)
        fuzz::Fail("the JSON asked for parses", shown, error.errorString().toStdString() + "\n" + text);
}

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        char name[] = "/tmp/fuzz-command-line-XXXXXX";
        const char* made = mkdtemp(name);
        if (!made) std::abort();
        std::filesystem::create_directory(std::filesystem::path(made) / "folder");
        return std::filesystem::path(made);
    }();
    return folder;
}

// A seed's form, kept for the corpus: "ARGV" on a line and then one
// argument a line, the files named by their bare names. The values that set
// the work keep to their lists.
constexpr std::string_view kTextMode = "ARGV\n";

const Choice* ChoiceOf(std::string_view name) {
    for (const Choice& c : kChoices)
        if (name == std::string("--") + c.name) return &c;
    return nullptr;
}

std::string InFolder(const std::filesystem::path& folder, std::string value) {
    for (const char* file : {"s.csv", "lab.csv", "samples.csv", "empty.csv", "folder", "missing.csv"})
        if (value == file) value = (folder / file).string();
    return value;
}

// A value of c as the lists allow it: itself when the bytes may give it or
// it is on the list, else the list's first.
std::string Bounded(const Choice& c, const std::string& value) {
    if (c.raw || c.values.empty()) return value;
    for (const char* v : c.values)
        if (value == v) return value;
    return c.values.front();
}

void TextArguments(std::string_view text, const std::filesystem::path& folder, std::vector<std::string>& args) {
    std::vector<std::string> given;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        given.emplace_back(text.substr(from, end - from));
        from = end + 1;
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        std::string a = given[i];
        const std::size_t eq = a.find('=');
        if (a.starts_with("--") && eq != std::string::npos) {
            if (const Choice* c = ChoiceOf(a.substr(0, eq)))
                a = a.substr(0, eq + 1) + InFolder(folder, Bounded(*c, a.substr(eq + 1)));
            args.push_back(a);
            continue;
        }
        args.push_back(a);
        if (const Choice* c = ChoiceOf(a); c && !c->values.empty() && i + 1 < given.size())
            args.push_back(InFolder(folder, Bounded(*c, given[++i])));
    }
}

void PickedArguments(Bytes& bytes, const std::filesystem::path& folder, std::vector<std::string>& args) {
    for (int options = bytes.Next() % 9; options > 0 && !bytes.Done(); --options) {
        const Choice& c = kChoices[bytes.Next() % kChoices.size()];
        const std::string name = std::string("--") + c.name;
        if (c.values.empty()) {
            args.push_back(name);
            continue;
        }
        const std::uint8_t pick = bytes.Next();
        std::string value = c.raw && pick >= 240 ? bytes.Text(bytes.Next() % 40) : c.values[pick % c.values.size()];
        value = InFolder(folder, value);
        if (bytes.Next() % 4 == 0) {
            args.push_back(name + "=" + value);
        } else {
            args.push_back(name);
            args.push_back(value);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    const std::filesystem::path folder = Folder();
    WriteFile(folder / "s.csv", Contents(bytes, kStudies));
    WriteFile(folder / "lab.csv", Contents(bytes, kLabs));
    WriteFile(folder / "samples.csv", Contents(bytes, kSamples));
    WriteFile(folder / "empty.csv", "");

    // A few samples unless the bytes say how many: the default thousand
    // would make one input take long.
    std::vector<std::string> args = {"esp-batch", "--samples", "3"};
    const std::string_view whole(reinterpret_cast<const char*>(data), size);
    if (whole.starts_with(kTextMode))
        TextArguments(whole.substr(kTextMode.size()), folder, args);
    else
        PickedArguments(bytes, folder, args);
    // Pictures and standard input are for other tests.
    for (const std::string& a : args)
        if (a.starts_with("--plot") || a == "-") return 0;

    const std::string shown = Shown(args);
    std::string out, err;
    std::vector<std::string> run = args;
    const int status = RunCaptured(run, out, err);
    if (status < 0 || status > 7) fuzz::Fail("a documented status, 0 to 7", shown, std::to_string(status) + "\n" + err);
    const std::vector<std::string> read = AsRead(args);
    if (HasNonFiniteNumber(out, read)) fuzz::Fail("no nan or inf in the output", shown, out);
    if (HasNonFiniteNumber(err, read)) fuzz::Fail("no nan or inf in the messages", shown, err);
    if (status == 2 && err.empty()) fuzz::Fail("a usage error says why", shown, "");
    if (ValueOf(read, "--format") == "json" && !out.empty() && !AnswersAlone(read)) {
        if (Given(read, "--study")) {
            std::istringstream lines(out);
            for (std::string line; std::getline(lines, line);) CheckJson(line, shown);
        } else {
            CheckJson(out, shown);
        }
    }
    return 0;
}
