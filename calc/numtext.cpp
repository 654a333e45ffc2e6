#include "calc/numtext.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "calc/fpfault.h"
#include "calc/pow10.h"

namespace calc {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Beyond this, a decimal exponent reads as out of range either way, however
// many fraction digits a text can hold; capping keeps the count from
// overflowing on absurdly long exponents.
constexpr std::int64_t kExponentCap = 1000000000000000;
constexpr std::int32_t kScaleLimit = 5120;

std::string PadLeft(std::string text, std::int32_t width) {
    if (width > 255) width = 255;
    if (width > 0 && static_cast<std::size_t>(width) > text.size())
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

}  // namespace

long double ParseReal(std::string_view s) {
    std::size_t end = 0;
    return ParseReal(s, end);
}

long double ParseReal(std::string_view s, std::size_t& end) {
    end = 0;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && s[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    // An exponent counts only with a digit.
    auto completeExponentAt = [&](std::size_t j) {
        if (j >= n || (s[j] != 'e' && s[j] != 'E')) return false;
        ++j;
        if (j < n && (s[j] == '-' || s[j] == '+')) ++j;
        return j < n && IsDigit(s[j]);
    };
    // A sign with nothing usable after it is no number at all: not even a
    // negative zero.
    const bool bodyStarts = i < n && (IsDigit(s[i]) || s[i] == '.' || completeExponentAt(i));
    if (!bodyStarts) return 0.0L;

    // value = value * 10 + digit, in extended precision. While the value
    // stays below 2^64 every step is exact, so it is gathered as an integer
    // (the same value, far faster) and taken over by extended arithmetic
    // from the first digit that could round.
    std::uint64_t whole = 0;
    bool exact = true;
    long double value = 0.0L;
    auto addDigit = [&](char c) {
        const auto digit = static_cast<unsigned>(c - '0');
        if (exact && whole <= (UINT64_MAX - 9) / 10) {
            whole = whole * 10 + digit;
            return;
        }
        if (exact) {
            value = static_cast<long double>(whole);
            exact = false;
        }
        value = value * 10.0L + static_cast<long double>(digit);
    };
    std::int64_t fractionDigits = 0;
    while (i < n && IsDigit(s[i])) addDigit(s[i++]);
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i])) {
            addDigit(s[i++]);
            ++fractionDigits;
        }
    }
    if (exact) value = static_cast<long double>(whole);
    std::int64_t exponent = 0;
    end = i;
    if (completeExponentAt(i)) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (s[j] == '-' || s[j] == '+')) {
            expNegative = s[j] == '-';
            ++j;
        }
        while (j < n && IsDigit(s[j])) {
            exponent = exponent * 10 + (s[j++] - '0');
            if (exponent > kExponentCap) exponent = kExponentCap;
        }
        end = j;
        if (expNegative) exponent = -exponent;
    }
    const std::int64_t k = exponent - fractionDigits;
    const bool digitsOverflowed = std::isinf(value);
    if (value != 0.0L) {
        if (k >= kScaleLimit)
            value = std::numeric_limits<long double>::infinity();
        else if (k <= -kScaleLimit)
            value = 0.0L;
        else
            value = ScalePow10(value, static_cast<std::int32_t>(k));
    }
    if (negative) value = -value;
    // Reading never reports: an overflow to infinity, the only fault the
    // reading can meet, is left for the caller to judge, and the flags are
    // cleared.
    if (std::isinf(value) || digitsOverflowed) [[unlikely]]
        fpu::Clear();
    return value;
}

double TextToDouble(std::string_view text) {
    const long double v = ParseReal(text);
    if (std::fabs(v) > static_cast<long double>(std::numeric_limits<double>::max())) {
        // Rounding to double overflows only above the largest double plus
        // half an ulp; values between round down to the largest double.
        double d = static_cast<double>(v);
        fpu::Check(d);
        if (std::isinf(d)) fpu::RaiseKind(FpKind::Overflow);
        return d;
    }
    return static_cast<double>(v);
}

// ---- writing reals ----

