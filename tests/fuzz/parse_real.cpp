// Reading reals: any text reads bit for bit as its longest valid beginning,
// a valid text reads close to its exact decimal value, NaN never comes out,
// and the double conversion faults exactly when the value leaves the double
// range.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/fpfault.h"
#include "calc/numtext.h"
#include "check.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the longest beginning of s that is a valid real, or -1 when
// no beginning is (the empty text is not valid).
long LongestValidBeginning(std::string_view s) {
    enum State { Blanks, Sign, Mantissa, E, ExpSign, Exp, Dead } state = Blanks;
    bool point = false;
    long longest = -1;
    for (std::size_t i = 0; i < s.size() && state != Dead; ++i) {
        const char c = s[i];
        const bool e = c == 'e' || c == 'E';
        const bool sign = c == '+' || c == '-';
        switch (state) {
        case Blanks:
            state = c == ' '     ? Blanks
                    : sign       ? Sign
                    : IsDigit(c) ? Mantissa
                    : c == '.'   ? (point = true, Mantissa)
                    : e          ? E
                                 : Dead;
            break;
        case Sign: state = IsDigit(c) ? Mantissa : c == '.' ? (point = true, Mantissa) : e ? E : Dead; break;
        case Mantissa:
            state = IsDigit(c) ? Mantissa : c == '.' && !point ? (point = true, Mantissa) : e ? E : Dead;
            break;
        case E: state = sign ? ExpSign : IsDigit(c) ? Exp : Dead; break;
        case ExpSign: state = IsDigit(c) ? Exp : Dead; break;
        case Exp: state = IsDigit(c) ? Exp : Dead; break;
        case Dead: break;
        }
        if (state == Mantissa || state == Exp) longest = static_cast<long>(i + 1);
    }
    return longest;
}

bool SameBits(long double a, long double b) {
    // The 80 bits of the x87 format; the rest of the object is padding.
    return std::memcmp(&a, &b, 10) == 0;
}

// What a valid text must read as, by its parts: the decimal value when the
// exponent stays within the scaling's reach, else infinity or zero.
void CheckValue(std::string_view valid, long double read) {
    std::size_t i = 0;
    while (valid[i] == ' ') ++i;
    const bool negative = valid[i] == '-';
    FUZZ_REQUIRE(std::signbit(read) == negative, valid, fuzz::Hex(read));

    long significant = 0, fraction = 0;
    bool point = false, nonZero = false;
    for (; i < valid.size() && valid[i] != 'e' && valid[i] != 'E'; ++i) {
        if (valid[i] == '.') {
            point = true;
            continue;
        }
        if (!IsDigit(valid[i])) continue;
        if (valid[i] != '0') nonZero = true;
        if (nonZero) ++significant;
        if (point) ++fraction;
    }
    if (!nonZero) {
        FUZZ_REQUIRE(read == 0, valid, fuzz::Hex(read));
        return;
    }
    long exponent = 0;
    if (i < valid.size()) {
        std::size_t j = i + 1;
        const bool expNegative = valid[j] == '-';
        if (valid[j] == '-' || valid[j] == '+') ++j;
        for (; j < valid.size(); ++j) exponent = std::min(exponent * 10 + (valid[j] - '0'), 1000000L);
        if (expNegative) exponent = -exponent;
    }
    const long k = exponent - fraction;
    if (k >= 5120) {
        FUZZ_REQUIRE(std::isinf(read), valid, fuzz::Hex(read));
        return;
    }
    if (k <= -5120) {
        FUZZ_REQUIRE(read == 0, valid, fuzz::Hex(read));
        return;
    }
    if (significant > 4000) return;  // the digits alone may overflow
    const long double exact = std::fabs(std::strtold(std::string(valid).c_str(), nullptr));
    if (!(exact > LDBL_MIN * 0x1p64L && exact < LDBL_MAX / 2)) return;
    // One rounding per digit step and per factor of the power of ten, each
    // factor itself rounded: the read value stays within that many units.
    const long double tolerance = exact * static_cast<long double>(2 * significant + 8) * 0x1p-64L;
    FUZZ_REQUIRE(std::fabs(std::fabs(read) - exact) <= tolerance, valid,
                 "read " + fuzz::Hex(read) + " exact " + fuzz::Hex(exact));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    calc::fpu::Clear();

    const long double read = calc::ParseReal(text);
    FUZZ_REQUIRE(!(calc::fpu::Status() & calc::fpu::kFaults), text, "flags left set");
    FUZZ_REQUIRE(!std::isnan(read), text, fuzz::Hex(read));

    const long longest = LongestValidBeginning(text);
    const long double expected =
        longest < 0 ? 0.0L : calc::ParseReal(text.substr(0, static_cast<std::size_t>(longest)));
    FUZZ_REQUIRE(SameBits(read, expected), text,
                 "read " + fuzz::Hex(read) + ", its valid beginning (" + std::to_string(longest) +
                     " characters) reads " + fuzz::Hex(expected));
    if (longest >= 0) CheckValue(text.substr(0, static_cast<std::size_t>(longest)), expected);

    // The double: rounded from the same value, and the overflow fault exactly
    // when that rounding leaves the range.
    volatile double rounded = static_cast<double>(read);
    calc::fpu::Clear();
    bool overflow = false;
    double value = 0;
    try {
        value = calc::TextToDouble(text);
    } catch (const calc::FpFault& fault) {
        FUZZ_REQUIRE(fault.kind() == calc::FpKind::Overflow, text, fault.what());
        overflow = true;
    }
    FUZZ_REQUIRE(overflow == std::isinf(rounded), text, fuzz::Hex(read));
    if (!overflow) {
        const double r = rounded;
        FUZZ_REQUIRE(std::memcmp(&value, &r, sizeof value) == 0, text, fuzz::Hex(value) + " vs " + fuzz::Hex(r));
    }
    calc::fpu::Clear();
    return 0;
}
