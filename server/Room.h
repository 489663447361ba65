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

// A networked object as the room keeps it for later joiners: the Instantiated notice as encoded bytes
// (a decoded payload can hold many times its encoded size), re-encoded only when its owner changes.
struct RoomObject {
    int32_t viewId = 0;
    int32_t owner = 0; // 0: the room
    int32_t creator = 0;
    uint64_t order = 0;    // creation order, for the replay
    int32_t chargedTo = 0; // whose share holds it: the creator, 0 (the room's own) once the creator left
    std::string bytes;
};

// A buffered call: the relayed message kept as sent, for every later joiner.
struct BufferedCall {
    int32_t sender = 0;
    int32_t viewId = 0;
    std::string bytes;
};

// A room's bounds on what it keeps for joiners. Each member, and the room itself for room objects whose
// creator has left, owns an equal share, so that one member cannot fill the room alone.
struct RoomBounds {
    size_t objects = 0;
    size_t objectBytes = 0;
    size_t calls = 0;
    size_t callBytes = 0;
};

// What one member (or the room, as actor 0) holds of the room's bounds.
struct RoomUsage {
    size_t objects = 0;
    size_t objectBytes = 0;
    size_t calls = 0;
    size_t callBytes = 0;
    bool Empty() const { return objects == 0 && objectBytes == 0 && calls == 0 && callBytes == 0; }
};

// One room: its members by actor number, its properties, its live objects and buffered calls.
// The room server changes it; the room itself only answers questions about its state.
class Room {
public:
    static constexpr int32_t kMaxPlayers = 64; // also what a limit of 0 means
    static constexpr size_t kMaxRoomPropsBytes = engine::wire::WireLimits::kMaxRoomPropsBytes;
    static constexpr size_t kMaxPlayerPropsBytes = engine::wire::WireLimits::kMaxPlayerPropsBytes;
    // How far past the highest room object id so far the master may number a new one: a stray id near the
    // end of the room's block would leave later masters no ids.
    static constexpr int32_t kRoomIdLead = 256;

    Room(std::string version, std::string name, uint64_t serial, const engine::wire::RoomOptions& options);

    const std::string version;
    const std::string name;
    const uint64_t serial; // creation order: random join prefers older rooms, so they fill first
    int32_t maxPlayers;    // as asked (0: no limit of its own)
    bool open;
    bool visible;
    engine::ValueTable props;
    size_t propsMemory = 0; // what props really holds

    std::map<int32_t, ServerPeer*> members; // ordered by actor number
    int32_t master = 0;

    std::map<int32_t, RoomObject> objects;
    uint64_t nextObjectOrder = 0;
    int32_t lastRoomViewId = 0;

    std::deque<BufferedCall> buffered;
    std::map<int32_t, RoomUsage> usage; // by actor; 0 for the room's own
    RoomUsage total;

    int32_t Capacity() const { return maxPlayers > 0 ? maxPlayers : kMaxPlayers; }
    bool IsFull() const { return static_cast<int32_t>(members.size()) >= Capacity(); }
    // The lowest actor number not held by a member: numbers are reused once freed, so join and leave in a
    // loop cannot use them up. 0 when none is free.
    int32_t FreeActor() const;
    bool CanTakeMoreActors() const { return FreeActor() != 0; }
    int32_t LowestActor() const { return members.empty() ? 0 : members.begin()->first; }

    // The actor that acts for an object: its owner, or the master for objects the room owns.
    int32_t Controller(const RoomObject& object) const { return object.owner ? object.owner : master; }

    // Whether account may keep one more object of bytes / one more buffered call of bytes; why says which
    // bound it would break.
    bool CanHoldObject(int32_t account, size_t bytes, const RoomBounds& bounds, std::string& why) const;
    bool CanBufferCall(int32_t account, size_t bytes, const RoomBounds& bounds, std::string& why) const;

    RoomObject& AddObject(RoomObject object);
    void SetObjectBytes(RoomObject& object, std::string bytes);
    // Removes an object and the calls buffered for it; false when there was none.
    bool RemoveObject(int32_t viewId);
    void AddBufferedCall(BufferedCall call);
    void DropBufferedFrom(int32_t sender);
    // A leaving member's room objects stay; the room's own share holds them from now on.
    void OrphanObjectsOf(int32_t actor);

    // Bytes kept for joiners: stored objects and buffered calls.
    size_t StoredBytes() const { return total.objectBytes + total.callBytes; }
    std::vector<const RoomObject*> ObjectsInOrder() const;

private:
    void Charge(int32_t account, long objects, long objectBytes, long calls, long callBytes);
    void DropBufferedOf(int32_t viewId);
};

} // namespace server
