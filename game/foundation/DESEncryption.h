#pragma once

#include "game/foundation/IEncryption.h"

// DES-CBC with PKCS#7 padding under the fixed key and IV of the settings "secure.des_key" and
// "secure.des_iv" (16 hex digits each), read once on first use; the cipher text is Base64. The password
// is ignored. A failed decryption prints a short generic line on standard output that never holds the
// key, the IV or any decrypted byte.
class DESEncryption : public IEncryption {
public:
    std::string Encrypt(const std::string& plainText, const std::string& password = {}) override;
    bool TryDecrypt(const std::string& cipherText, const std::string& password, std::string& plainText) override;

    // Whether the key and IV settings were present and usable; without them nothing is encrypted.
    static bool Ready();
};
