#include "batch/options.h"

#include <utility>

#include "batch/optionchecks.h"
#include "batch/optiontable.h"
#include "batch/physicsoptions.h"
#include "calc/textbits.h"
#include "design/emission.h"
#include "design/inputcheck.h"
#include "words/problems.h"

namespace batch {

namespace {

using calc::SingleQuoted;

// An option found by its name: one of the boxes, or one of the table's.
struct Found {
    const calc::InputInfo* box = nullptr;
    const OptionEntry* option = nullptr;
    explicit operator bool() const { return box || option; }
    bool TakesValue() const { return box || !option->value.empty(); }
};

Found FindLong(std::string_view name) {
    for (const calc::InputInfo& b : calc::kInputs)
        if (b.option == name) return {&b, nullptr};
    for (const OptionEntry& x : OptionTable())
        if (x.name == name || (name.size() == 1 && x.shortName == name[0])) return {nullptr, &x};
    return {};
}

const OptionEntry* FindShort(char name) {
    for (const OptionEntry& x : OptionTable())
        if (x.shortName && x.shortName == name) return &x;
    return nullptr;
}

// Reads the arguments in order, storing each option's value as it comes, up
// to the first usage error or the first option the program answers alone.
class Walk {
public:
    Walk(std::span<const std::string_view> args, ParseResult& result) : args_(args), result_(result) {}

    void ReadAll() {
        bool optionsEnded = false;
        for (next_ = 0; next_ < args_.size() && !Done();) {
            const std::string_view arg = args_[next_++];
            if (optionsEnded || arg == "-" || !arg.starts_with('-'))
                Fail("unexpected argument " + SingleQuoted(arg));
            else if (arg == "--")
                optionsEnded = true;
            else if (arg.starts_with("--"))
                Long(arg);
            else
                Shorts(arg);
        }
    }

private:
    bool Done() const {
        const Options& o = result_.options;
        return !result_.ok() || o.help || o.version;
    }
    void Fail(std::string message) { result_.error = std::move(message); }

    // "--name", "--name=value" or "--name value".
    void Long(std::string_view arg) {
        const std::size_t eq = arg.find('=');
        const std::string_view spelled = arg.substr(0, eq);
        const Found found = FindLong(spelled.substr(2));
        if (!found) return Fail("unknown option " + SingleQuoted(spelled));
        std::string_view value;
        if (eq != std::string_view::npos) {
            if (!found.TakesValue()) return Fail(std::string(spelled) + " takes no value");
            value = arg.substr(eq + 1);
        } else if (found.TakesValue()) {
            // The value is always the next argument, even one that begins with a minus.
            if (next_ == args_.size()) return Fail(std::string(spelled) + " needs a value");
            value = args_[next_++];
        }
        Store(found, value);
    }

    // Short switches, alone or run together ("-hv"); all must be known.
    void Shorts(std::string_view arg) {
        const std::string_view letters = arg.substr(1);
        bool known = letters.find('=') == std::string_view::npos;
        for (char letter : letters) known = known && FindShort(letter);
        if (!known) return Fail("unknown option " + SingleQuoted(arg.substr(0, arg.find('='))));
        for (char letter : letters) {
            if (Done()) return;
            Store({nullptr, FindShort(letter)}, {});
        }
    }

    void Store(const Found& found, std::string_view value) {
        Options& o = result_.options;
        if (found.box)
            o.texts[static_cast<std::size_t>(found.box->box)] = std::string(value);
        else
            result_.error = found.option->apply(o, value);
    }

    std::span<const std::string_view> args_;
    ParseResult& result_;
    std::size_t next_ = 0;
};

// The usage error of the first text given that the window would read
// otherwise than written, or whose value means nothing; then of a limit no
// cleaning is needed for; nothing when none.
Refusal StrictInputError(const Options& o) {
    for (const calc::InputInfo& b : calc::kInputs)
        if (const std::optional<std::string>& text = o.Text(b.box))
            if (const std::optional<design::InputFault> fault = design::CheckInput(b.box, *text))
                return words::English(*fault);
    if (o.inlet && o.limit) {
        const std::optional<double> inlet = design::ReadPositive(*o.inlet), limit = design::ReadPositive(*o.limit);
        if (inlet && limit)
            if (const std::optional<design::LimitFault> fault = design::CheckLimit(*inlet, *limit))
                return words::English(*fault);
    }
    return {};
}

}  // namespace

ParseResult ParseArguments(std::span<const std::string_view> args) {
    ParseResult result;
    Walk(args, result).ReadAll();
    Options& typed = result.options;
    // "air" stands for air's viscosity at the gas's temperature, whichever came first.
    if (const std::optional<std::string>& v = typed.Text(calc::Input::Evjaz); v && *v == "air")
        typed.texts[static_cast<std::size_t>(calc::Input::Evjaz)] = AirViscosityText(typed.model);
    const Options& o = result.options;
    if (result.ok() && !o.help && !o.version) result.error = CombinationError(o);
    // Checked once every argument is read: a later --help still answers.
    if (result.ok() && !o.help && !o.version && !o.asTyped) result.error = StrictInputError(o);
    return result;
}

}  // namespace batch
