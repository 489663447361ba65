#pragma once

#include <optional>
#include <string>

namespace engine {

// The per-installation identifier that stands in for a phone's device identifier.
//
// Resolution, first match wins: a test override; the setting "device_id" (a text, used as it is, even
// empty); the file "device_id" in the data folder; otherwise a new identifier (32 lowercase hex digits
// from the system's random source) is written to that file once and kept from then on. It is never
// replaced: a damaged or unreadable file gives no identifier rather than a new one, since a new one would
// hide everything stored under the old.
class DeviceId {
public:
    // The identifier, or none when this installation has none (callers use their own fallback then).
    static std::optional<std::string> Get();

    // Tests: a fixed identifier, or none (std::nullopt) as a platform without identifiers gives.
    static void Override(std::optional<std::string> id);
    static void ClearOverride();
    // Forgets the identifier read so far, so the next Get resolves it again (tests switching folders).
    static void Reset();

    static constexpr const char* kFileName = "device_id";
};

} // namespace engine
