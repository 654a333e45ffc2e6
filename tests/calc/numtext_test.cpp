/*
 * Pins the conversions between text and numbers to exact results, including the odd ones that
 * callers may see. Most tests walk a table of cases and name the failing text or value, so one bad
 * case doesn't hide the rest. Readers are checked for what they return on bad input as well as on
 * good, formatters for rounding, padding and limits. Where a conversion overflows, the
 * floating-point status is read afterwards too, since a fault flag left set would outlive the call
 * that raised it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "calc/fpfault.h"
#include "calc/numtext.h"

using namespace calc;

namespace {

// Compares through the scientific text so that a failure shows digits.
std::string Sci(long double v) { return FormatReal(v, 26, -1); }

// The value is a long double so that the expected side is as precise as the parsed one. A plain
// double 0.01 already differs from 0.01L in the eighteenth digit, which Sci shows, hence the L
// suffixes in the table.
struct RealCase {
    const char* text;
    long double value;
};

// Reading stops at the first character that can't continue the number and keeps what came before.
// "1.5e2x" gives 150, "1e+" has no exponent digits and falls back to 1, and "1,5" ends at the
// comma and gives 1. Leading blanks are skipped, but a leading tab is not, so "\t5" reads as 0.
TEST(ParseReal, ReadsValidTextAndTheLongestValidBeginningOfInvalidText) {
    const RealCase cases[] = {
        {"", 0},           {"   ", 0},      {" 2.5", 2.5L}, {"-2.5", -2.5L},  {"+2.5", 2.5L},   {"1.5e2", 150},
        {"1E+05", 100000}, {"1e-2", 0.01L}, {".5", 0.5L},   {"5.", 5},        {".", 0},         {"e5", 0},
        {"1,5", 1},        {"0,5", 0},      {"2,75", 2},    {"12.5x", 12.5L}, {"2.5 ", 2.5L},   {"0.5 ", 0.5L},
        {"-3x", -3},       {"1.2.3", 1.2L}, {"1e", 1},      {"1e+", 1},       {"1.5e2x", 150},  {"-", 0},
        {"+", 0},          {"abc", 0},      {"\t5", 0},     {"--5", 0},       {"1e5 ", 100000},
    };
    for (const auto& c : cases) EXPECT_EQ(Sci(ParseReal(c.text)), Sci(c.value)) << '"' << c.text << '"';
}

TEST(ParseReal, ScalesByTheThreeFactorsInExtendedPrecision) {
    // 1e-310 is subnormal as a double but normal in extended precision.
    EXPECT_EQ(Sci(ParseReal("1e-310")), Sci(1e-310L));
    // Compared exactly, not through Sci: the result must equal a single extended division by 1e9.
    // Dividing by ten nine times would round at each step and could end on a neighbouring value.
    EXPECT_EQ(ParseReal("123456789e-9"), 123456789.0L / 1e9L);
}

TEST(ParseReal, HugeExponentsReadAsBeyondTheRangeOrZero) {
    EXPECT_TRUE(std::isinf(ParseReal("1e5120")));
    // This exponent is larger than an unsigned 64-bit integer can hold, so gathering its digits
    // must not wrap round to a small or negative exponent.
    EXPECT_TRUE(std::isinf(ParseReal("1e99999999999999999999")));
    EXPECT_TRUE(std::isinf(ParseReal("1e4950")));  // overflows extended precision
    EXPECT_EQ(ParseReal("1e-5120"), 0.0L);
    EXPECT_EQ(ParseReal("-1e-99999999999"), 0.0L);
    // A zero mantissa must stay zero whatever the exponent. Multiplying it by an infinite power of
    // ten would give NaN.
    EXPECT_EQ(ParseReal("0e99999"), 0.0L);
    // Reading leaves no fault behind.
    EXPECT_EQ(fpu::Status() & fpu::kFaults, 0);
}

TEST(ParseReal, SignReadsOnlyWithTheValidBeginningThatCarriesIt) {
    // A sign before an incomplete exponent has no valid beginning: plain 0,
    // not a negative zero that would show as "-0.00".
    for (const char* text : {"-e", "-E", "-e+", "-e-", "-ex", " -e x"}) {
        EXPECT_EQ(ParseReal(text), 0.0L) << text;
        // The comparison above can't tell the two zeros apart, since -0.0 equals 0.0, so the sign
        // bit is checked separately.
        EXPECT_FALSE(std::signbit(ParseReal(text))) << text;
    }
    // Here the valid beginning includes the sign, so a negative zero is right. "-e5" has a
    // complete exponent although its mantissa has no digits, and "-0e" falls back to "-0".
    for (const char* text : {"-e5", "-.", "-0", "-0e", "-.x"}) EXPECT_TRUE(std::signbit(ParseReal(text))) << text;
}

// The written exponent means nothing until the fraction digits are taken off it. In the first text
// the 1 is fraction digit 100001, so the value is 1e-100001 times 1e100000, which is 0.1. Limiting
// the exponent before that subtraction, or scaling digit by digit through extended precision,
// would give infinity or zero.
TEST(ParseReal, EveryFractionDigitCountsAgainstTheExponent) {
    const std::string zeros(100000, '0');
    EXPECT_EQ(ParseReal("0." + zeros + "1e100000"), ParseReal("0.1"));
    EXPECT_EQ(ParseReal("0." + zeros + "25e100001"), ParseReal("2.5"));
}

// "2e308" and "1e400" are finite in extended precision and overflow only on narrowing to double,
// while "1e5000" is already infinite when parsed. Both ways must end in the same fault, with the
// status clear once it is caught.
TEST(TextToDouble, RaisesOverflowBeyondTheDoubleRange) {
    for (const char* text : {"1e400", "-1e400", "1e5000", "2e308"}) {
        try {
            TextToDouble(text);
            ADD_FAILURE() << text;
        } catch (const FpFault& f) {
            EXPECT_STREQ(f.what(), "Floating point overflow") << text;
        }
        EXPECT_EQ(fpu::Status() & fpu::kFaults, 0);
    }
    // Slightly above the largest double, but less than half a unit in the last place above it, so
    // it rounds down to the maximum and doesn't overflow. The two lines below show that the small
    // end raises nothing: 1e-400 becomes 0 and 4e-320 stays subnormal.
    EXPECT_EQ(TextToDouble("1.7976931348623158e308"), std::numeric_limits<double>::max());
    EXPECT_EQ(TextToDouble("1e-400"), 0.0);
    EXPECT_EQ(TextToDouble("4e-320"), 4e-320);
}

// Negative decimals ask for scientific text. The width is a minimum that pads on the left; in
// scientific text it also sets how many mantissa digits are shown.
struct FormatCase {
    long double value;
    int width;
    int decimals;
    const char* text;
};

// Ties go away from zero: 0.25 at one decimal gives 0.3, where ties to even would give 0.2, and
// -0.25 gives -0.3. A carry may lengthen the text, as 9.96 becomes 10.0, and a width that is too
// small never cuts it, as 100 in width 2 shows.
TEST(FormatReal, FixedPointTextRoundsHalfUpOnTheDigitString) {
    const FormatCase cases[] = {
        {2, 7, 2, "   2.00"},
        {0.5L, 6, 1, "   0.5"},
        {12, 3, 0, " 12"},
        {100, 2, 1, "100.0"},
        {-0.01, 5, 1, " -0.0"},
        {0.25, 0, 1, "0.3"},
        {-0.25, 0, 1, "-0.3"},
        {2.5, 0, 0, "3"},
        {9.96, 0, 1, "10.0"},
        {0.35, 0, 1, "0.3"},     // the stored double lies below the tie
        {1.5e-2, 0, 2, "0.02"},  // ... by less than the 17 decimals show
        {1.0 / 3.0, 0, 20, "0.33333333333333331000"},
        {-0.0, 0, 2, "-0.00"},
        {0, 0, 0, "0"},
        {12345.678, 0, 2, "12345.68"},
        {99.999, 8, 2, "  100.00"},
        {123456789012345678901.0L, 0, 0, "123456789012345678900"},
        {1e35L, 0, 0, "100000000000000000000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text) << static_cast<double>(c.value);
}

// In scientific text the mantissa gets width minus 9 decimals, but at least one: width 10 gives
// 1.5E+0000 and width 14 gives five decimals. If that 9 were taken from INT32_MIN + 8 in 32 bits,
// the result would wrap to INT32_MAX and ask for the longest mantissa, not the shortest.
TEST(FormatReal, ScientificTextAndSpecialValues) {
    const FormatCase cases[] = {
        {1.5, 10, -1, " 1.5E+0000"},
        {std::ldexp(1.0L, 120), 0, 1, " 1.3E+0036"},  // fixed-point asked, too large for it
        {-std::ldexp(1.0L, 120), 0, 1, "-1.3E+0036"},
        {0.001234, 12, -1, " 1.234E-0003"},
        {9.96, 10, -1, " 1.0E+0001"},
        {0, 10, -1, " 0.0E+0000"},
        {-2.5e-300L, 14, -1, "-2.50000E-0300"},
        {std::numeric_limits<long double>::quiet_NaN(), 5, 2, "  Nan"},
        {std::numeric_limits<long double>::infinity(), 5, 2, " +Inf"},
        {-std::numeric_limits<long double>::infinity(), 0, 2, "-Inf"},
        // Widths at the ends of the 32-bit range: no wrap in the mantissa count.
        {0.500052702131826, INT32_MIN, -1, " 5.0E-0001"},
        {0.500052702131826, INT32_MIN + 7, -1, " 5.0E-0001"},
        {0.500052702131826, INT32_MIN + 8, -1, " 5.0E-0001"},
        {-0.500052702131826, INT32_MIN + 3, -1, "-5.0E-0001"},
        {1.5, 10, INT32_MIN, " 1.5E+0000"},
        {std::ldexp(1.0L, 120), INT32_MIN, 1, " 1.3E+0036"},
        {2, INT32_MIN, 2, "2.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text) << static_cast<double>(c.value);
}

TEST(FormatReal, WidthAndDecimalsAreBounded) {
    EXPECT_EQ(FormatReal(1, 1000, 0).size(), 255u);
    const std::string many = FormatReal(1, 0, 1000);
    // "1." takes two characters and the decimals stop at 216, however many are asked for.
    EXPECT_EQ(many.size(), 2u + 216u);
    EXPECT_EQ(many.substr(0, 4), "1.00");
    EXPECT_EQ(FormatReal(1, 0, INT32_MAX), many);
    const std::string widest = FormatReal(0.5L, INT32_MAX, -1);
    EXPECT_EQ(widest.size(), 255u);
    // The mantissa stops at 17 decimals, which makes a text of 26 characters. The rest of the 255
    // is padding on the left.
    EXPECT_EQ(widest.substr(255 - 26), " 5.00000000000000000E-0001");
}

// An invalid text still yields the number read up to the point of failure. "2147483648" would
// overflow on its last digit, so the value stays at 214748364, and "$123456789" keeps its first
// eight hexadecimal digits. Eight digits fill all 32 bits, so "$FFFFFFFF" is -1. A minus sign
// before a hexadecimal number is refused with 0.
TEST(ParseInt, ReadsDecimalAndHexadecimalText) {
    struct {
        const char* text;
        std::int32_t value;
        bool valid;
    } const cases[] = {
        {"12", 12, true},
        {" 12", 12, true},
        {"-12", -12, true},
        {"+7", 7, true},
        {"$1F", 31, true},
        {"0x1F", 31, true},
        {"x1F", 31, true},
        {"X1f", 31, true},
        {"$FFFFFFFF", -1, true},
        {"12a", 12, false},
        {"-12a", -12, false},
        {"-$10", 0, false},
        {"12 ", 12, false},
        {"   ", 0, false},
        {"", 0, false},
        {"-", 0, false},
        {"1.5", 1, false},
        {"2147483647", 2147483647, true},
        {"-2147483648", INT32_MIN, true},
        {"2147483648", 214748364, false},
        {"$123456789", 0x12345678, false},
    };
    for (const auto& c : cases) {
        const IntText r = ParseIntText(c.text);
        EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(r.valid, c.valid) << '"' << c.text << '"';
    }
}

TEST(FormatInt, PadsOnTheLeftAndNeverCuts) {
    EXPECT_EQ(FormatInt(5, 5), "    5");
    EXPECT_EQ(FormatInt(-12, 5), "  -12");
    EXPECT_EQ(FormatInt(123456, 5), "123456");
    EXPECT_EQ(FormatInt(INT32_MIN, 0), "-2147483648");
    EXPECT_EQ(FormatInt(INT32_MAX, 11), " 2147483647");
    // FormatInt itself never shortens. The cut to a fixed capacity is a separate step that keeps
    // the leading characters, so it changes the number shown.
    EXPECT_EQ(CopyToCapacity(FormatInt(123456, 5), 5), "12345");
    EXPECT_EQ(CopyToCapacity(FormatInt(INT32_MIN, 5), 5), "-2147");
    // Width 5 pads the short values and is exceeded by the long ones, so this also proves that
    // ParseInt accepts the padding FormatInt writes.
    for (std::int32_t v : {0, 1, -1, 99999, -99999, INT32_MAX, INT32_MIN}) EXPECT_EQ(ParseInt(FormatInt(v, 5)), v);
}

TEST(Rounding, TiesToEvenAndTruncationWithTheInvalidFault) {
    EXPECT_EQ(RoundToInt64(2.5L), 2);
    EXPECT_EQ(RoundToInt64(3.5L), 4);
    EXPECT_EQ(RoundToInt64(-2.5L), -2);
    EXPECT_EQ(TruncToInt64(-2.9L), -2);
    // -2^63 is the lowest value that fits, while +2^63, the first of the bad values below, is
    // already one too many.
    EXPECT_EQ(RoundToInt64(-9223372036854775808.0L), INT64_MIN);
    // 4294967396 is 2^32 + 100, so its low 32 bits are 100.
    EXPECT_EQ(Low32(RoundToInt64(4294967396.0L)), 100);  // only the low 32 bits go on
    for (long double bad :
         {9223372036854775808.0L, -9223372036854775810.0L, std::numeric_limits<long double>::quiet_NaN(),
          std::numeric_limits<long double>::infinity()}) {
        try {
            RoundToInt64(bad);
            ADD_FAILURE();
        } catch (const FpFault& f) {
            EXPECT_STREQ(f.what(), "Invalid floating point operation");
        }
    }
}

}  // namespace
