/*
 * Keeps a room's objects and buffered calls for later joiners, along with the account of who holds
 * how much. Adding, resizing, removing and handing over go through Charge, which moves an
 * account's usage and the room total together. The Can methods only test the bounds, so a caller
 * asks them before adding.
 */
#include "server/Room.h"

#include <algorithm>

namespace server {
namespace {

// The sum is made in signed long, so a negative delta can lower an unsigned count: 5 with -2 gives
// 3.
template <class T> void Add(T& value, long delta) { value = static_cast<T>(static_cast<long>(value) + delta); }

} // namespace

Room::Room(std::string version_, std::string name_, uint64_t serial_, const engine::wire::RoomOptions& options)
    : version(std::move(version_)), name(std::move(name_)), serial(serial_), maxPlayers(options.maxPlayers),
      open(options.isOpen), visible(options.isVisible), props(options.props) {}

// The map iterates in ascending order, so the first mismatch is the lowest gap: members 1, 2 and 4
// give 3.
int32_t Room::FreeActor() const {
    int32_t candidate = 1;
    for (const auto& [actor, member] : members) {
        if (actor != candidate) break;
        ++candidate;
    }
    return candidate <= engine::NetIds::kMaxActor ? candidate : 0;
}

bool Room::CanHoldObject(int32_t account, size_t bytes, const RoomBounds& bounds, std::string& why) const {
    const auto cap = static_cast<size_t>(Capacity());
    auto it = usage.find(account);
    const RoomUsage mine = it == usage.end() ? RoomUsage{} : it->second;
    if (total.objects + 1 > bounds.objects || total.objectBytes + bytes > bounds.objectBytes) {
        why = "the room holds as many objects as it may";
        return false;
    }
    // A share is the bound divided by the capacity, rounded down: 100 objects among 8 places give
    // 12 each. The floor of 1 matters when the bound is below the capacity and the division gives
    // 0.
    if (mine.objects + 1 > std::max<size_t>(1, bounds.objects / cap) ||
        mine.objectBytes + bytes > std::max<size_t>(1, bounds.objectBytes / cap)) {
        why = "the sender holds its share of the room's objects";
        return false;
    }
    return true;
}

bool Room::CanBufferCall(int32_t account, size_t bytes, const RoomBounds& bounds, std::string& why) const {
    const auto cap = static_cast<size_t>(Capacity());
    auto it = usage.find(account);
    const RoomUsage mine = it == usage.end() ? RoomUsage{} : it->second;
    if (total.calls + 1 > bounds.calls || total.callBytes + bytes > bounds.callBytes) {
        why = "the room's call buffer is full";
        return false;
    }
    if (mine.calls + 1 > std::max<size_t>(1, bounds.calls / cap) ||
        mine.callBytes + bytes > std::max<size_t>(1, bounds.callBytes / cap)) {
        why = "the sender holds its share of the room's call buffer";
        return false;
    }
    return true;
}

void Room::Charge(int32_t account, long objects_, long objectBytes, long calls, long callBytes) {
    RoomUsage& u = usage[account];
    Add(u.objects, objects_);
    Add(u.objectBytes, objectBytes);
    Add(u.calls, calls);
    Add(u.callBytes, callBytes);
    Add(total.objects, objects_);
    Add(total.objectBytes, objectBytes);
    Add(total.calls, calls);
    Add(total.callBytes, callBytes);
    // Must stay last: u refers into the map and dangles once its entry is erased.
    if (u.Empty()) usage.erase(account);
}

// The view id must be free: the assignment would replace an object already there but leave its
// charge standing. The size is charged before the move takes the bytes away.
RoomObject& Room::AddObject(RoomObject object) {
    object.order = nextObjectOrder++;
    Charge(object.chargedTo, 1, static_cast<long>(object.bytes.size()), 0, 0);
    const int32_t id = object.viewId;
    return objects[id] = std::move(object);
}

void Room::SetObjectBytes(RoomObject& object, std::string bytes) {
    // Only the difference is charged, so the old size is read before it is replaced: going from
    // 100 to 130 bytes charges 30.
    Charge(object.chargedTo, 0, static_cast<long>(bytes.size()) - static_cast<long>(object.bytes.size()), 0, 0);
    object.bytes = std::move(bytes);
}

bool Room::RemoveObject(int32_t viewId) {
    auto it = objects.find(viewId);
    if (it == objects.end()) return false;
    // The refund goes to chargedTo, since the owner may have changed since the object was charged.
    Charge(it->second.chargedTo, -1, -static_cast<long>(it->second.bytes.size()), 0, 0);
    objects.erase(it);
    DropBufferedOf(viewId);
    return true;
}

void Room::AddBufferedCall(BufferedCall call) {
    Charge(call.sender, 0, 0, 1, static_cast<long>(call.bytes.size()));
    buffered.push_back(std::move(call));
}

// Actor numbers are reused, so a charge left behind would count against the next member given this
// number. The room total ends unchanged.
void Room::OrphanObjectsOf(int32_t actor) {
    for (auto& [id, object] : objects) {
        if (object.chargedTo != actor) continue;
        Charge(actor, -1, -static_cast<long>(object.bytes.size()), 0, 0);
        object.chargedTo = 0;
        Charge(0, 1, static_cast<long>(object.bytes.size()), 0, 0);
    }
}

std::vector<const RoomObject*> Room::ObjectsInOrder() const {
    std::vector<const RoomObject*> out;
    out.reserve(objects.size());
    for (const auto& [id, object] : objects) out.push_back(&object);
    // The map is sorted by view id, not by age. The pointers lead into objects, so each holds
    // until its object is removed.
    std::sort(out.begin(), out.end(), [](const RoomObject* a, const RoomObject* b) { return a->order < b->order; });
    return out;
}

void Room::DropBufferedOf(int32_t viewId) {
    std::erase_if(buffered, [&](const BufferedCall& c) {
        if (c.viewId != viewId) return false;
        // The predicate also refunds, which works because erase_if calls it once per element. Each
        // sender gets its own call back, as several members may have called the same object.
        Charge(c.sender, 0, 0, -1, -static_cast<long>(c.bytes.size()));
        return true;
    });
}

// Also takes the sender's calls on objects that stay, which RemoveObject would not reach.
void Room::DropBufferedFrom(int32_t sender) {
    std::erase_if(buffered, [&](const BufferedCall& c) {
        if (c.sender != sender) return false;
        Charge(c.sender, 0, 0, -1, -static_cast<long>(c.bytes.size()));
        return true;
    });
}

} // namespace server
