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
    Counter refusedAddress{0};  // connects past the cap per address
    Counter refusedBusy{0};     // connects and joins refused because the server's load is past its budget
    Counter refusedMemory{0};   // new rooms and joins refused because held memory is past its budget
    Counter refusedProtocol{0}; // greetings of another protocol revision
    Counter peers{0};           // connected now
    Counter rooms{0};           // open now
    Counter roomsCreated{0};
    Counter messagesIn{0};
    Counter bytesIn{0};
    Counter packetsOut{0}; // one per receiver
    Counter workUnits{0};  // what the messages that were let in cost, in small-message units
    Counter droppedMalformed{0};
    Counter droppedOversized{0};
    Counter droppedOutOfPlace{0};   // well formed but not allowed now (no greeting yet, not in a room, ...)
    Counter droppedUnauthorized{0}; // not the sender's to do (another's object, room object by a non-master)
    Counter droppedUnknownObject{0};
    Counter droppedRateLimited{0};
    Counter refusedRequests{0}; // well-formed requests turned down with a notice (bounds, master only)
    Counter bufferRefused{0};   // buffered calls relayed but not kept (a bound of the room or the sender)
    Counter skippedStreams{0};  // state packets not queued to a client past its queue bound
    Counter kickedBacklog{0};   // clients closed for not reading what was queued for them
    Counter kickedIdle{0};      // greeted clients closed for joining no room or sending nothing
    Counter kickedStalled{0};   // clients closed for a message whose fragments stopped coming
    Counter queuedBytes{0};     // handed to ENet for every client, not yet freed by it
    Counter peakPeerQueuedBytes{0};
    Counter storedBytes{0};          // objects and calls kept for joiners, properties (their real size)
    Counter incomingWaitingBytes{0}; // incomplete incoming messages ENet holds, at the last check
    Counter peakIncomingWaitingBytes{0};
    Counter memoryBytes{0};  // all of the above with the records of clients and rooms, at the last check
    Counter loadPermille{0}; // the loop's measured load, per mille of one core
    Counter httpRequests{0};
    Counter httpRefused{0}; // requests answered with an error: too large, too slow, not served, not GET

    uint64_t Dropped() const;
    // The counters, the process's CPU time (getrusage) and uptime as one JSON object.
    std::string ToJson(double uptimeSeconds) const;
};

} // namespace server
