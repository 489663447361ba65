#pragma once

#include "engine/core/Component.h"

#include <string>
#include <string_view>

// Can this device fetch a known web page? The answer tells the lobby whether to look online and the bot
// makers which kind of bot to add. In ccu mode a failed probe during a race ends that race.
class NetworkTest : public engine::Component {
    ENGINE_CLASS(NetworkTest, engine::Component)

public:
    // A good answer carries the marker within this many characters, and is longer than that.
    static constexpr size_t kMarkerWindow = 80;

    bool isNetworkAwailable = true;
    bool checking = false; // probing is wanted; a probe step that begins while it is false does nothing

    void Start() override { isNetworkAwailable = true; }

    void StartNetworkCheck();
    void EndNetworkCheck();
    // One probe step, as a resumable step.
    void restart();

    // The probe page: the setting "net.probe_url", else the room server's HTTP side ("net.http_host" or
    // "net.host", "net.http_port", "net.probe_path").
    static std::string ProbeUrl();
    static std::string ProbeMarker();
    // The address of a path on the room server's HTTP side (the probe page, the server-time script).
    static std::string ServiceUrl(std::string_view path);
    static bool IsGoodAnswer(const std::string& body, const std::string& marker);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Coroutine Probe();
};
