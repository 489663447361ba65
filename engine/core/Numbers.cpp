/*
 * Turns numbers into text and text into numbers with std::to_chars and std::from_chars, which
 * ignore the locale. Parsing cleans the text, demands that the number fill what is left, and
 * writes the result last. Formatting has two routes, general form with a limited count of
 * significant digits and fixed decimals, and both end in plain string editing of the digits.
 * FormatComposite walks a template and hands each argument's text to ApplyNumericFormat, which
 * parses it back to a number and formats that. No state is kept between calls.
 */
#include "engine/core/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <type_traits>

namespace engine {

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(kWhiteSpace);
    return s.substr(first, last - first + 1);
}

// Trimmed text with one leading '+' removed; empty when the text cannot be a number.
std::string_view NumberBody(std::string_view text) {
    // std::from_chars takes neither leading white space nor a '+', so both are removed here.
    std::string_view s = Trim(text);
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        // A second sign must be refused here: "+-5" would otherwise go on as "-5" and be read as a
        // valid number.
        if (s.empty() || s[0] == '-' || s[0] == '+') return {};
    }
    return s;
}

template <class T> bool ParseWhole(std::string_view text, T& out) {
    const std::string_view s = NumberBody(text);
    if (s.empty()) return false;
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Stopping early means trailing text, so "12abc" is refused even though from_chars read 12.
    if (end != s.data() + s.size()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // A magnitude too small for T reads as zero (or a denormal); one too large is refused.
        if (ec == std::errc::result_out_of_range) {
            // from_chars leaves value unset for both overflow and underflow, so a wider read tells
            // them apart. For a float, "1e-50" fits in a wider type, is below 1 and casts to zero;
            // "1e50" is not below 1 and is refused.
            long double wide = 0;
            const auto again = std::from_chars(s.data(), s.data() + s.size(), wide);
            if (again.ec != std::errc{} && again.ec != std::errc::result_out_of_range) return false;
            if (again.ec == std::errc{} && std::fabs(wide) < 1.0L) {
                out = static_cast<T>(wide);
                return true;
            }
            // Even the widest type could not hold the number, so only the sign of the exponent is
            // left to decide: "1e-9999" becomes zero with its sign kept, "1e9999" is refused.
            const bool negativeExponent =
                s.find("e-") != std::string_view::npos || s.find("E-") != std::string_view::npos;
            if (again.ec == std::errc::result_out_of_range && negativeExponent) {
                out = s[0] == '-' ? -T(0) : T(0);
                return true;
            }
            return false;
        }
    }
    // An integer outside the range of T ends here, before out is touched.
    if (ec != std::errc{}) return false;
    out = value;
    return true;
}

template <class T> std::string NonFinite(T v) {
    // NaN is the one value that differs from itself.
    if (v != v) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Shortest "general" text with the given number of significant digits; exponent form when the decimal
// exponent is below -4 or at least the precision.
template <class T> std::string FormatGeneral(T v, int precision) {
    if (!std::isfinite(v)) return NonFinite(v);
    if (v == 0) return "0";
    char buf[64];
    // Scientific form has one digit before the point, hence precision - 1 after it. Rounding
    // happens here, before the exponent is read, so 999999999999999.9 at 15 digits becomes
    // 1.00000000000000e+15 and takes the exponent form as "1E+15".
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const bool negative = sci[0] == '-';
    if (negative) sci.remove_prefix(1);
    const size_t e = sci.find('e');
    int exponent = 0;
    // from_chars refuses '+', so it is stepped over; a '-' is left for it to read.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);
    std::string digits;
    // Keeps the bare digits without point or trailing zeros; from here the value is digits plus
    // exponent.
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent > -5 && exponent < precision) {
        if (exponent >= 0) {
            // An exponent of 0 means one integer digit. 1200 has digits "12" and exponent 3, so
            // two zeros are appended; 1.5 has digits "15" and exponent 0, so the point goes after
            // the first.
            const size_t intDigits = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits);
                out += '.';
                out += digits.substr(intDigits);
            }
        } else {
            out += "0.";
            // 0.00012 has digits "12" and exponent -4, which gives three zeros after the point.
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent shows at least two digits, as in "1E-05".
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

// Adds one unit in the last place to a non-negative decimal text (digits and at most one '.').
void IncrementLastDigit(std::string& s, size_t firstDigit) {
    // Carries from right to left, stepping over the point and stopping before the sign at
    // firstDigit. "0.19" becomes "0.20" at the first digit that is not 9.
    for (size_t i = s.size(); i-- > firstDigit;) {
        if (s[i] == '.') continue;
        if (s[i] != '9') {
            ++s[i];
            return;
        }
        s[i] = '0';
    }
    // Each digit was a 9 and is now 0, so the number grows by one place: "9.9" has become "0.0"
    // and ends as "10.0".
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(firstDigit), '1');
}

