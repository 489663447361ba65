#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::wire {

// Bounds on everything a peer sends. A message that breaks one is dropped whole: the receiver never
// holds a half-read message, and no length field can make it allocate more than these allow.
struct WireLimits {
    // Protocol revision carried in the greeting; peers of another revision are turned away.
    static constexpr int32_t kProtocol = 1;

    // A client message beyond this is dropped unread. Server messages may be larger (a room's full
    // state on joining), up to kMaxServerMessageBytes.
    static constexpr size_t kMaxClientMessageBytes = 64 * 1024;
    static constexpr size_t kMaxServerMessageBytes = 1024 * 1024;

    static constexpr size_t kMaxText = 4096;  // any text value inside a payload
    static constexpr size_t kMaxName = 64;    // room, player, method and property names, version text
    static constexpr size_t kMaxPath = 256;   // template resource paths
    static constexpr size_t kMaxArray = 4096; // elements of one list, typed array or table
    static constexpr size_t kMaxDepth = 8;    // nesting of lists and tables in one value
    static constexpr size_t kMaxStreamEntries = 512;
    static constexpr size_t kMaxPlayersInMessage = 256;

    // Room and player properties as a whole, encoded; a change that would pass these is refused.
    static constexpr size_t kMaxRoomPropsBytes = 32 * 1024;
    static constexpr size_t kMaxPlayerPropsBytes = 8 * 1024;
};

} // namespace engine::wire
