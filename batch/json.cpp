#include "batch/json.h"

#include <cmath>

#include "calc/textbits.h"

namespace batch::json {

void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t plain = 0;  // start of the run of characters that pass as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
    if (!value || !std::isfinite(*value)) return Value();
    return NumberText(calc::ShortestText(*value));
}

Value Value::Integer(std::int64_t value) { return NumberText(std::to_string(value)); }

Value Value::Bool(bool value) { return NumberText(value ? "true" : "false"); }

Value Value::Bool(std::optional<bool> value) { return value ? Bool(*value) : Value(); }

Value Value::NumberText(std::string_view text) {
    Value v;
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
    rows_ = 0;
}

void Document::Row(const Value& item) {
    line_.assign(rows_++ ? ",\n    " : "\n    ");
    item.AppendTo(line_);
    out_.Put(line_);
}

void Document::EndRows() { out_.Put(rows_ ? "\n  ]" : "]"); }

void Document::End() { out_.Put(first_ ? "{\n}\n" : "\n}\n"); }

}  // namespace batch::json
