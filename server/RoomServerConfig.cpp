/*
 * Builds the configuration from the settings store. The struct's own initialisers serve as the
 * defaults: a fresh object is made, and the value a member already has is passed as the fallback
 * of its lookup. The HTTP limits on request line, headers and body, and the room bounds, are not
 * looked up here and keep their initial values.
 */
#include "server/RoomServerConfig.h"

#include "engine/core/Settings.h"

#include <algorithm>

namespace server {
namespace {

// The clamp comes before the cast: a setting of -1 becomes 0, where a direct cast to size_t would
// give a huge bound.
size_t Bytes(const char* key, size_t fallback) {
    return static_cast<size_t>(std::max(0, engine::Settings::GetInt(key, static_cast<int>(fallback))));
}

} // namespace

RoomServerConfig RoomServerConfig::FromSettings() {
    using engine::Settings;
    RoomServerConfig c;
    c.bindHost = Settings::GetString("net.bind", c.bindHost);
    c.port = Settings::GetInt("net.port", c.port);
    c.userCap = Settings::GetInt("net.user_cap", c.userCap);
    c.maxPerAddress = Settings::GetInt("net.max_per_address", c.maxPerAddress);
    c.httpHost = Settings::GetString("net.http_bind", c.httpHost);
    // Not clamped, because a negative port is a valid choice that turns the HTTP side off.
    c.httpPort = Settings::GetInt("net.http_port", c.httpPort);
    c.timePath = Settings::GetString("net.time_path", c.timePath);
    c.probePath = Settings::GetString("net.probe_path", c.probePath);
    c.probeMarker = Settings::GetString("net.probe_marker", c.probeMarker);
    c.probeLocation = Settings::GetString("net.probe_location", c.probeLocation);
    c.statsPath = Settings::GetString("net.stats_path", c.statsPath);
    c.httpTimeoutMs = Settings::GetInt("net.http_timeout_ms", c.httpTimeoutMs);
    c.httpMaxConnections = Settings::GetInt("net.http_max_connections", c.httpMaxConnections);
    c.timeoutMs = Settings::GetInt("net.timeout_ms", c.timeoutMs);
    c.greetingTimeoutMs = Settings::GetInt("net.greeting_timeout_ms", c.greetingTimeoutMs);
    c.lobbyTimeoutMs = Settings::GetInt("net.lobby_timeout_ms", c.lobbyTimeoutMs);
    c.idleTimeoutMs = Settings::GetInt("net.idle_timeout_ms", c.idleTimeoutMs);
    c.fragmentTimeoutMs = Settings::GetInt("net.fragment_timeout_ms", c.fragmentTimeoutMs);
    c.maxMessagesPerSecond = Settings::GetInt("net.max_msgs_per_sec", c.maxMessagesPerSecond);
    c.peerQueueBytes = Bytes("net.peer_queue_bytes", c.peerQueueBytes);
    c.backlogGraceMs = Settings::GetInt("net.backlog_grace_ms", c.backlogGraceMs);
    // The setting is in megabytes and the member in bytes, so the fallback is shifted down and the
    // result back up: the default is offered as 1024, and a setting of 512 gives 536870912.
    c.memoryBudgetBytes = Bytes("net.memory_budget_mb", c.memoryBudgetBytes >> 20) << 20;
    c.loadBudget = Settings::GetDouble("net.load_budget", c.loadBudget);
    return c;
}

} // namespace server