namespace {

struct Digits {
    int carry = 0;    // the digit before D1, 0 or 1
    char d[18] = {};  // D1..D18 as '0'..'9'
};

// Scaling loop: finds e and m with 1 <= m < 16 for a > 0.
void Scale(long double& m, std::int32_t& e) {
    while (m != 0.0L) {
        const int u = std::ilogb(m);
        const std::int32_t k = (u * 19728) >> 16;  // floor, also for negative u
        if (k == 0) break;
        m = ScalePow10(m, -k);
        e += k;
    }
}

Digits MakeDigits(long double m) {
    Digits r;
    // m < 16, so the product rounds (to nearest, ties to even, the unit's
    // mode) to an integer well inside the signed 64-bit range.
    std::int64_t v;
    const long double p = m * 1e17L;
    asm("fistpll %0" : "=m"(v) : "t"(p) : "st");
    if (v >= 1000000000000000000LL) {
        v -= 1000000000000000000LL;
        r.carry = 1;
    }
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 17; i >= 0; --i) {
        r.d[i] = static_cast<char>('0' + u % 10);
        u /= 10;
    }
    return r;
}

// Rounds half up on the digit string, keeping n digits D1..Dn (and the carry).
void KeepDigits(Digits& r, std::int32_t n) {
    if (n >= 18 || n < 0) return;
    if (r.d[n] < '5') return;
    for (std::int32_t i = n - 1; i >= 0; --i) {
        if (r.d[i] == '9') {
            r.d[i] = '0';
        } else {
            ++r.d[i];
            return;
        }
    }
    ++r.carry;
}

char DigitAt(const Digits& r, std::int32_t i) {  // i from 0 for D1
    return i < 18 ? r.d[i] : '0';
}

// A text of at most 255 characters plus padding, built in place.
class Text {
public:
    void Push(char c) { buf_[len_++] = c; }
    void Append(const char* s) {
        while (*s) Push(*s++);
    }
    std::string Padded(std::int32_t width) const {
        if (width > 255) width = 255;
        const std::size_t pad = width > 0 && static_cast<std::size_t>(width) > len_ ? width - len_ : 0;
        std::string out(pad + len_, ' ');
        std::memcpy(out.data() + pad, buf_, len_);
        return out;
    }

private:
    char buf_[512];
    std::size_t len_ = 0;
};

std::string Scientific(long double a, bool negative, std::int32_t width) {
    // In 64 bits: a width near the 32-bit minimum must not wrap to a large n.
    const std::int64_t wanted = static_cast<std::int64_t>(width) - 8;
    const std::int32_t n = wanted < 2 ? 2 : wanted > 18 ? 18 : static_cast<std::int32_t>(wanted);
    long double m = a;
    std::int32_t e = 0;
    Scale(m, e);
    Digits r = MakeDigits(m);
    KeepDigits(r, n);
    char mant[20];
    if (r.carry) {
        mant[0] = static_cast<char>('0' + r.carry);
        for (std::int32_t i = 0; i < n - 1; ++i) mant[i + 1] = DigitAt(r, i);
        ++e;
    } else {
        for (std::int32_t i = 0; i < n; ++i) mant[i] = DigitAt(r, i);
    }
    Text t;
    t.Push(negative ? '-' : ' ');
    t.Push(mant[0]);
    t.Push('.');
    for (std::int32_t i = 1; i < n; ++i) t.Push(mant[i]);
    t.Push('E');
    t.Push(e < 0 ? '-' : '+');
    const std::int32_t ae = e < 0 ? -e : e;
    t.Push(static_cast<char>('0' + ae / 1000 % 10));
    t.Push(static_cast<char>('0' + ae / 100 % 10));
    t.Push(static_cast<char>('0' + ae / 10 % 10));
    t.Push(static_cast<char>('0' + ae % 10));
    return t.Padded(width);
}

}  // namespace

