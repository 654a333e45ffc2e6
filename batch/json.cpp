/*
 * Builds JSON values as a tree and writes them as text. The static makers fill a Value, AppendTo
 * walks it recursively into one string, and AppendString quotes and escapes every key and string
 * on the way. Document writes the outer object piece by piece through out_, so a long table need
 * not be held in memory as a tree. Its calls must come in order: Add or BeginRows, Row and EndRows
 * as often as needed, then End once.
 */
#include "batch/json.h"

#include <cmath>

#include "calc/textbits.h"

namespace batch::json {

namespace {

// The length of the well-formed UTF-8 sequence that starts at text[i] (no
// overlong form, no surrogate, nothing above U+10FFFF), or 0 when the byte
// there starts none.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    std::size_t length = 0;
    // Only the second byte has a range that depends on the first: E0 and F0 raise its low end to
    // shut out overlong forms, ED lowers its high end to shut out surrogates, and F4 does so to
    // stop at U+10FFFF. Overlong two-byte forms fall out earlier, as C0 and C1 are not accepted as
    // first bytes.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF)
        length = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4)
        length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    // The size is compared first, so that a sequence cut off by the end of the text is refused
    // before any byte past the end is read.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = i + 2; k < i + length; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return length;
}

}  // namespace

// JSON is UTF-8: a byte of a text that is no part of a well-formed sequence
// (a file's name or a typed text in another encoding) is written as U+FFFD,
// the replacement character, so that the document stays valid.
void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    // Characters that need no change are not copied one at a time: each run is appended whole when
    // an escape interrupts it or the text ends. For a"b the run a is flushed, the quote is
    // escaped, plain moves to 2, and b follows after the loop.
    std::size_t plain = 0;  // start of the run of characters that pass as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            if (const std::size_t length = Utf8Length(text, i)) {
                // One less than the length, because the loop's own ++i steps over the last byte.
                i += length - 1;
                continue;
            }
            out.append(text.substr(plain, i - plain));
            // Only this one byte is replaced; the next is judged afresh, so three stray bytes in a
            // row give three replacement characters.
            plain = i + 1;
            out.append("\\ufffd");
            continue;
        }
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default: {
            const auto u = static_cast<unsigned char>(c);
            out.append("\\u00");
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xF]);
        }
        }
    }
    out.append(text.substr(plain));
    out.push_back('"');
}

Value Value::String(std::string_view text) {
    Value v;
    v.kind_ = Kind::String;
    v.text_ = std::string(text);
    return v;
}

Value Value::OptionalString(const std::optional<std::string>& text) { return text ? String(*text) : Value(); }

Value Value::Strings(std::span<const std::string> texts) {
    Value v = Array();
    for (const std::string& t : texts) v.Push(String(t));
    return v;
}

Value Value::Number(std::optional<double> value) {
    // The first test guards the second, which reads the optional.
    if (!value || !std::isfinite(*value)) return Value();
    return NumberText(calc::ShortestText(*value));
}

Value Value::Integer(std::int64_t value) { return NumberText(std::to_string(value)); }

// Goes through NumberText because that makes a Literal, which is written without quotes.
Value Value::Bool(bool value) { return NumberText(value ? "true" : "false"); }

Value Value::Bool(std::optional<bool> value) { return value ? Bool(*value) : Value(); }

Value Value::NumberText(std::string_view text) {
    Value v;
    // A default Value already holds the literal null, so an empty text just leaves it in place.
    if (!text.empty()) v.text_ = std::string(text);
    return v;
}

Value Value::Object(Members members) {
    Value v;
    v.kind_ = Kind::Object;
    v.members_ = std::move(members);
    return v;
}

Value Value::Array(std::vector<Value> items) {
    Value v;
    v.kind_ = Kind::Array;
    v.items_ = std::move(items);
    return v;
}

// Keys are not compared: adding one twice writes it twice. AppendTo writes members only for a
// value made by Object, and items only for one made by Array.
Value& Value::Add(std::string_view key, Value value) {
    members_.emplace_back(std::string(key), std::move(value));
    return *this;
}

Value& Value::Push(Value value) {
    items_.push_back(std::move(value));
    return *this;
}

void Value::AppendTo(std::string& out) const {
    switch (kind_) {
    case Kind::Literal: out.append(text_); break;
    case Kind::String: AppendString(out, text_); break;
    case Kind::Array:
        out.push_back('[');
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (i) out.append(", ");
            items_[i].AppendTo(out);
        }
        out.push_back(']');
        break;
    case Kind::Object:
        out.push_back('{');
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (i) out.append(", ");
            AppendString(out, members_[i].first);
            out.append(": ");
            members_[i].second.AppendTo(out);
        }
        out.push_back('}');
        break;
    }
}

std::string Value::Text() const {
    std::string text;
    AppendTo(text);
    return text;
}

// Starts a member in line_ without sending it; the caller appends the value and puts the line out.
// The comma goes before each member but the first, as it is not known here whether another will
// follow.
void Document::Key(std::string_view key) {
    line_.assign(first_ ? "{\n  " : ",\n  ");
    first_ = false;
    AppendString(line_, key);
    line_.append(": ");
}

void Document::Add(std::string_view key, const Value& value) {
    Key(key);
    value.AppendTo(line_);
    out_.Put(line_);
}

void Document::Add(const Members& members) {
    for (const auto& [key, value] : members) Add(key, value);
}

void Document::BeginRows(std::string_view key) {
    Key(key);
    line_.push_back('[');
    out_.Put(line_);
    // Starts the count afresh, so that a second array in the same document opens without a comma.
    rows_ = 0;
}

void Document::Row(const Value& item) {
    // The old count decides: 0 for the first row, which gets no comma.
    line_.assign(rows_++ ? ",\n    " : "\n    ");
    item.AppendTo(line_);
    out_.Put(line_);
}

// With no rows the bracket closes on the same line, giving "[]".
void Document::EndRows() { out_.Put(rows_ ? "\n  ]" : "]"); }

// first_ is still true when nothing was added, so the opening brace has to be written here too.
void Document::End() { out_.Put(first_ ? "{\n}\n" : "\n}\n"); }

}  // namespace batch::json