void DropNegativeZero(std::string& s) {
    if (s.empty() || s[0] != '-') return;
    // Only zeros and a point after the sign means the value rounded to zero, so "-0.00" becomes
    // "0.00" while "-0.01" keeps its sign.
    if (s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
}

// Inserts ',' between groups of three integer digits.
void GroupThousands(std::string& s) {
    const size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
    size_t end = s.find('.');
    if (end == std::string::npos) end = s.size();
    // Works from the right so that an insertion doesn't move the places still to come: "1234567"
    // becomes "1234,567", then "1,234,567". Counting from start keeps "-123" from turning into
    // "-,123".
    for (size_t i = end; i > start + 3; i -= 3) s.insert(i - 3, 1, ',');
}

// Applies a numeric format ("F2", "N0", "D3", "0.00", "#,##0.#") to a text that reads as a number.
// Returns false when the format or the text is not one of those; the caller then keeps the text.
bool ApplyNumericFormat(std::string_view spec, const std::string& text, std::string& out) {
    if (spec.empty()) return false;
    const char kind = spec[0];
    if (kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n' || kind == 'D' || kind == 'd') {
        // Without a count, "D" adds no padding and "F" and "N" show two decimals.
        int count = (kind == 'D' || kind == 'd') ? 0 : 2;
        if (spec.size() > 1 && (!ParseInt(spec.substr(1), count) || count < 0 || count > 100)) return false;
        if (kind == 'D' || kind == 'd') {
            int64_t value = 0;
            // The D format needs a whole number; for a text such as "3.7" it fails and the caller
            // shows the argument unchanged.
            if (!ParseInt64(text, value)) return false;
            std::string digits = FormatInt(value);
            const bool negative = value < 0;
            // The sign doesn't count towards the width, and the zeros go after it: -5 with "D3"
            // gives "-005".
            const size_t have = digits.size() - (negative ? 1 : 0);
            if (have < static_cast<size_t>(count))
                digits.insert(negative ? 1 : 0, static_cast<size_t>(count) - have, '0');
            out = digits;
            return true;
        }
        double value = 0;
        if (!ParseDouble(text, value)) return false;
        out = FormatFixed(value, count);
        // The text may read as an infinity, and grouping its name would give "In,fin,ity".
        if ((kind == 'N' || kind == 'n') && std::isfinite(value)) GroupThousands(out);
        return true;
    }
    // Custom pattern: integer part of '0', '#' and ',' ; optional '.' then '0's then '#'s.
    const size_t dot = spec.find('.');
    const std::string_view intPart = spec.substr(0, dot);
    const std::string_view fracPart = dot == std::string_view::npos ? std::string_view{} : spec.substr(dot + 1);
    if (intPart.empty() || intPart.find_first_not_of("0#,") != std::string_view::npos) return false;
    // The leading zeros of the fraction are decimals that must be shown; what follows may only be
    // '#', decimals shown when they are not zero. "0.0##" has one of the first kind and two of the
    // second.
    const size_t required = fracPart.find_first_not_of('0');
    const size_t minDecimals = required == std::string_view::npos ? fracPart.size() : required;
    if (fracPart.substr(minDecimals).find_first_not_of('#') != std::string_view::npos) return false;
    double value = 0;
    if (!ParseDouble(text, value)) return false;
    std::string s = FormatFixed(value, static_cast<int>(fracPart.size()));
    // A name such as "NaN" must leave before the digit editing below.
    if (!std::isfinite(value)) {
        out = s;
        return true;
    }
    if (fracPart.size() > minDecimals) {
        // Trailing zeros go only from the optional places. With "0.0##", 2.5 is first "2.500" and
        // may shrink to three characters, "2.5". With "0.##", 3 shrinks from "3.00" to "3." and
        // then loses the point.
        size_t keep = s.size() - (fracPart.size() - minDecimals);
        while (s.size() > keep && s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    const bool negative = s[0] == '-';
    // The zeros in the integer part give the least number of integer digits, wherever they stand:
    // "000" turns 7 into "007".
    const size_t minInt = static_cast<size_t>(std::count(intPart.begin(), intPart.end(), '0'));
    size_t intEnd = s.find('.');
    if (intEnd == std::string::npos) intEnd = s.size();
    const size_t intDigits = intEnd - (negative ? 1 : 0);
    if (intDigits == 1 && s[negative ? 1 : 0] == '0' && minInt == 0) {
        s.erase(negative ? 1 : 0, 1); // "#.##" drops a lone leading zero
    } else if (intDigits < minInt) {
        s.insert(negative ? 1 : 0, minInt - intDigits, '0');
    }
    // Grouping comes after padding so that added zeros are grouped too: 12 with "0,000" is padded
    // to "0012" and becomes "0,012".
    if (intPart.find(',') != std::string_view::npos) GroupThousands(s);
    DropNegativeZero(s);
    // Zero with "#.##" has lost every character by now and is shown as "0".
    out = s.empty() ? "0" : s;
    return true;
}

// Reads decimal digits at i and leaves i after the last one. It fails when there is no digit or
// the value passes limit; testing after each digit also keeps a long run of digits from
// overflowing.
bool ReadNumber(std::string_view format, size_t& i, long long& value, long long limit) {
    const size_t start = i;
    value = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        value = value * 10 + (format[i] - '0');
        if (value > limit) return false;
        ++i;
    }
    return i > start;
}

void SkipSpaces(std::string_view format, size_t& i) {
    while (i < format.size() && format[i] == ' ') ++i;
}

} // namespace

std::string FormatFloat(float v) { return FormatGeneral(v, 7); }
std::string FormatDouble(double v) { return FormatGeneral(v, 15); }

std::string FormatInt(long long v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string FormatFixed(double v, int decimals) {
    if (!std::isfinite(v)) return NonFinite(v);
    if (decimals < 0) decimals = 0;
    if (decimals > 100) decimals = 100;
    // The longest text has a sign, 309 integer digits, a point and 101 decimals, which fits.
    char buf[512];
    // A tie at this many decimals is exactly v * 2^(decimals + 1) being an odd integer (a binary fraction
    // cannot end in 5 otherwise). to_chars breaks ties to even; these formats round them away from zero.
    const double scaled = std::ldexp(v, decimals + 1);
    // 0.125 at two decimals scales to 1, a tie, and ends as "0.13". 2.675 is stored slightly below
    // its written value, scales to about 21.4 and takes the plain path to "2.67". If scaling
    // overflows to infinity, fmod gives NaN and the plain path is taken.
    const bool tie = std::fabs(std::fmod(scaled, 2.0)) == 1.0;
    std::string s;
    if (!tie) {
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        s.assign(buf, res.ptr);
    } else {
        // One more decimal is exact and ends in the 5; drop it and round the magnitude up.
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals + 1);
        s.assign(buf, res.ptr);
        s.pop_back();
        // With no decimals, 2.5 has become "2." here; the point goes, and the increment makes it
        // "3".
        if (s.back() == '.') s.pop_back();
        IncrementLastDigit(s, s[0] == '-' ? 1 : 0);
    }
    DropNegativeZero(s);
    return s;
}

std::string FormatTimeSpan(int64_t seconds) {
    const bool negative = seconds < 0;
    // Negating in unsigned also works for the smallest int64_t, whose magnitude has no signed
    // counterpart.
    const uint64_t total = negative ? 0u - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
    // 90061 seconds are 25 hours, 1 minute and 1 second, shown as "01:01:01".
    const unsigned parts[3] = {static_cast<unsigned>(total / 3600 % 24), static_cast<unsigned>(total / 60 % 60),
                               static_cast<unsigned>(total % 60)};
    std::string out = negative ? "-" : "";
    for (int i = 0; i < 3; ++i) {
        if (i > 0) out += ':';
        out += static_cast<char>('0' + parts[i] / 10);
        out += static_cast<char>('0' + parts[i] % 10);
    }
    return out;
}

bool ParseInt(std::string_view text, int& out) { return ParseWhole(text, out); }
bool ParseInt64(std::string_view text, int64_t& out) { return ParseWhole(text, out); }
bool ParseFloat(std::string_view text, float& out) { return ParseWhole(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseWhole(text, out); }

std::optional<std::string> FormatComposite(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            // A '}' outside a placeholder must be doubled; a single one makes the whole format
            // fail.
            return std::nullopt;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // A placeholder reads in fixed order: index, optional ',' with width, optional ':' with
        // format, then '}'. Spaces may follow the index and surround the width, but not come
        // before the index.
        ++i;
        long long index = 0;
        if (!ReadNumber(format, i, index, 1000000)) return std::nullopt;
        SkipSpaces(format, i);
        long long width = 0;
        bool leftAlign = false;
        if (i < format.size() && format[i] == ',') {
            ++i;
            SkipSpaces(format, i);
            if (i < format.size() && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (!ReadNumber(format, i, width, 1000000)) return std::nullopt;
            SkipSpaces(format, i);
        }
        std::string_view spec;
        if (i < format.size() && format[i] == ':') {
            const size_t start = ++i;
            while (i < format.size() && format[i] != '}') {
                // A '{' can't appear inside a format, not even doubled.
                if (format[i] == '{') return std::nullopt;
                ++i;
            }
            spec = format.substr(start, i - start);
        }
        if (i >= format.size() || format[i] != '}') return std::nullopt;
        ++i;
        if (index >= static_cast<long long>(args.size())) return std::nullopt;
        std::string text = args[static_cast<size_t>(index)];
        std::string formatted;
        // On failure the argument text stays as it is, so "abc" with "F2" still prints "abc".
        if (ApplyNumericFormat(spec, text, formatted)) text = std::move(formatted);
        // Padding counts characters, not bytes: skip UTF-8 continuation bytes.
        size_t length = 0;
        for (unsigned char b : text) length += (b & 0xC0) != 0x80;
        // The comparison keeps the unsigned subtraction from wrapping; text longer than the width
        // is never cut.
        const size_t pad = static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
        if (!leftAlign) out.append(pad, ' ');
        out += text;
        if (leftAlign) out.append(pad, ' ');
    }
    return out;
}

} // namespace engine
