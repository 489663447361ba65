/*
 * Turns text into encrypted Base64 and back. Both directions take one process-wide cipher from
 * Cipher, which builds it on first use. Without a usable key, Encrypt returns an empty string and
 * TryDecrypt returns false. Decrypted bytes go through DecodeUtf8, so text that was not valid
 * UTF-8 when encrypted does not come back byte for byte.
 */
#include "game/foundation/DESEncryption.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/DesCbc.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace {

// Reads exactly 16 hex digits, in either case, as 8 bytes; another length or any other character
// gives nullopt.
std::optional<engine::DesCbc::Block> HexBlock(const std::string& text) {
    if (text.size() != 16) return std::nullopt;
    engine::DesCbc::Block b{};
    for (size_t i = 0; i < 16; ++i) {
        char c = text[i];
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0) return std::nullopt;
        // Two digits share one byte, high digit first: "3A" stores 3, then 3 << 4 | 10 = 58.
        b[i / 2] = static_cast<uint8_t>(b[i / 2] << 4 | v);
    }
    return b;
}

// Loaded once and never destroyed (a save from an exit handler still finds it); the texts of the settings
// are never echoed, only their names.
const engine::DesCbc* Cipher() {
    // A static initializer runs once even if threads race to it. A null result is kept as well, so
    // settings corrected later have no effect until the program restarts.
    static const engine::DesCbc* des = []() -> engine::DesCbc* {
        auto key = HexBlock(engine::Settings::GetString("secure.des_key"));
        auto iv = HexBlock(engine::Settings::GetString("secure.des_iv"));
        if (!key || !iv) {
            engine::Log::Error("secure store: the settings secure.des_key and secure.des_iv must each be 16 hex "
                               "digits; secure values can be neither written nor read");
            return nullptr;
        }
        auto c = std::make_unique<engine::DesCbc>(*key, *iv);
        if (!c->Valid()) {
            engine::Log::Error("secure store: the setting secure.des_key is a weak DES key; secure values can be "
                               "neither written nor read");
            return nullptr;
        }
        return c.release();
    }();
    return des;
}

void ReportFailure(const std::string& why) {
    std::printf("secure store: a stored value could not be decrypted (%s)\n", why.c_str());
    std::fflush(stdout);
}

// Bytes as UTF-8 text: a leading byte-order mark is dropped, and every byte that does not begin a
// well-formed sequence becomes U+FFFD, so callers always get valid text.
std::string DecodeUtf8(const std::vector<uint8_t>& b) {
    size_t i = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    std::string out;
    out.reserve(b.size());
    while (i < b.size()) {
        uint8_t c = b[i];
        // The lead byte tells the length: 0xC3 >> 5 is 6, so n is 2. A stray continuation byte
        // such as 0x80 matches no pattern and gives 0, which fails the check below.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = n > 0 && i + n <= b.size();
        uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; ok && k < n; ++k) {
            ok = (b[i + k] & 0xC0) == 0x80;
            cp = cp << 6 | (b[i + k] & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin[n] is the smallest code point that needs n bytes. The pair 0xC0 0xAF decodes to
        // 0x2F, which is below 0x80, so it is refused as overlong.
        ok = ok && cp >= kMin[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (ok) {
            out.append(reinterpret_cast<const char*>(&b[i]), n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a good character after a broken lead byte survives:
            // 0xC3 0x41 becomes U+FFFD followed by "A".
            ++i;
        }
    }
    return out;
}

} // namespace

bool DESEncryption::Ready() { return Cipher() != nullptr; }

std::string DESEncryption::Encrypt(const std::string& plainText, const std::string&) {
    const engine::DesCbc* des = Cipher();
    // An empty result means there is no cipher; because of the padding, even an empty text
    // encrypts to a full block.
    if (!des) return {};
    auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(plainText.data()), plainText.size());
    return engine::Base64::Encode(des->Encrypt(bytes));
}

bool DESEncryption::TryDecrypt(const std::string& cipherText, const std::string&, std::string& plainText) {
    // Cleared first, so the caller finds it empty after any failure, be it the key, the Base64 or
    // the decryption.
    plainText.clear();
    const engine::DesCbc* des = Cipher();
    std::vector<uint8_t> cipher, plain;
    std::string why;
    if (!des) {
        why = "no usable key";
    } else if (engine::Base64::Decode(cipherText, cipher, &why) && des->Decrypt(cipher, plain, &why)) {
        plainText = DecodeUtf8(plain);
        return true;
    }
    ReportFailure(why);
    return false;
}
