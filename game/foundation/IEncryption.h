#pragma once

#include <string>

// A value cipher of the secure preference store.
class IEncryption {
public:
    virtual ~IEncryption() = default;
    virtual std::string Encrypt(const std::string& plainText, const std::string& password) = 0;
    // On failure plainText is the empty text.
    virtual bool TryDecrypt(const std::string& cipherText, const std::string& password, std::string& plainText) = 0;
};
