#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// UTF-8 texts as characters (code points). Malformed bytes read as U+FFFD, one per byte, so a broken
// text from outside still shows and never stops the reading.
class Utf8 {
public:
    static std::u32string Decode(std::string_view text);
    static void Append(std::string& out, char32_t ch);
    static std::string Encode(std::u32string_view chars);
    // Characters, not bytes.
    static size_t Length(std::string_view text);
    // The first `count` characters.
    static std::string Prefix(std::string_view text, size_t count);
};

} // namespace engine
