#pragma once

#include <string>

namespace server {

// What a room server listens on and how much it lets each client do. Defaults come from the settings
// ("net.port", "net.user_cap", ...); the roomserver program's flags override them.
struct RoomServerConfig {
    std::string bindHost = "0.0.0.0";
    int port = 5055;    // UDP; 0 picks a free port (Port() tells which)
    int userCap = 1000; // connected clients beyond this are refused with NetCause::kTooManyUsers

    std::string httpHost = "0.0.0.0";
    int httpPort = 8080; // 0 picks a free port; negative: no HTTP side
    std::string timePath = "/servertimeGP.php";
    std::string probePath = "/probe.html";
    std::string probeMarker = "runner-probe-ok";
    std::string probeLocation; // sent as the probe page's Location header when set
    std::string statsPath = "/stats";

    int timeoutMs = 5000;           // a client silent this long is seen as gone
    int greetingTimeoutMs = 5000;   // a connection that never says hello is closed
    int maxMessagesPerSecond = 300; // per client, with a burst of twice that

    static RoomServerConfig FromSettings();
};

} // namespace server
