#pragma once

#include "engine/net/wire/NetCodes.h"
#include "engine/net/wire/WireMessage.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace server {

struct ServerPeer;

// A networked object as the room keeps it for later joiners; info.owner follows ownership changes.
struct RoomObject {
    engine::wire::Instantiated info;
    uint64_t order = 0;   // creation order, for the replay
    size_t dataBytes = 0; // counted against the room's bound
};

// A buffered call: the relayed message kept as sent, for every later joiner.
struct BufferedCall {
    int32_t sender = 0;
    int32_t viewId = 0;
    std::string bytes;
};

// One room: its members by actor number, its properties, its live objects and buffered calls.
// The room server changes it; the room itself only answers questions about its state.
class Room {
public:
    static constexpr int32_t kMaxPlayers = 64; // also what a limit of 0 means
    static constexpr size_t kMaxObjects = 4096;
    static constexpr size_t kMaxObjectDataBytes = 8 * 1024 * 1024; // instantiation data kept for joiners
    static constexpr size_t kMaxBufferedCalls = 8192;
    static constexpr size_t kMaxBufferedBytes = 4 * 1024 * 1024;
    static constexpr size_t kMaxRoomPropsBytes = engine::wire::WireLimits::kMaxRoomPropsBytes;
    static constexpr size_t kMaxPlayerPropsBytes = engine::wire::WireLimits::kMaxPlayerPropsBytes;

    Room(std::string version, std::string name, uint64_t serial, const engine::wire::RoomOptions& options);

    const std::string version;
    const std::string name;
    const uint64_t serial; // creation order: random join prefers older rooms, so they fill first
    int32_t maxPlayers;    // as asked (0: no limit of its own)
    bool open;
    bool visible;
    engine::ValueTable props;

    std::map<int32_t, ServerPeer*> members; // ordered by actor number
    int32_t nextActor = 1;
    int32_t master = 0;

    std::map<int32_t, RoomObject> objects;
    size_t objectDataBytes = 0;
    uint64_t nextObjectOrder = 0;
    int32_t lastRoomViewId = 0;

    std::deque<BufferedCall> buffered;
    size_t bufferedBytes = 0;

    int32_t Capacity() const { return maxPlayers > 0 ? maxPlayers : kMaxPlayers; }
    bool IsFull() const { return static_cast<int32_t>(members.size()) >= Capacity(); }
    bool CanTakeMoreActors() const { return nextActor <= engine::NetIds::kMaxActor; }
    int32_t LowestActor() const { return members.empty() ? 0 : members.begin()->first; }

    // The actor that acts for an object: its owner, or the master for objects the room owns.
    int32_t Controller(const RoomObject& object) const { return object.info.owner ? object.info.owner : master; }

    std::vector<const RoomObject*> ObjectsInOrder() const;
    void DropBufferedOf(int32_t viewId);
    void DropBufferedFrom(int32_t sender);
};

} // namespace server
