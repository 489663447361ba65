#include "server/RoomServerConfig.h"

#include "engine/core/Settings.h"

namespace server {

RoomServerConfig RoomServerConfig::FromSettings() {
    using engine::Settings;
    RoomServerConfig c;
    c.bindHost = Settings::GetString("net.bind", c.bindHost);
    c.port = Settings::GetInt("net.port", c.port);
    c.userCap = Settings::GetInt("net.user_cap", c.userCap);
    c.httpHost = Settings::GetString("net.http_bind", c.httpHost);
    c.httpPort = Settings::GetInt("net.http_port", c.httpPort);
    c.timePath = Settings::GetString("net.time_path", c.timePath);
    c.probePath = Settings::GetString("net.probe_path", c.probePath);
    c.probeMarker = Settings::GetString("net.probe_marker", c.probeMarker);
    c.probeLocation = Settings::GetString("net.probe_location", c.probeLocation);
    c.statsPath = Settings::GetString("net.stats_path", c.statsPath);
    c.timeoutMs = Settings::GetInt("net.timeout_ms", c.timeoutMs);
    c.greetingTimeoutMs = Settings::GetInt("net.greeting_timeout_ms", c.greetingTimeoutMs);
    c.maxMessagesPerSecond = Settings::GetInt("net.max_msgs_per_sec", c.maxMessagesPerSecond);
    return c;
}

} // namespace server
