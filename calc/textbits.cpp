/*
 * Independent helpers with no shared state, each working only from its arguments. TrimBlanks alone
 * returns a view, which points into the caller's characters and lasts no longer than they do.
 */
#include "calc/textbits.h"

#include <charconv>

namespace calc {

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string SingleQuoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::size_t Utf8Width(std::string_view text) {
    std::size_t chars = 0;
    // UTF-8 continuation bytes look like 10xxxxxx, so counting the other bytes counts characters:
    // C3 A9 (é) adds 1.
    for (char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return chars;
}

std::string ShortestText(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::string SignificantText(double value, int digits) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::string ShellQuoted(std::string_view text) {
    // Empty text is not plain: without its pair of quotes the shell would see no word at all.
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789_-./=:,+@%") == std::string_view::npos;
    if (plain) return std::string(text);
    std::string quoted = "'";
    // A quote cannot be escaped inside single quotes, so it closes them, adds \' and reopens them.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace calc
