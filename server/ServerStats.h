#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace server {

// Counters of a room server. Written by the server's loop, read by the HTTP side's threads.
struct ServerStats {
    using Counter = std::atomic<uint64_t>;

    Counter connects{0};
    Counter disconnects{0};
    Counter refusedFull{0};     // connects past the user cap
    Counter refusedProtocol{0}; // greetings of another protocol revision
    Counter peers{0};           // connected now
    Counter rooms{0};           // open now
    Counter roomsCreated{0};
    Counter messagesIn{0};
    Counter bytesIn{0};
    Counter packetsOut{0}; // one per receiver
    Counter droppedMalformed{0};
    Counter droppedOversized{0};
    Counter droppedOutOfPlace{0};   // well formed but not allowed now (no greeting yet, not in a room, ...)
    Counter droppedUnauthorized{0}; // not the sender's to do (another's object, room object by a non-master)
    Counter droppedUnknownObject{0};
    Counter droppedRateLimited{0};
    Counter bufferRefused{0}; // buffered calls not kept because the room's buffer is full

    uint64_t Dropped() const;
    // The counters, the process's CPU time (getrusage) and uptime as one JSON object.
    std::string ToJson(double uptimeSeconds) const;
};

} // namespace server
