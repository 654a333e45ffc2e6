#pragma once
// A failed property aborts the fuzzer with the input's reading, so that
// libFuzzer keeps the input as a crash artifact.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, std::string_view text, const std::string& detail) {
    std::fprintf(stderr, "property failed: %s\n  text: \"", what);
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02x", c);
    }
    std::fprintf(stderr, "\"\n  %s\n", detail.c_str());
    std::abort();
}

inline std::string Hex(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La (%.21Lg)", v, v);
    return buf;
}

}  // namespace fuzz

#define FUZZ_REQUIRE(cond, text, detail)                    \
    do {                                                    \
        if (!(cond)) ::fuzz::Fail(#cond, (text), (detail)); \
    } while (0)
