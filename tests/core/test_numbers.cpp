/*
 * Pins down how the engine's number helpers behave at their edges: float to integer conversion,
 * rounding, 32-bit wrapping, number to text, text to number, and filling placeholders. The tests
 * are largely tables of input and expected output passed through free functions, with no state
 * shared between tests. The exception is the locale test, which changes process-wide locales and
 * has to put them back before it ends. Texts are compared whole, so a change in one digit, sign or
 * exponent width fails.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "engine/core/Numbers.h"

using namespace engine;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Casting an out-of-range or NaN floating value to int is undefined in C++, so the range has to be
// settled before the cast. The limit applies to the truncated value: -2147483648.9 cuts to kMin
// and is still in range, while -2147483649.0 is one past it and saturates to the same result.
TEST(Numbers, TruncToIntSaturatesAndMapsNaNToZero) {
    struct Case {
        double in;
        int out;
    };
    const Case doubles[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
        {1e300, kMax},
        {-1e300, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : doubles) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;

    // The largest float below 2^31 still converts exactly; 2^31 itself saturates.
    EXPECT_EQ(TruncToInt(2147483520.0f), 2147483520);
    EXPECT_EQ(TruncToInt(2147483648.0f), kMax);
    EXPECT_EQ(TruncToInt(-2147483648.0f), kMin);
    EXPECT_EQ(TruncToInt(-3e9f), kMin);
    EXPECT_EQ(TruncToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(TruncToInt(-0.99f), 0);

    // 1e19 lies above 2^63 (about 9.22e18), so it saturates. The next-but-one case, -2^63, is
    // exactly representable as a double and is a legal result in its own right.
    EXPECT_EQ(TruncToInt64(1e19), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(TruncToInt64(-1e19), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(TruncToInt64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(TruncToInt64(std::nan("")), 0);
    // Too large for 32 bits, so this fails if the value passes through an int on the way; the
    // fraction is cut toward zero, not down to ...124.
    EXPECT_EQ(TruncToInt64(-1234567890123.7), -1234567890123);
}

// Halves are exact in binary, so these are true ties: 1.5 and 2.5 both go to 2, while 2.6 is no
// tie and goes to 3. Out-of-range and NaN inputs follow the same rule as TruncToInt.
TEST(Numbers, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
    const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2}, {-0.5f, 0},
                                           {-1.5f, -2}, {-2.5f, -2}, {2.6f, 3}, {3e9f, kMax}};
    for (auto [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Numbers, WrapOpsWrapAtThe32BitEdges) {
    // Signed overflow is not allowed in a constant expression, so this compiles only while WrapAdd
    // avoids it, for example by adding as unsigned.
    static_assert(WrapAdd(kMax, 1) == kMin);
    EXPECT_EQ(WrapAdd(kMax, 1), kMin);
    EXPECT_EQ(WrapAdd(kMin, -1), kMax);
    EXPECT_EQ(WrapSub(kMin, 1), kMax);
    // The true result is 2^31, one more than kMax, so it wraps back to kMin. WrapNeg(kMin) below
    // meets the same limit.
    EXPECT_EQ(WrapSub(0, kMin), kMin);
    // 2147483647 * 2 is 2^32 - 2, whose low 32 bits read as -2; 65536 * 65536 is exactly 2^32,
    // whose low bits are zero.
    EXPECT_EQ(WrapMul(kMax, 2), -2);
    EXPECT_EQ(WrapMul(65536, 65536), 0);
    EXPECT_EQ(WrapMul(-7, 3), -21);
    EXPECT_EQ(WrapNeg(kMin), kMin);
    EXPECT_EQ(WrapNeg(5), -5);
    EXPECT_EQ(WrapShl(1, 31), kMin);
    EXPECT_EQ(WrapShl(-1, 4), -16);
    EXPECT_EQ(WrapShl(3, 33), 6); // count taken modulo 32
}

// At most seven significant digits are kept and trailing zeros dropped. Exponent form starts at
// 1e7 and is also used for 1e-5, while 0.0001 stays plain; the exponent has a sign and at least
// two digits. 12345678 needs eight digits, so it is rounded to 1.234568E+07. Negative zero loses
// its sign.
TEST(Numbers, FormatFloatGivesTheDefaultSevenDigitText) {
    const std::pair<float, const char*> cases[] = {
        {2.0f, "2"},
        {2.3f, "2.3"},
        {0.1f, "0.1"},
        {100.0f, "100"},
        {1e7f, "1E+07"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {1.5e-6f, "1.5E-06"},
        {1e-5f, "1E-05"},
        {0.0001f, "0.0001"},
        {-0.5f, "-0.5"},
        {1.0f / 3.0f, "0.3333333"},
        {3.4028235e38f, "3.402823E+38"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(FormatFloat(in), out);
}

// Same layout as FormatFloat with fifteen digits: 123456789012345 just fits, while 1e15 would need
// sixteen and switches to exponent form.
TEST(Numbers, FormatDoubleKeepsFifteenDigits) {
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(FormatDouble(123456789012345.0), "123456789012345");
    EXPECT_EQ(FormatDouble(1e15), "1E+15");
    EXPECT_EQ(FormatDouble(-2.5e-300), "-2.5E-300");
    // The magnitude of this value has no positive long long, so negating first and printing the
    // digits afterwards would overflow.
    EXPECT_EQ(FormatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatInt(-42), "-42");
    EXPECT_EQ(FormatBool(true), "True");
    EXPECT_EQ(FormatBool(false), "False");
}

// Rounding looks at the exact stored binary value, not at the decimal text in the source. That is
// why 2.675 goes down although it reads like a tie. The 1e21 row exceeds any 64-bit integer, so
// the digits cannot come from a cast to one.
TEST(Numbers, FormatFixedRoundsExactTiesAwayFromZero) {
    struct Case {
        double v;
        int decimals;
        const char* out;
    };
    const Case cases[] = {
        {0.125, 2, "0.13"}, // exact tie: away from zero, not to even
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {0.5, 0, "1"},
        {99.995, 2, "100.00"}, // stored just above the half, and carries
        {999.5, 0, "1000"},    // a tie that carries
        {2.675, 2, "2.67"},    // 2.675 is stored just below the half
        {1.0, 2, "1.00"},
        {-0.001, 2, "0.00"}, // no "-0.00"
        {1234.5678, 1, "1234.6"},
        {-3.14159, 3, "-3.142"},
        {1e21, 0, "1000000000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.v, c.decimals), c.out) << c.v << " F" << c.decimals;
    // A negative count of decimals acts as zero, and 1.5 is then a tie that goes away from zero.
    EXPECT_EQ(FormatFixed(1.5, -3), "2");
}

// Input is in seconds. The sign stands before the whole text and the hours are what remains after
// whole days are removed. The int64_t minimum leaves 55808 seconds, or 15:30:08, and its magnitude
// cannot be held in a positive int64_t.
TEST(Numbers, FormatTimeSpanShowsTheHoursComponent) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00:00"},     {59, "00:00:59"},
        {3661, "01:01:01"},  {86399, "23:59:59"},
        {90061, "01:01:01"}, // one day and 1:01:01: days are not shown
        {-61, "-00:01:01"},  {std::numeric_limits<int64_t>::min(), "-15:30:08"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(FormatTimeSpan(in), out) << in;
}

TEST(Numbers, ParseAcceptsOnlyWholeNumbers) {
    int i = -99;
    // The && reads the output only after the parse has succeeded, since a failed parse leaves the
    // old value in place.
    EXPECT_TRUE(ParseInt(" 42 ", i) && i == 42);
    EXPECT_TRUE(ParseInt("+7", i) && i == 7);
    EXPECT_TRUE(ParseInt("-2147483648", i) && i == kMin);
    for (const char* bad : {"", " ", "+", "+-1", "--1", "12a", "1.0", "2147483648", "0x10", "1 2"}) {
        // -99 is a value that none of the inputs could produce, so any write by a failed parse is
        // noticed.
        i = -99;
        EXPECT_FALSE(ParseInt(bad, i)) << bad;
        EXPECT_EQ(i, -99) << "output touched by " << bad;
    }
    int64_t l = 0;
    EXPECT_TRUE(ParseInt64("9223372036854775807", l) && l == std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(ParseInt64("9223372036854775808", l));

    float f = -1.0f;
    EXPECT_TRUE(ParseFloat("2.5", f) && f == 2.5f);
    EXPECT_TRUE(ParseFloat("\t-1e3\n", f) && f == -1000.0f);
    EXPECT_TRUE(ParseFloat("+.5", f) && f == 0.5f);
    EXPECT_TRUE(ParseFloat("1e-50", f) && f == 0.0f); // underflow reads as zero
    EXPECT_TRUE(ParseFloat("1e-40", f) && f > 0.0f);  // a denormal is still a number
    f = -1.0f;
    // Overflow and underflow are treated differently: 1e39 is above the largest float and is
    // refused, while 1e-50 above was accepted as zero.
    for (const char* bad : {"1e39", "1,5", "abc", "1.5f", "", "0x1p3", "+-2"}) {
        EXPECT_FALSE(ParseFloat(bad, f)) << bad;
        EXPECT_EQ(f, -1.0f) << bad;
    }
    double d = 0;
    EXPECT_TRUE(ParseDouble("0.1", d) && d == 0.1);
    // -0.0 compares equal to 0.0, so the sign that survives underflow needs signbit to be seen.
    EXPECT_TRUE(ParseDouble("-1e-400", d) && d == 0.0 && std::signbit(d));
    EXPECT_FALSE(ParseDouble("1e400", d));
}

// A comma decimal point in the process locale (C and C++) must change nothing.
TEST(Numbers, TextsIgnoreTheProcessLocale) {
    // With this facet a stream using the global locale would write 1234.5 as "1.234,5"; the
    // grouping string holds the number 3, meaning groups of three digits.
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale takes ownership of the facet through its reference count, so there is no
    // matching delete.
    const std::locale previousCpp = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // A null name only queries the current locale. The result is copied because later setlocale
    // calls may overwrite the returned buffer.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    bool commaC = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            commaC = std::localeconv()->decimal_point[0] == ',';
            break;
        }
    }
    // Results are only collected while the locales are changed and are checked after both are
    // restored, so the assertions and later tests run under the original ones.
    const std::string text = FormatFloat(2.3f) + " " + FormatDouble(1234.5) + " " + FormatFixed(0.125, 2);
    float f = 0;
    const bool parsed = ParseFloat("2.5", f);
    const bool refused = !ParseFloat("2,5", f);
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previousCpp);

    EXPECT_EQ(text, "2.3 1234.5 0.13");
    EXPECT_TRUE(parsed);
    EXPECT_TRUE(refused);
    if (!commaC) std::cout << "[ note ] no comma-decimal C locale installed; checked the C++ global locale only\n";
}

// Arguments arrive as text, yet a numeric format applies when the text reads as a number.
// "{{{3}}}" is read as an escaped brace, then {3}, then another escaped brace. A positive width
// pads on the left and a negative one on the right.
TEST(Numbers, FormatCompositeFillsPlaceholders) {
    const std::vector<std::string> args{"3.14159", "2.25", "7", "Ann"};
    const std::pair<const char*, const char*> cases[] = {
        {"{0}", "3.14159"},
        {"{3} has {2} gems", "Ann has 7 gems"},
        {"{2}{2}", "77"},
        {"{{{3}}}", "{Ann}"},
        {"}}{{", "}{"},
        {"{0:0.00}", "3.14"},
        {"{1:F1}", "2.3"}, // exact tie rounds away from zero
        {"{2:F2}", "7.00"},
        {"{2:D3}", "007"},
        {"{3:F2}", "Ann"}, // a text argument keeps its text
        {"[{3,5}|{3,-5}]", "[  Ann|Ann  ]"},
        {"", ""},
    };
    for (auto [format, out] : cases) {
        const auto r = FormatComposite(format, args);
        // ASSERT leaves the test here on failure, so the empty optional is never dereferenced
        // below.
        ASSERT_TRUE(r.has_value()) << format;
        EXPECT_EQ(*r, out) << format;
    }
}

// With one argument, "{1}" is well formed but one past the end, and the last entry is an index too
// big for a 32-bit int. Failure is an empty optional, not partly filled text.
TEST(Numbers, FormatCompositeRefusesMalformedFormats) {
    const std::vector<std::string> one{"x"};
    for (const char* bad :
         {"{", "}", "a } b", "{0", "{1}", "{a}", "{-1}", "{ 0}", "{0:{}}", "{0,}", "{}", "{99999999999}"}) {
        EXPECT_FALSE(FormatComposite(bad, one).has_value()) << bad;
    }
    EXPECT_FALSE(FormatComposite("{0}", {}).has_value());
}

} // namespace
