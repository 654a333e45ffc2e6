/*
 * Turns a question back into esp-batch arguments, and those into one command line. BatchArguments
 * writes the box options first, then what ModelArguments gives for the model, then the loading,
 * limit, solve and Monte Carlo. Values the question holds as text are passed on as text.
 */
#include "design/batchcommand.h"

#include "calc/textbits.h"
#include "design/distribution.h"
#include "design/modeltext.h"

namespace design {

namespace {

void Add(std::vector<BatchArgument>& args, std::string_view option, std::string value) {
    args.push_back({"--" + std::string(option)});
    args.push_back({std::move(value)});
}

}  // namespace

std::vector<BatchArgument> ModelArguments(const calc::Model& model) {
    std::vector<BatchArgument> args;
    if (!model.fields.empty()) Add(args, "fields", model.fieldsText);
    // The number decides whether the option is written, but the text is what gets written, so the
    // typed digits survive.
    if (model.sneakage != 0) Add(args, "sneakage", model.sneakageText);
    if (model.rapping != 0) Add(args, "rapping", model.rappingText);
    if (model.dust.kind != calc::DustKind::LogNormal) Add(args, "dust", model.dust.Text());
    if (model.slip != calc::SlipKind::Window) Add(args, "slip", model.slipText);
    for (const auto& [input, text] : GivenGasTexts(model)) Add(args, ModelTextOption(input), text);
    return args;
}

std::vector<BatchArgument> BatchArguments(const BatchQuestion& q) {
    std::vector<BatchArgument> args;
    // Points from a file or another kind of dust replace the median and sigma, so those two boxes
    // are left out.
    const bool boxDust = !q.sizeAnalysis && q.model.dust.kind == calc::DustKind::LogNormal;
    const bool oneField = q.model.fields.empty();
    for (const calc::InputInfo& i : calc::kInputs) {
        const bool dust = i.box == calc::Input::Edmed || i.box == calc::Input::Esigma;
        const bool field = i.box == calc::Input::EL || i.box == calc::Input::EE;
        if ((boxDust || !dust) && (oneField || !field)) Add(args, i.option, calc::Text(q.texts, i.box));
    }
    const std::vector<BatchArgument> model = ModelArguments(q.model);
    args.insert(args.end(), model.begin(), model.end());
    if (q.inlet) Add(args, "inlet", *q.inlet);
    if (q.limit) Add(args, "limit", *q.limit);
    if (q.solve) {
        Add(args, "solve", q.solve->input);
        if (q.solve->target) Add(args, "target", *q.solve->target);
        Add(args, "digits", std::to_string(q.solve->digits));
    }
    if (q.monteCarlo) {
        for (const VaryInput& v : q.monteCarlo->vary)
            Add(args, "vary", v.name + "=" + DistributionText(v.distribution));
        Add(args, "samples", std::to_string(q.monteCarlo->samples));
        Add(args, "seed", std::to_string(q.monteCarlo->seed));
    }
    if (q.converge) args.push_back({"--converge"});
    if (q.sizeAnalysis) {
        args.push_back({"--size-analysis"});
        // quote is false here, so BatchCommandLine writes the file name without passing it through
        // ShellQuoted.
        args.push_back({*q.sizeAnalysis, false});
    }
    // The fit is one more --vary, with the bare word "fit" in place of name=distribution, and it
    // follows the option naming the points it draws from.
    if (q.monteCarlo && q.monteCarlo->fit) Add(args, "vary", "fit");
    return args;
}

std::string BatchCommandLine(std::span<const BatchArgument> arguments) {
    std::string line = "esp-batch";
    for (const BatchArgument& a : arguments) line += " " + (a.quote ? calc::ShellQuoted(a.text) : a.text);
    return line;
}

}  // namespace design
