#pragma once
// Small pieces of text that every layer writes the same way: trimming,
// quoting what was typed, the width of UTF-8 text, numbers for messages and
// files. No Qt here.

#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

// Without the blanks (spaces and tabs) at either end.
std::string_view TrimBlanks(std::string_view text);

// 'text', the way messages quote what was typed.
std::string SingleQuoted(std::string_view text);

// One word of a POSIX shell's command line that reads back as the text:
// as it stands when it holds only characters no shell treats specially,
// else in single quotes, each ' written '\''.
std::string ShellQuoted(std::string_view text);

// Characters, not bytes, of UTF-8 text.
std::size_t Utf8Width(std::string_view text);

// The shortest text that reads back as the same double; whatever the locale.
std::string ShortestText(double value);

// `digits` significant digits in the shorter of plain and exponent form
// (17 reads back as the same double); whatever the locale.
std::string SignificantText(double value, int digits);

}  // namespace calc
