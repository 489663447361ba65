#pragma once

#include <string>

// The secure layer over the plain preference store, for the player's progress and economy. Each entry
// lies in the plain store under the MD5 (32 lowercase hex digits) of name + secret + device identifier,
// its value the Base64 of the DES-CBC encryption of the value text. Entries written under another device
// identifier are not found, so every reader falls back to its default there.
//
// The secret ("secure.secret") and the fallback device text ("secure.fallback_device_id", used when the
// installation has no identifier) are settings, read once on first use and never logged or shown.
class SPlayerPrefs {
public:
    static void SetString(const std::string& key, const std::string& value);
    // defaultValue when there is no entry; the empty text when the entry cannot be decrypted.
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static std::string GetString(const std::string& key);

    static void SetInt(const std::string& key, int value);
    // defaultValue when there is no entry, it cannot be decrypted, or its text is not a 32-bit integer.
    static int GetInt(const std::string& key, int defaultValue);
    static int GetInt(const std::string& key);

    // Stored as the float's general text: at most 7 significant digits, "." as decimal point.
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue);

    static bool HasKey(const std::string& key);
    // Commits the plain store.
    static void Save();

private:
    static std::string md5(const std::string& s);
    static std::string StoredName(const std::string& key);
};
