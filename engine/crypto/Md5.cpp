/*
 * Wraps nettle's incremental MD5 and adds one-shot helpers that hash a string and write the digest
 * as hex.
 */
#include "engine/crypto/Md5.h"

namespace engine {

Md5::Md5() { md5_init(&ctx_); }

void Md5::Update(std::string_view bytes) {
    md5_update(&ctx_, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
}

Md5::Digest Md5::Final() {
    Digest d{};
    // Writing the digest also reinitialises the context, so no separate reset is needed.
    md5_digest(&ctx_, d.size(), d.data());
    return d;
}

Md5::Digest Md5::Of(std::string_view bytes) {
    Md5 h;
    h.Update(bytes);
    return h.Final();
}

std::string Md5::HexOf(std::string_view bytes) { return ToHex(Of(bytes)); }

std::string Md5::ToHex(const Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (uint8_t b : digest) {
        // High half first, so the byte 0x3f becomes "3f".
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

} // namespace engine
