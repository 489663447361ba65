#pragma once

#include "engine/core/Value.h"
#include "server/Allowance.h"
#include "server/LogLimiter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct _ENetPeer;

namespace server {

class Room;

// One connected client as the server sees it.
struct ServerPeer {
    _ENetPeer* peer = nullptr;
    uint64_t serial = 0;  // for log lines
    uint32_t address = 0; // the IPv4 host, for the cap on connections per address
    bool greeted = false;
    bool closing = false; // being disconnected by the server: nothing more is read from it or sent to it
    double connectedAt = 0;
    double lastMessageAt = 0;  // the last message that was read
    double outOfRoomSince = 0; // since the greeting or the last leave
    std::string version;
    std::string nickName;
    engine::ValueTable props;
    size_t propsMemory = 0; // what props really holds
    Room* room = nullptr;
    int32_t actor = 0;
    Allowance allowance;
    LogLimiter log{0.5, 20};

    // Bytes handed to ENet for this client and not yet freed by it (queued, or sent and not yet
    // acknowledged), both channels; ENet's packet free callback takes them off.
    size_t queuedBytes = 0;
    std::atomic<uint64_t>* queuedTotal = nullptr; // the server's sum over every client
    double backlogSince = 0;                      // when queuedBytes went past the bound; 0 while under it

    uint64_t messages = 0;   // messages read
    double waitingSince = 0; // since when ENet holds an incomplete message of this client; 0 for none
};

} // namespace server
