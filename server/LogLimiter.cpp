/*
 * Makes text fit for a log line and rations log lines with a token bucket. Allow spends a token or
 * counts the refusal; after a granted line the caller collects that count with TakeSuppressed,
 * which resets it.
 */
#include "server/LogLimiter.h"

#include <algorithm>

namespace server {

std::string Printable(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls are U+0080..U+009F: 0xC2 followed by 0x80..0x9F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            escape(c);
            escape(static_cast<unsigned char>(text[++i]));
        } else if (c < 0x20 || c == 0x7F || c == '\\') {
            // The backslash is escaped too, so a typed \x0a stays distinct from an escaped
            // newline.
            escape(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool LogLimiter::Allow(double now) {
    // With rate 2, burst 5 and 0.5 tokens left, one second later there are 2.5, and this line
    // leaves 1.5. A clock that steps back adds nothing.
    tokens_ = std::min(burst_, tokens_ + std::max(0.0, now - at_) * rate_);
    at_ = now;
    if (tokens_ < 1.0) {
        ++suppressed_;
        return false;
    }
    tokens_ -= 1.0;
    return true;
}

int LogLimiter::TakeSuppressed() {
    const int n = suppressed_;
    suppressed_ = 0;
    return n;
}

} // namespace server
