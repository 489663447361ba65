#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard Base64: "+" and "/" in the alphabet, "=" padding, no line breaks.
class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes);
    static std::string Encode(std::string_view bytes);

    // Strict: the length must be a multiple of 4, only alphabet characters, at most two "=" and only at
    // the end; no white space. On failure gives false, leaves out empty and, when asked, a short reason.
    static bool Decode(std::string_view text, std::vector<uint8_t>& out, std::string* error = nullptr);
};

} // namespace engine
