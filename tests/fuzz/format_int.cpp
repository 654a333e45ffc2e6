// Writing integers: every 32-bit value the input holds is written as its
// decimal digits, right-aligned in the width (at most 255), never cut, and
// reads back as itself, valid; a copy into a fixed capacity keeps the first
// characters; a stray character after the number leaves its value.

#include <cstdint>
#include <cstring>
#include <string>

#include "calc/numtext.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    std::int16_t rawWidth;
    std::memcpy(&rawWidth, data, sizeof rawWidth);
    const std::int32_t width = rawWidth;
    const char stray = static_cast<char>(data[2]);
    for (std::size_t at = 3; at + 4 <= size; at += 4) {
        std::int32_t v;
        std::memcpy(&v, data + at, sizeof v);
        const std::string digits = std::to_string(v);
        const std::string text = calc::FormatInt(v, width);
        const std::size_t padded = width > 255 ? 255 : width < 0 ? 0 : static_cast<std::size_t>(width);
        const std::string expected =
            padded > digits.size() ? std::string(padded - digits.size(), ' ') + digits : digits;
        FUZZ_REQUIRE(text == expected, digits, "width " + std::to_string(width) + ": \"" + text + "\"");

        const calc::IntText back = calc::ParseIntText(text);
        FUZZ_REQUIRE(back.valid && back.value == v, text, std::to_string(back.value));

        if (!(stray >= '0' && stray <= '9')) {
            const calc::IntText beginning = calc::ParseIntText(text + stray);
            FUZZ_REQUIRE(!beginning.valid && beginning.value == v, text + stray, std::to_string(beginning.value));
        }

        const std::size_t capacity = static_cast<unsigned char>(stray) % 16;
        FUZZ_REQUIRE(calc::CopyToCapacity(text, capacity) == text.substr(0, capacity), text,
                     "capacity " + std::to_string(capacity));
    }
    return 0;
}
