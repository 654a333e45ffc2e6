/*
 * Rebuilds a Monte Carlo's summary from sample lines written earlier, instead of running all the
 * samples again. SummarizeCommand refuses options that do not fit, then hands UncertaintySummary a
 * source that opens the files, fills the tally through ReadSamples and runs sample 1 afresh to
 * compare it with the files. ReadSamples draws each sample again from the seed and compares the
 * texts, so lines from another seed or other --vary options end the run with a message. The header
 * and the running sample number carry over from one input to the next, so shards must come in
 * order.
 */
#include "batch/summarize.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "batch/program.h"
#include "batch/uncertaintycommand.h"
#include "calc/modelrun.h"
#include "calc/workers.h"
#include "design/csvreader.h"
#include "design/emission.h"
#include "design/trial.h"
#include "calc/textbits.h"

namespace batch {

namespace {

std::string Joined(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + fields[i];
    return text;
}

// The whole text must be a decimal count that fits 64 bits: for an unsigned type from_chars takes
// no sign or leading space, and the end test refuses trailing text such as "7x".
std::optional<std::uint64_t> Whole(const std::string& text) {
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

std::optional<double> Finite(const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan", hence the isfinite test; "1e999" already fails as out
    // of range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<design::Status> StatusOf(const std::string& name) {
    // Comparing with StatusName keeps the spelling read here equal to the one UncertaintyCommand
    // writes.
    for (const design::Status s : {design::Status::Completed, design::Status::EndedOnPage, design::Status::Fault})
        if (name == design::StatusName(s)) return s;
    return std::nullopt;
}

int UsageError(const std::string& error) {
    std::fprintf(stderr, "esp-batch: %s\n", error.c_str());
    return kUsageError;
}

}  // namespace

std::string ReadSamples(const std::vector<std::pair<std::string, std::istream*>>& inputs,
                        const design::UncertaintySetup& setup, design::SampleTally& tally) {
    // On an error the tally keeps the samples added so far, so it may be used only when the
    // returned text is empty.
    tally = {};
    const std::vector<std::string> header = SampleHeader(setup);
    // Four columns of SampleHeader are not drawn: number, total, outlet and status. With two drawn
    // inputs the header has 6 names: the inputs are fields 1 and 2, and total, outlet and status
    // are fields 3, 4 and 5.
    const std::size_t drawn = header.size() - 4;
    // Numbers run from 1 to count and are drawn at index number - 1, which needs setup.first to be
    // 0; SummarizeCommand sees to that by refusing more than one shard.
    const std::uint64_t count = setup.last - setup.first;
    std::uint64_t seen = 0;  // samples read: the next is seen + 1
    bool headed = false;
    for (const auto& [file, in] : inputs) {
        design::CsvReader reader(*in);
        design::CsvRecord r;
        for (bool first = true; reader.Next(r); first = false) {
            const std::string at = file + ": line " + std::to_string(r.line) + ": ";
            // Each input may open with a header, but only as its first record; further down the
            // word "sample" fails as a number.
            if (first && !r.fields.empty() && r.fields[0] == "sample") {
                if (r.fields != header)
                    return at + "the header " + Joined(r.fields) + " is not the run's " + Joined(header) +
                           ": give the --vary options the samples were drawn with";
                headed = true;
                continue;
            }
            if (!headed)
                return at + "the samples begin with their header (" + Joined(header) +
                       "): give the shards in order, shard 1 first";
            if (r.fields.size() != header.size())
                return at + std::to_string(r.fields.size()) + " fields where the header has " +
                       std::to_string(header.size());
            const std::optional<std::uint64_t> number = Whole(r.fields[0]);
            if (!number || *number == 0) return at + "the sample number '" + r.fields[0] + "' is no count from 1";
            // The order of these tests picks the message: after sample 5, another 5 is told as a
            // repeat, a 7 as sample 6 missing, and a number above count as beyond the end even if
            // it also leaves a gap.
            if (*number <= seen)
                return at + "sample " + r.fields[0] + " again, after sample " + std::to_string(seen) +
                       ": each sample once, the shards in order";
            if (*number > count) return at + "sample " + r.fields[0] + " beyond --samples " + std::to_string(count);
            if (*number != seen + 1)
                return at + "sample " + std::to_string(seen + 1) + " is missing (the line holds sample " + r.fields[0] +
                       ")";
            seen = *number;
            const design::Sample s = design::DrawSample(setup, *number - 1);
            // Texts are compared, not values, so a value rewritten in another notation is refused
            // even if it is numerically equal.
            for (std::size_t k = 0; k < drawn; ++k)
                if (r.fields[1 + k] != s.texts[k])
                    return at + "sample " + r.fields[0] + " has " + header[1 + k] + " " + r.fields[1 + k] +
                           " where --seed " + std::to_string(setup.seed) + " draws " + s.texts[k] +
                           ": give the run's --seed and --vary";
            const std::string& totalText = r.fields[1 + drawn];
            const std::string& outletText = r.fields[2 + drawn];
            const std::optional<design::Status> status = StatusOf(r.fields[3 + drawn]);
            if (!status) return at + "the status '" + r.fields[3 + drawn] + "' is none of completed, page or fault";
            const bool completed = *status == design::Status::Completed;
            const std::optional<double> total = Finite(totalText);
            if (completed && !total) return at + "the total '" + totalText + "' of a completed sample is no number";
            std::optional<double> inlet;
            // Called for the inlet it leaves in its last argument; without one the sample gets
            // neither an outlet nor a verdict on the limit.
            design::SampleTexts(setup, s, inlet);
            std::optional<double> outlet;
            std::optional<bool> meets;
            if (completed && inlet) {
                outlet = design::OutletOf(calc::DescribedShare(setup.model), *inlet, *total);
                if (setup.limit) meets = design::Decide(*outlet, 0, *setup.limit) == design::Verdict::Meets;
            }
            // An unfinished sample, or one without an inlet, must have an empty outlet field.
            const std::string expected = outlet ? calc::ShortestText(*outlet) : "";
            if (outletText != expected)
                return at + "sample " + r.fields[0] + " has the outlet '" + outletText + "' where its total and " +
                       (inlet ? "inlet give '" + expected + "'" : "no --inlet give none") + ": give the run's --inlet";
            tally.Add(*number - 1, completed, total.value_or(0), outlet, meets, s.redraws);
        }
        // r still holds what the last Next left in it, which is why it is declared outside the
        // loop. A failed read is told first, since it can also cut a quoted field short.
        if (in->bad()) return file + ": could not be read to its end";
        if (r.unclosedQuote) return file + ": line " + std::to_string(r.line) + ": a quoted field is not closed";
    }
    if (!headed && inputs.size()) return inputs.front().first + ": no samples, not even their header";
    // With --samples 100, 99 samples read names sample 100 as missing, and 90 read names samples
    // 91 to 100.
    if (seen != count)
        return "the files hold " + std::to_string(seen) + " samples where --samples is " + std::to_string(count) +
               (seen + 1 == count ? ": sample " + std::to_string(count) + " is missing"
                : seen < count
                    ? ": samples " + std::to_string(seen + 1) + " to " + std::to_string(count) + " are missing"
                    : "");
    return {};
}

int SummarizeCommand(const Options& options, const FittedDust* dust, calc::Workers& pool) {
    const auto usage = [](const std::string& error) {
        std::fprintf(stderr, "esp-batch: %s\nTry 'esp-batch --help' for the options.\n", error.c_str());
        return int(kUsageError);
    };
    if (options.vary.empty() && !options.varyFit)
        return usage(
            "--summarize needs the run's --vary options (and its --seed and --samples): they tell what "
            "the samples drew");
    if (options.format == Format::Csv || options.format == Format::CsvDecimalComma)
        return usage("--summarize prints the summary, as a table or json: the samples are the files it reads");
    if (options.shards > 1) return usage("--summarize reads every shard: leave out --shard");

    return UncertaintySummary(
        options, dust, pool, [&](const design::UncertaintySetup& setup, design::SampleTally& tally) {
            // inputs keeps bare pointers to the streams. Holding each stream by unique_ptr keeps
            // its address fixed while the vector grows, and files lives until ReadSamples is done.
            std::vector<std::unique_ptr<std::ifstream>> files;
            std::vector<std::pair<std::string, std::istream*>> inputs;
            for (const std::string& name : options.summarize) {
                if (name == "-") {
                    inputs.emplace_back("standard input", &std::cin);
                    continue;
                }
                // A folder opens, but reading it fails inside the stream: say so before.
                std::error_code folderError;
                if (std::filesystem::is_directory(name, folderError))
                    return UsageError(name + ": " + std::strerror(EISDIR));
                files.push_back(std::make_unique<std::ifstream>(name, std::ios::binary));
                if (!*files.back()) return UsageError(name + ": cannot be read");
                inputs.emplace_back(name, files.back().get());
            }
            if (const std::string error = ReadSamples(inputs, setup, tally); !error.empty()) return UsageError(error);
            // The files' totals were run at the settings and inputs given here
            // when the first sample runs here to its total, bit for bit.
            const design::Sample first = design::RunOneSample(setup, 0, pool);
            // firstUnfinished holds an index, so 0 means that sample 1 did not complete, while an
            // empty one differs from 0. The front total can stand for sample 1 only if that sample
            // completed, and lowest is tested first so that front() is not called on an empty
            // list.
            const bool same = first.Completed() ? tally.lowest && (tally.totals.front() == first.trial.etaTotal &&
                                                                   tally.firstUnfinished != 0)
                                                : tally.firstUnfinished == 0;
            if (!same)
                return UsageError("sample 1 runs here to " +
                                  (first.Completed()
                                       ? "the total " + calc::ShortestText(first.trial.etaTotal)
                                       : std::string("the status ") + design::StatusName(first.trial.status)) +
                                  ", not to what the files hold: give the run's inputs and settings "
                                  "(--max-diameter, --step, --tolerance or --converge, ...)");
            return int(kCompleted);
        });
}

}  // namespace batch
