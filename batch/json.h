#pragma once
// esp-batch's JSON, built as values and written in one place, in the one
// layout every output has: a document's members a line each, indented two
// blanks, the values inline ({"a": 1, "b": [2, 3]}), the table's rows a line
// each. A value keeps the order its members are added in.
//
// Our own writer rather than a library's: the outputs are held byte for
// byte (the tests, the README and users' scripts read them), and the
// libraries at hand neither keep this layout (nlohmann's dump has no ", "
// separators; Qt's orders an object's keys) nor write a number as the text
// we give (1 as 1, not 1.0; six significant digits where more would be
// noise). No Qt here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tabletext/out.h"

namespace batch::json {

class Value;
using Members = std::vector<std::pair<std::string, Value>>;

class Value {
public:
    // null
    Value() = default;
    static Value String(std::string_view text);
    // null for none
    static Value OptionalString(const std::optional<std::string>& text);
    static Value Strings(std::span<const std::string> texts);
    // The shortest text that reads back as the value; null for none, and
    // for a value that is not finite (JSON has no nan or inf).
    static Value Number(std::optional<double> value);
    static Value Integer(std::int64_t value);
    static Value Bool(bool value);
    static Value Bool(std::optional<bool> value);
    // A number already written (six significant digits, a drawn text); null
    // for an empty text.
    static Value NumberText(std::string_view text);
    static Value Object(Members members = {});
    static Value Array(std::vector<Value> items = {});

    // Adds a member to an object, an item to an array.
    Value& Add(std::string_view key, Value value);
    Value& Push(Value value);

    // The inline form.
    void AppendTo(std::string& out) const;
    std::string Text() const;

private:
    enum class Kind { Literal, String, Array, Object };
    Kind kind_ = Kind::Literal;
    std::string text_ = "null";  // a literal's text, a string's characters
    std::vector<Value> items_;
    Members members_;
};

// "text" with JSON's escapes.
void AppendString(std::string& out, std::string_view text);

// A document written member by member as it is made: "{", the members a
// line each, "}" and a line end.
class Document {
public:
    explicit Document(tabletext::Out& out) : out_(out) {}
    void Add(std::string_view key, const Value& value);
    void Add(const Members& members);
    // A member whose array is written item by item, each item on a line of
    // its own: the table's rows, however many.
    void BeginRows(std::string_view key);
    void Row(const Value& item);
    void EndRows();
    void End();

private:
    void Key(std::string_view key);
    tabletext::Out& out_;
    std::string line_;
    bool first_ = true;
    std::uint64_t rows_ = 0;
};

}  // namespace batch::json
