#pragma once
// Number text: how numbers are read from what the user types and written
// into the cells, labels and spinner. The point is the only decimal
// separator, whatever the locale. Text that is not a valid number is never
// rejected: it reads as its longest valid beginning.

#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

// Reads a real in extended precision. A decimal exponent of 5120 or more in
// magnitude reads as infinity (positive) or 0 (negative). A reading that
// overflows leaves no fault flag behind.
long double ParseReal(std::string_view text);
// The same, telling where the number read ends: 0 when the text holds no
// number, text.size() when it was read whole.
long double ParseReal(std::string_view text, std::size_t& end);

// ParseReal rounded to double; a magnitude beyond the double range raises
// the overflow fault.
double TextToDouble(std::string_view text);

// Right-aligned fixed-point text (decimals >= 0) or scientific text
// (decimals < 0, or a magnitude of 2^120 or more). Never cut, at most 255
// characters of padding.
std::string FormatReal(long double value, std::int32_t width, std::int32_t decimals);

struct IntText {
    std::int32_t value;
    bool valid;  // the whole text is an integer
};

// Reads a 32-bit integer: decimal with an optional sign, or hexadecimal after
// "$", "x", "X", "0x" or "0X". An invalid text gives its longest valid
// beginning (0 when there is none) with valid == false.
IntText ParseIntText(std::string_view text);
inline std::int32_t ParseInt(std::string_view text) { return ParseIntText(text).value; }

// A spin edit's value: its text read as an integer when the whole text is
// one, else the box's lower limit; never clamped.
inline std::int32_t SpinValue(std::string_view text, std::int32_t minValue) {
    const IntText read = ParseIntText(text);
    return read.valid ? read.value : minValue;
}

std::string FormatInt(std::int32_t value, std::int32_t width);

// The first `capacity` characters of `text`.
std::string CopyToCapacity(std::string_view text, std::size_t capacity);

// Round to nearest (ties to even) and truncate toward zero, to 64 bits.
// NaN or a result outside the signed 64-bit range raises the invalid-operation fault.
std::int64_t RoundToInt64(long double value);
std::int64_t TruncToInt64(long double value);

// The low 32 bits of a 64-bit integer, as where a rounded real goes into a 32-bit field.
inline std::int32_t Low32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

}  // namespace calc
