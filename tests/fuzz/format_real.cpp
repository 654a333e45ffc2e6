// Writing reals: the width only pads (at most 255, never cuts); a fixed-point
// text reads back as the value to its written decimals; a scientific text's
// digits and exponent agree with the value; a negative value's text is the
// positive one's with a minus sign; decimals above 216 write as 216.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/fpfault.h"
#include "calc/numtext.h"
#include "check.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Detail(long double v, std::int32_t width, std::int32_t decimals, const std::string& more = "") {
    return fuzz::Hex(v) + " width " + std::to_string(width) + " decimals " + std::to_string(decimals) + more;
}

// The text without its padding, checking that the padding is blanks only and
// that the width was honoured.
std::string Unpadded(const std::string& text, std::size_t coreLength, std::int32_t width, const std::string& detail) {
    const std::size_t padded = width > 255 ? 255 : width < 0 ? 0 : static_cast<std::size_t>(width);
    FUZZ_REQUIRE(text.size() == std::max(coreLength, padded), text, detail);
    const std::size_t blanks = text.size() - coreLength;
    FUZZ_REQUIRE(text.find_first_not_of(' ') >= blanks, text, detail);
    return text.substr(blanks);
}

void CheckFixed(long double v, std::int32_t width, std::int32_t decimals, const std::string& text) {
    const std::string detail = Detail(v, width, decimals);
    const std::size_t start = text.find_first_not_of(' ');
    FUZZ_REQUIRE(start != std::string::npos, text, detail);
    const std::string core = Unpadded(text, text.size() - start, width, detail);

    // Shape: [-]digits[.decimals], no leading zero but a lone one.
    std::size_t i = 0;
    FUZZ_REQUIRE((core[0] == '-') == static_cast<bool>(std::signbit(v)), text, detail);
    if (core[0] == '-') ++i;
    const std::size_t intStart = i;
    while (i < core.size() && IsDigit(core[i])) ++i;
    FUZZ_REQUIRE(i > intStart && (core[intStart] != '0' || i == intStart + 1), text, detail);
    const std::int32_t written = decimals > 216 ? 216 : decimals;
    if (written > 0) {
        FUZZ_REQUIRE(i < core.size() && core[i] == '.', text, detail);
        const std::size_t fracStart = ++i;
        while (i < core.size() && IsDigit(core[i])) ++i;
        FUZZ_REQUIRE(static_cast<std::int32_t>(i - fracStart) == written, text, detail);
    }
    FUZZ_REQUIRE(i == core.size(), text, detail);

    // Read back: within half a unit of the last written decimal, plus what
    // the 18-digit string and the reading's roundings may lose.
    const long double a = std::fabs(v);
    const long double read = calc::ParseReal(text);
    const long double tolerance = 0.5L * std::pow(10.0L, -static_cast<long double>(written)) +
                                  4e-17L * std::max(1.0L, a) + a * static_cast<long double>(core.size() + 4) * 0x1p-63L;
    FUZZ_REQUIRE(std::fabs(read - v) <= tolerance, text, detail + " reads " + fuzz::Hex(read));
}

