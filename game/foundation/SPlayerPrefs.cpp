/*
 * Numbers are turned into text, the text is encrypted, and the result goes into the plain
 * preference store under a hashed name; reading runs the same path backwards. The int and float
 * methods go through the string pair, so the readiness check, the naming and the cipher are
 * applied in one place. While a setting is empty or the cipher is not ready, writes are logged and
 * dropped and reads give the caller's default. Nothing here commits on its own: Save has to follow
 * the writes.
 */
#include "game/foundation/SPlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Settings.h"
#include "engine/crypto/Md5.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceId.h"
#include "game/foundation/DESEncryption.h"

namespace {

struct Secrets {
    std::string secretKey;
    std::string fallbackDeviceId;
    bool ready = false;
};

// Read once and never destroyed; a missing setting is reported by name only.
const Secrets& GetSecrets() {
    // The reference is bound to a heap object, so no destructor runs at exit and late callers
    // still find valid strings.
    static const Secrets& secrets = *[] {
        auto* s = new Secrets;
        s->secretKey = engine::Settings::GetString("secure.secret");
        s->fallbackDeviceId = engine::Settings::GetString("secure.fallback_device_id");
        s->ready = !s->secretKey.empty() && !s->fallbackDeviceId.empty();
        if (!s->ready)
            engine::Log::Error("secure store: the settings secure.secret and secure.fallback_device_id must not be "
                               "empty; secure values can be neither written nor read");
        return s;
    }();
    return secrets;
}

DESEncryption& Cipher() {
    static DESEncryption* des = new DESEncryption;
    return *des;
}

bool Usable() {
    // Both checks run before they are combined, so a failure of the first does not skip the
    // second.
    bool secrets = GetSecrets().ready;
    bool cipher = DESEncryption::Ready();
    return secrets && cipher;
}

} // namespace

std::string SPlayerPrefs::md5(const std::string& s) { return engine::Md5::HexOf(s); }

std::string SPlayerPrefs::StoredName(const std::string& key) {
    const Secrets& secrets = GetSecrets();
    std::optional<std::string> device = engine::DeviceId::Get();
    // The order of the three parts belongs to the storage format: another order or another secret
    // gives another hash, and entries already written are no longer found.
    return md5(key + secrets.secretKey + (device ? *device : secrets.fallbackDeviceId));
}

void SPlayerPrefs::SetString(const std::string& key, const std::string& value) {
    if (!Usable()) {
        engine::Log::Error("secure store: not configured; the value of \"" + key + "\" is not written");
        return;
    }
    engine::PlayerPrefs::SetString(StoredName(key), Cipher().Encrypt(value, {}));
}

std::string SPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    if (!Usable()) return defaultValue;
    std::string name = StoredName(key);
    if (!engine::PlayerPrefs::HasKey(name)) return defaultValue;
    std::string plain;
    Cipher().TryDecrypt(engine::PlayerPrefs::GetString(name), {}, plain);
    return plain;
}

std::string SPlayerPrefs::GetString(const std::string& key) { return GetString(key, std::string()); }

void SPlayerPrefs::SetInt(const std::string& key, int value) { SetString(key, engine::FormatInt(value)); }

int SPlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    if (!HasKey(key)) return defaultValue;
    int value = defaultValue;
    // An entry that cannot be decrypted arrives here as empty text, fails to parse and so ends as
    // defaultValue.
    return engine::ParseInt(GetString(key), value) ? value : defaultValue;
}

int SPlayerPrefs::GetInt(const std::string& key) { return GetInt(key, 0); }

void SPlayerPrefs::SetFloat(const std::string& key, float value) { SetString(key, engine::FormatFloat(value)); }

float SPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    if (!HasKey(key)) return defaultValue;
    float value = defaultValue;
    return engine::ParseFloat(GetString(key), value) ? value : defaultValue;
}

bool SPlayerPrefs::HasKey(const std::string& key) { return Usable() && engine::PlayerPrefs::HasKey(StoredName(key)); }

void SPlayerPrefs::Save() { engine::PlayerPrefs::Save(); }