std::string FormatReal(long double value, std::int32_t width, std::int32_t decimals) {
    Text t;
    if (std::isnan(value)) {
        t.Append("Nan");
        return t.Padded(width);
    }
    if (std::isinf(value)) {
        t.Append(value > 0 ? "+Inf" : "-Inf");
        return t.Padded(width);
    }
    const bool negative = std::signbit(value);
    const long double a = std::fabs(value);
    if (decimals < 0) return Scientific(a, negative, width);
    if (decimals > 216) decimals = 216;
    long double m = a;
    std::int32_t e = 0;
    if (a >= 10.0L) Scale(m, e);
    if (e > 35) return Scientific(a, negative, width);
    Digits r = MakeDigits(m);
    const std::int32_t n = e + 1 + decimals;
    KeepDigits(r, n);
    if (negative) t.Push('-');
    if (r.carry) t.Push(static_cast<char>('0' + r.carry));
    for (std::int32_t i = 0; i <= e; ++i) t.Push(DigitAt(r, i));
    if (decimals > 0) {
        t.Push('.');
        for (std::int32_t i = e + 1; i < n; ++i) t.Push(DigitAt(r, i));
    }
    return t.Padded(width);
}

// ---- integers ----

IntText ParseIntText(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && s[i] == ' ') ++i;
    if (i >= n) return {0, false};

    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };

    std::size_t hexStart = 0;
    if (s[i] == '$' || s[i] == 'x' || s[i] == 'X')
        hexStart = i + 1;
    else if (s[i] == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X'))
        hexStart = i + 2;
    if (hexStart) {
        std::uint32_t v = 0;
        std::size_t j = hexStart;
        for (; j < n; ++j) {
            const int h = hexValue(s[j]);
            if (h < 0 || v > 268435455u) break;
            v = v * 16u + static_cast<std::uint32_t>(h);
        }
        if (j == hexStart) return {0, false};  // "0x" alone reads as its valid "0"
        return {static_cast<std::int32_t>(v), j == n};
    }

    bool negative = false;
    if (s[i] == '-' || s[i] == '+') {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    std::int64_t v = 0;
    std::int64_t lastValid = 0;  // value of the longest beginning that fits
    bool allValid = true;
    for (; i < n; ++i) {
        if (!IsDigit(s[i]) || v > 214748364) {
            allValid = false;
            break;
        }
        const std::int64_t next = v * 10 + (s[i] - '0');
        const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
        if (next > limit) {
            allValid = false;
            break;
        }
        v = next;
        lastValid = v;
    }
    if (i == digitsStart) return {0, false};
    const std::int64_t signedValue = negative ? -lastValid : lastValid;
    return {static_cast<std::int32_t>(signedValue), allValid};
}

std::string FormatInt(std::int32_t value, std::int32_t width) {
    std::int64_t v = value;
    std::string t;
    const bool negative = v < 0;
    if (negative) v = -v;
    do {
        t.insert(t.begin(), static_cast<char>('0' + v % 10));
        v /= 10;
    } while (v);
    if (negative) t.insert(t.begin(), '-');
    return PadLeft(std::move(t), width);
}

std::string CopyToCapacity(std::string_view text, std::size_t capacity) {
    return std::string(text.substr(0, capacity));
}

// ---- rounding reals to integers ----

namespace {
constexpr long double kTwo63 = 9223372036854775808.0L;
// r is a whole number: its conversion is exact.
std::int64_t ToInt64Checked(long double r) {
    if (std::isnan(r) || r >= kTwo63 || r < -kTwo63) fpu::RaiseKind(FpKind::Invalid);
    std::int64_t v;
    asm("fistpll %0" : "=m"(v) : "t"(r) : "st");
    return v;
}
}  // namespace

std::int64_t RoundToInt64(long double value) {
    // The unit's own rounding, to nearest with ties to even; the library's
    // nearbyint saves and restores the whole environment around it.
    long double r;
    asm("frndint" : "=t"(r) : "0"(value));
    return ToInt64Checked(r);
}

std::int64_t TruncToInt64(long double value) { return ToInt64Checked(std::trunc(value)); }

}  // namespace calc
