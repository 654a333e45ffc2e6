// Reading integers: any text reads as its longest valid beginning (0 when
// none), marked valid exactly when the whole text is, and every value read
// comes back through its decimal and hexadecimal texts.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "calc/numtext.h"
#include "check.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Reading {
    long length = -1;  // of the longest valid beginning, -1 when none
    std::int32_t value = 0;
};

// Decimal: blanks, an optional sign, digits while the value before each digit
// is at most 214748364 and the value fits 32 bits. Hexadecimal after "$",
// "x", "X", "0x" or "0X" (no sign): digits while the value before each is at
// most 268435455, the value a 32-bit pattern.
Reading LongestValidBeginning(std::string_view s) {
    Reading best;
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) return best;

    std::size_t hex = 0;
    if (s[i] == '$' || s[i] == 'x' || s[i] == 'X')
        hex = i + 1;
    else if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X'))
        hex = i + 2;
    if (hex) {
        std::uint64_t v = 0;
        for (std::size_t j = hex; j < s.size() && HexDigit(s[j]) >= 0 && v <= 268435455u; ++j) {
            v = v * 16 + static_cast<std::uint64_t>(HexDigit(s[j]));
            best = {static_cast<long>(j + 1), static_cast<std::int32_t>(static_cast<std::uint32_t>(v))};
        }
        // "0x" with no hexadecimal digit: its valid beginning is the "0".
        if (best.length < 0 && s[i] == '0') best = {static_cast<long>(i + 1), 0};
        return best;
    }
    const bool negative = s[i] == '-';
    if (s[i] == '-' || s[i] == '+') ++i;
    std::int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v <= 214748364; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > (negative ? 2147483648LL : 2147483647LL)) break;
        best = {static_cast<long>(i + 1), static_cast<std::int32_t>(negative ? -v : v)};
    }
    return best;
}

void RoundTrip(std::int32_t v, std::string_view from) {
    const std::string decimal = calc::FormatInt(v, 0);
    const calc::IntText back = calc::ParseIntText(decimal);
    FUZZ_REQUIRE(back.valid && back.value == v, from, decimal);
    FUZZ_REQUIRE(decimal == std::to_string(v), from, decimal);
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(v));
    const calc::IntText fromHex = calc::ParseIntText(hex);
    FUZZ_REQUIRE(fromHex.valid && fromHex.value == v, from, hex);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const calc::IntText read = calc::ParseIntText(text);
    const Reading expected = LongestValidBeginning(text);
    FUZZ_REQUIRE(
        read.value == expected.value, text,
        "read " + std::to_string(read.value) + ", its valid beginning reads " + std::to_string(expected.value));
    FUZZ_REQUIRE(read.valid == (expected.length == static_cast<long>(size)), text,
                 "valid " + std::to_string(read.valid));
    FUZZ_REQUIRE(calc::ParseInt(text) == read.value, text, "ParseInt");
    if (expected.length >= 0) {
        const calc::IntText beginning = calc::ParseIntText(text.substr(0, static_cast<std::size_t>(expected.length)));
        FUZZ_REQUIRE(beginning.valid && beginning.value == read.value, text, "the valid beginning alone");
    }
    RoundTrip(read.value, text);
    return 0;
}
