#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nettle/md5.h>

namespace engine {

// MD5 digest. Used only to form stable names, never to protect anything.
class Md5 {
public:
    static constexpr size_t kDigestSize = 16;
    using Digest = std::array<uint8_t, kDigestSize>;

    Md5();
    void Update(std::string_view bytes);
    // The digest of everything given so far; the hasher starts over afterwards.
    Digest Final();

    static Digest Of(std::string_view bytes);
    // 32 lowercase hexadecimal digits, two per byte in digest order.
    static std::string HexOf(std::string_view bytes);
    static std::string ToHex(const Digest& digest);

private:
    md5_ctx ctx_;
};

} // namespace engine
