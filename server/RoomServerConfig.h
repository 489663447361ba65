#pragma once

#include <cstddef>
#include <string>

namespace server {

// What a room server listens on and how much it lets each client do. Defaults come from the settings
// ("net.port", "net.user_cap", ...); the roomserver program's flags override them. Every time limit is
// a setting, so tests can run them short.
struct RoomServerConfig {
    std::string bindHost = "0.0.0.0";
    int port = 5055;        // UDP; 0 picks a free port (Port() tells which)
    int userCap = 1000;     // connected clients beyond this are refused with NetCause::kTooManyUsers
    int maxPerAddress = 32; // connections from one IP address; 0: no cap (the load generator on loopback)

    std::string httpHost = "0.0.0.0";
    int httpPort = 8080; // 0 picks a free port; negative: no HTTP side
    std::string timePath = "/servertimeGP.php";
    std::string probePath = "/probe.html";
    std::string probeMarker = "runner-probe-ok";
    std::string probeLocation; // sent as the probe page's Location header when set
    std::string statsPath = "/stats";
    int httpTimeoutMs = 5000;     // to read a whole request, and again to write the answer
    int httpMaxConnections = 256; // open at once; the oldest is closed to make room
    size_t httpMaxRequestLine = 2048;
    size_t httpMaxHeaderBytes = 8192; // the request line and every header together
    int httpMaxHeaders = 64;
    size_t httpMaxBody = 1024; // nothing served takes a body; a short one is read and ignored

    int timeoutMs = 5000;          // a client silent this long at the transport level is seen as gone
    int greetingTimeoutMs = 5000;  // a connection that never says hello is closed
    int lobbyTimeoutMs = 120000;   // a greeted client outside every room this long is closed
    int idleTimeoutMs = 60000;     // a greeted client that sends no message this long is closed
    int fragmentTimeoutMs = 10000; // a message whose fragments stop coming in before it is whole
    // Allowance per client in small-message units a second (burst twice that): a small message costs
    // one unit, larger ones and ones that make the server work more (a big table, a wide fan-out) more.
    int maxMessagesPerSecond = 300;

    // What the server queues for one client, both channels, encoded bytes: past it state streams to the
    // client are skipped; a client staying past it for backlogGraceMs, or reaching four times it, is
    // closed.
    size_t peerQueueBytes = 1024 * 1024;
    int backlogGraceMs = 3000;

    // A room's bounds, each member owning an equal share of them (the room's player limit splits them).
    size_t roomObjects = 4096;
    size_t roomObjectBytes = 512 * 1024; // instantiation data kept for joiners, encoded
    size_t roomBufferedCalls = 4096;
    size_t roomBufferedBytes = 512 * 1024;

    // Past this much held memory (stored objects, calls, properties, queues) new rooms and joins are
    // refused with NetCause::kTooManyUsers.
    size_t memoryBudgetBytes = size_t{1024} * 1024 * 1024;
    // Past this share of one core, measured over the last second, new connections and joins are refused
    // with NetCause::kTooManyUsers, so the clients already in rooms keep their latency.
    double loadBudget = 0.75;

    static RoomServerConfig FromSettings();
};

} // namespace server
