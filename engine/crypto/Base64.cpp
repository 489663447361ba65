/*
 * Converts between bytes and padded Base64 text with nettle. Decoding first checks the shape of
 * the whole text, then lets nettle do the work. Both ways of failing go through one helper, so a
 * caller sees the same empty output and reason.
 */
#include "engine/crypto/Base64.h"

#include <nettle/base64.h>

namespace engine {
namespace {

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// nettle's decoder skips white space and accepts unpadded input; the stored format allows neither.
bool WellFormed(std::string_view text) {
    if (text.size() % 4 != 0) return false;
    // Counts at most two trailing "=", so in "QQ==" only "QQ" is checked against the alphabet,
    // while "Q===" fails on its remaining "=".
    size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    for (size_t i = 0; i + pad < text.size(); ++i)
        if (!InAlphabet(text[i])) return false;
    return true;
}

bool Fail(std::vector<uint8_t>& out, std::string* error, const char* why) {
    out.clear();
    if (error) *error = why;
    return false;
}

} // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), bytes.data());
    return out;
}

std::string Base64::Encode(std::string_view bytes) {
    return Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool Base64::Decode(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    if (!WellFormed(text)) return Fail(out, error, "not Base64 text");
    // An upper bound that ignores padding: 4 characters reserve 3 bytes, though "QQ==" yields only
    // 1, hence the final resize.
    out.assign(BASE64_DECODE_LENGTH(text.size()), 0);
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    size_t length = out.size();
    if (!base64_decode_update(&ctx, &length, out.data(), text.size(), text.data()) || !base64_decode_final(&ctx))
        return Fail(out, error, "not Base64 text");
    out.resize(length);
    return true;
}

} // namespace engine