void CheckScientific(long double v, std::int32_t width, std::int32_t decimals, const std::string& text) {
    const std::string detail = Detail(v, width, decimals);
    const std::int64_t wanted = static_cast<std::int64_t>(width) - 8;
    const std::size_t n = static_cast<std::size_t>(wanted < 2 ? 2 : wanted > 18 ? 18 : wanted);
    FUZZ_REQUIRE(text.size() >= n + 8, text, detail);
    const std::string core = Unpadded(text, n + 8, width, detail);

    // Shape: sign or blank, d.ddd, E, exponent sign, four digits.
    FUZZ_REQUIRE(core[0] == (std::signbit(v) ? '-' : ' '), text, detail);
    FUZZ_REQUIRE(IsDigit(core[1]) && core[2] == '.', text, detail);
    for (std::size_t i = 3; i < n + 2; ++i) FUZZ_REQUIRE(IsDigit(core[i]), text, detail);
    FUZZ_REQUIRE(core[n + 2] == 'E' && (core[n + 3] == '+' || core[n + 3] == '-'), text, detail);
    for (std::size_t i = n + 4; i < n + 8; ++i) FUZZ_REQUIRE(IsDigit(core[i]), text, detail);

    const long double a = std::fabs(v);
    if (a == 0) {
        FUZZ_REQUIRE(core.substr(1) == "0." + std::string(n - 1, '0') + "E+0000", text, detail);
        return;
    }
    FUZZ_REQUIRE(core[1] != '0', text, detail);
    if (!(a > LDBL_MIN * 0x1p64L && a < LDBL_MAX / 2)) return;
    // The mantissa keeps n digits and may drop the last one after a carry:
    // within one unit of its last digit, plus the digit string's own error.
    const long double read = std::fabs(std::strtold(core.c_str(), nullptr));
    const long double relative = std::pow(10.0L, 1.0L - static_cast<long double>(n)) + 5e-17L;
    FUZZ_REQUIRE(std::fabs(read - a) <= a * relative, text, detail + " reads " + fuzz::Hex(read));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 13) return 0;
    std::int16_t width16, decimals16;
    std::memcpy(&width16, data, 2);
    std::memcpy(&decimals16, data + 2, 2);
    std::int32_t width = width16, decimals = decimals16;
    long double v;
    if (size >= 15 && (data[4] & 1)) {
        // A full extended value: 64-bit significand, 15-bit exponent, sign.
        std::uint64_t significand;
        std::uint16_t exponent;
        std::memcpy(&significand, data + 5, 8);
        std::memcpy(&exponent, data + 13, 2);
        v = std::ldexp(static_cast<long double>(significand), (exponent & 0x7FFF) - 16383 - 63);
        if (exponent & 0x8000) v = -v;
    } else {
        double d;
        std::memcpy(&d, data + 5, 8);
        v = d;
    }
    if (data[4] & 2) width = static_cast<std::int8_t>(data[0]);
    if (data[4] & 4) decimals = static_cast<std::int8_t>(data[2]);
    // The ends of the 32-bit range, where width and decimals arithmetic could wrap.
    if (data[4] & 8) width = (data[4] & 16) ? INT32_MAX - data[0] : INT32_MIN + data[0];
    if (data[4] & 32) decimals = (data[4] & 64) ? INT32_MAX - data[2] : INT32_MIN + data[2];
    calc::fpu::Clear();

    const std::string text = calc::FormatReal(v, width, decimals);
    const std::string detail = Detail(v, width, decimals);
    FUZZ_REQUIRE(!(calc::fpu::Status() & calc::fpu::kFaults), text, detail + " left flags set");

    if (std::isnan(v) || std::isinf(v)) {
        const std::string word = std::isnan(v) ? "Nan" : v > 0 ? "+Inf" : "-Inf";
        FUZZ_REQUIRE(Unpadded(text, word.size(), width, detail) == word, text, detail);
        calc::fpu::Clear();
        return 0;
    }
    if (decimals > 216) FUZZ_REQUIRE(text == calc::FormatReal(v, width, 216), text, detail);
    if (!std::signbit(v)) {
        // Rounding is half away from zero: the negative text mirrors the positive.
        std::string mirrored = calc::FormatReal(-v, 0, decimals);
        const std::string positive = calc::FormatReal(v, 0, decimals);
        const std::string expected = positive[0] == ' ' ? "-" + positive.substr(1) : "-" + positive;
        FUZZ_REQUIRE(mirrored == expected, mirrored, detail);
    }
    const bool scientific = decimals < 0 || std::fabs(v) >= 0x1p120L;
    FUZZ_REQUIRE((text.find('E') != std::string::npos) == scientific, text, detail);
    if (scientific)
        CheckScientific(v, width, decimals, text);
    else
        CheckFixed(v, width, decimals, text);
    calc::fpu::Clear();
    return 0;
}
