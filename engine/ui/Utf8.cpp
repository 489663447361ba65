/*
 * Converts between UTF-8 bytes and code points. The reading methods all step through Next, which
 * checks one character and reports 0 for a malformed one; they then move on by a single byte. They
 * therefore agree on where characters begin and end, and always reach the end of the text. Writing
 * goes through Append.
 */
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Length of the character starting at text[i] and its value; 0 length for a malformed start.
size_t Next(std::string_view text, size_t i, char32_t& out) {
    // Plain char may be signed; the cast keeps bytes from 0x80 up from turning negative.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    size_t len = 0;
    // min is the smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t ch = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0)
        len = 2, ch = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        len = 3, ch = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        len = 4, ch = b0 & 0x07, min = 0x10000;
    else
        return 0;
    // A character cut off by the end of the text is malformed too.
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
        ch = (ch << 6) | (b & 0x3F);
    }
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
    out = ch;
    return len;
}
} // namespace

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    // Each character takes at least one byte, so this is room enough.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t ch = 0;
        size_t n = Next(text, i, ch);
        if (n == 0) {
            out.push_back(kReplacement);
            // E2 82 followed by 'A' gives two replacement characters and then 'A': the good letter
            // is not swallowed.
            ++i;
        } else {
            out.push_back(ch);
            i += n;
        }
    }
    return out;
}

void Utf8::Append(std::string& out, char32_t ch) {
    // Surrogates and values past the last code point have no UTF-8 form, so what is appended is
    // always well formed.
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = kReplacement;
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t ch : chars) Append(out, ch);
    return out;
}

size_t Utf8::Length(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        char32_t ch = 0;
        size_t n = Next(text, i, ch);
        i += n == 0 ? 1 : n;
    }
    return count;
}

std::string Utf8::Prefix(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t k = 0; k < count && i < text.size(); ++k) {
        char32_t ch = 0;
        size_t n = Next(text, i, ch);
        i += n == 0 ? 1 : n;
    }
    // The cut falls between characters. Malformed bytes count as one each and are copied
    // unchanged, not replaced. A count past the end returns the whole text.
    return std::string(text.substr(0, i));
}

} // namespace engine
