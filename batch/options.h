#pragma once
// The batch program's command line, read once from left to right against the
// table of the inputs and the option table (batch/optiontable.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <vector>

#include "calc/inputs.h"
#include "calc/physics.h"

#include "design/uncertainty.h"

namespace batch {

enum class Format { Table, Csv, CsvDecimalComma, Json };

inline constexpr int kGraphCount = 5;

struct Options {
    // The texts to type, indexed by calc::Input; a box left out keeps its stored text.
    std::array<std::optional<std::string>, calc::kInputCount> texts;
    std::optional<int> graph;         // item of CB1
    std::optional<std::string> xmax;  // typed into SEXm with CBX unchecked
    std::optional<std::string> ymax;  // typed into SEYm with CBY unchecked
    Format format = Format::Table;
    std::optional<std::string> plot;          // the graph's file, its kind by its extension
    std::optional<std::string> report;        // the PDF report's file
    std::string reportCommand;                // the command line that gives the report's numbers
    std::optional<std::string> sizeAnalysis;  // file whose fitted median and sigma are typed
    std::optional<std::string> solve;         // the input solved for: length, gas-velocity, field, spacing or kw
    std::optional<std::string> target;        // the total efficiency it must reach, as given
    int digits = 4;                           // significant digits of the answer
    std::optional<std::string> study;         // file of designs, "-" for standard input
    int jobs = 0;                             // threads; 0: one per core
    bool converge = false;                    // dmax and the step chosen until the total no longer depends on them
    double convergeTolerance = 0.01;          // the share of the penetration the tail and the step may each move
    bool convergeToleranceGiven = false;
    std::optional<std::string> inlet;     // dust loading at the inlet, g/m³, as given
    std::optional<std::string> limit;     // allowed outlet concentration, mg/m³, as given
    std::vector<design::VaryInput> vary;  // inputs drawn by Monte Carlo, in the order given
    bool varyFit = false;                 // median and sigma drawn from the fit's uncertainty
    std::uint64_t samples = 1000;
    bool samplesGiven = false;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    int shard = 1, shards = 1;  // --shard K/N: the K-th of N parts
    bool asTyped = false;       // the texts run as the window reads them, unchecked
    bool help = false;
    bool version = false;
    // The model of the unit (--fields, --sneakage, --rapping, --dust,
    // --slip): the window's own when none is given.
    calc::Model model;
    bool fieldsGiven = false;
    // --sizes: the diameters told one by one, µm, and the text as given.
    std::vector<double> sizes;
    std::string sizesText;
    // --summarize: the sample CSVs of --vary, in order; "-" for standard input.
    std::vector<std::string> summarize;

    const std::optional<std::string>& Text(calc::Input box) const { return texts[static_cast<std::size_t>(box)]; }
};

// Why an option's value, or a combination of options, is refused: the
// usage error; nothing when it is taken.
using Refusal = std::optional<std::string>;

struct ParseResult {
    Options options;
    Refusal error;  // nothing when the arguments were understood
    bool ok() const { return !error; }
};

// args excludes the program's name. "--name value" and "--name=value" are
// alike; an option's value is always the next argument, so negative numbers
// ("--median -3") need no "=". A later option overrides an earlier one; "--"
// ends the options. The arguments are read in order up to the first usage
// error or the first of -h/--help and -v/--version.
ParseResult ParseArguments(std::span<const std::string_view> args);

std::string UsageText();
// "esp-batch 1.5.0" and a line end.
std::string VersionText();

}  // namespace batch
