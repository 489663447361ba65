#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one place for the number traps of C++: float-to-int conversion, 32-bit wrapping, and number
// texts that never depend on the process locale.
namespace engine {

static_assert(sizeof(int) == 4, "the engine assumes 32-bit int");

// Truncation toward zero that saturates at the int range and maps NaN to 0 (a plain cast is undefined
// behaviour outside the range).
constexpr int TruncToInt(double v) {
    if (v != v) return 0;
    if (v >= 2147483648.0) return std::numeric_limits<int>::max();
    if (v <= -2147483649.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
constexpr int TruncToInt(float v) { return TruncToInt(static_cast<double>(v)); }

constexpr int64_t TruncToInt64(double v) {
    if (v != v) return 0;
    if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (v < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// Halves go to the even neighbour (nearbyint under the default rounding mode), saturating like TruncToInt.
inline int RoundHalfEven(float v) { return TruncToInt(std::nearbyint(v)); }
inline int RoundHalfEven(double v) { return TruncToInt(std::nearbyint(v)); }

// 32-bit arithmetic that wraps like the hardware does; done in unsigned, where wrapping is defined.
constexpr int WrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
constexpr int WrapSub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
constexpr int WrapMul(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
constexpr int WrapNeg(int a) { return static_cast<int>(0u - static_cast<uint32_t>(a)); }
// The shift count is taken modulo 32, as the hardware and managed runtimes do.
constexpr int WrapShl(int a, int count) { return static_cast<int>(static_cast<uint32_t>(a) << (count & 31)); }

// Default text of a float: at most 7 significant digits, "." as decimal point, no trailing zeros,
// exponent form ("1.234568E+07", "1E-05") only when the decimal exponent is below -4 or above 6.
// "NaN", "Infinity", "-Infinity"; negative zero prints as "0".
std::string FormatFloat(float v);
// The same rules with up to 15 significant digits (exponent form above 14).
std::string FormatDouble(double v);
std::string FormatInt(long long v);
// Fixed decimals ("{0:F2}", "{0:0.00}"): rounded half away from zero on the exact value; a result whose
// digits are all zero carries no minus sign. decimals is clamped to 0..100.
std::string FormatFixed(double v, int decimals);
// "True" / "False".
inline std::string FormatBool(bool b) { return b ? "True" : "False"; }
// "HH:MM:SS" from a count of seconds. HH is the hours component of the span (total hours modulo 24, the
// days are not shown); a negative span prints its magnitude after a '-'.
std::string FormatTimeSpan(int64_t seconds);

// Culture-invariant parsing of a whole text: surrounding white space and one leading '+' are accepted,
// anything else around the number is refused. On failure the output is left untouched.
bool ParseInt(std::string_view text, int& out);
bool ParseInt64(std::string_view text, int64_t& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);

// Composite formatting over texts: "{0}", "{1,5}" / "{1,-5}" (padding), "{0:F2}" / "{0:0.00}" / "{0:D3}"
// applied when the argument reads as a number; "{{" and "}}" are literal braces. A malformed format
// (stray brace, bad index, index past the arguments) gives nullopt.
std::optional<std::string> FormatComposite(std::string_view format, const std::vector<std::string>& args);

} // namespace engine
