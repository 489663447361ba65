/*
 * Encrypts and decrypts whole buffers with nettle's DES in CBC mode, adding and checking the
 * padding itself. The constructor sets up the key schedule once. Both operations work in place on
 * a copy of the input and start from the stored IV, so calls do not affect one another.
 */
#include "engine/crypto/DesCbc.h"

#include <nettle/cbc.h>

namespace engine {
namespace {

// cbc_* take a cipher through a void context; calling des_* through a cast pointer would be undefined.
void EncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

bool Fail(std::vector<uint8_t>& out, std::string* error, const char* why) {
    out.clear();
    if (error) *error = why;
    return false;
}

} // namespace

DesCbc::DesCbc(const Block& key, const Block& iv) : iv_(iv) { valid_ = des_set_key(&ctx_, key.data()) == 1; }

std::vector<uint8_t> DesCbc::Encrypt(std::span<const uint8_t> plain) const {
    // An empty result can only mean a refused key, since padding makes even empty input 8 bytes
    // long.
    if (!valid_) return {};
    // Ranges from 1 to 8: 13 bytes get 3 bytes of value 3, and 16 bytes get 8 of value 8.
    size_t pad = kBlockSize - plain.size() % kBlockSize;
    std::vector<uint8_t> buf(plain.begin(), plain.end());
    buf.insert(buf.end(), pad, static_cast<uint8_t>(pad));
    Block iv = iv_; // cbc_encrypt advances the chaining value in place
    cbc_encrypt(&ctx_, EncryptBlocks, kBlockSize, iv.data(), buf.size(), buf.data(), buf.data());
    return buf;
}

bool DesCbc::Decrypt(std::span<const uint8_t> cipher, std::vector<uint8_t>& out, std::string* error) const {
    if (!valid_) return Fail(out, error, "no usable key");
    if (cipher.empty() || cipher.size() % kBlockSize != 0)
        return Fail(out, error, "length is not a whole number of blocks");
    out.assign(cipher.begin(), cipher.end());
    Block iv = iv_;
    cbc_decrypt(&ctx_, DecryptBlocks, kBlockSize, iv.data(), out.size(), out.data(), out.data());
    uint8_t pad = out.back();
    bool ok = pad >= 1 && pad <= kBlockSize;
    // The range check comes first and stops the loop from reading before the buffer, which holds
    // at least one block.
    for (size_t i = 0; ok && i < pad; ++i) ok = out[out.size() - 1 - i] == pad;
    if (!ok) return Fail(out, error, "padding does not check out");
    out.resize(out.size() - pad);
    return true;
}

} // namespace engine
