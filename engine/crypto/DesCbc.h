#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nettle/des.h>

namespace engine {

// Single DES in CBC mode with PKCS#7 padding. DES is long broken as a cipher; it is here because stored
// files use it, not to keep anything secret from a determined reader.
class DesCbc {
public:
    static constexpr size_t kBlockSize = 8;
    using Block = std::array<uint8_t, kBlockSize>;

    // A weak or semi-weak key is refused: Valid() is then false and every operation fails.
    DesCbc(const Block& key, const Block& iv);
    bool Valid() const { return valid_; }

    // Always pads: a whole block of padding when the length is already a multiple of 8.
    std::vector<uint8_t> Encrypt(std::span<const uint8_t> plain) const;
    // Fails on an empty input, a length that is not a whole number of blocks, or padding that does not
    // check out in every byte; then out is empty and error (when given) holds a short reason.
    bool Decrypt(std::span<const uint8_t> cipher, std::vector<uint8_t>& out, std::string* error = nullptr) const;

private:
    des_ctx ctx_{};
    Block iv_{};
    bool valid_ = false;
};

} // namespace engine
