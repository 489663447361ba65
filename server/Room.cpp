#include "server/Room.h"

#include <algorithm>

namespace server {

Room::Room(std::string version_, std::string name_, uint64_t serial_, const engine::wire::RoomOptions& options)
    : version(std::move(version_)), name(std::move(name_)), serial(serial_), maxPlayers(options.maxPlayers),
      open(options.isOpen), visible(options.isVisible), props(options.props) {}

std::vector<const RoomObject*> Room::ObjectsInOrder() const {
    std::vector<const RoomObject*> out;
    out.reserve(objects.size());
    for (const auto& [id, object] : objects) out.push_back(&object);
    std::sort(out.begin(), out.end(), [](const RoomObject* a, const RoomObject* b) { return a->order < b->order; });
    return out;
}

void Room::DropBufferedOf(int32_t viewId) {
    std::erase_if(buffered, [&](const BufferedCall& c) {
        if (c.viewId != viewId) return false;
        bufferedBytes -= c.bytes.size();
        return true;
    });
}

void Room::DropBufferedFrom(int32_t sender) {
    std::erase_if(buffered, [&](const BufferedCall& c) {
        if (c.sender != sender) return false;
        bufferedBytes -= c.bytes.size();
        return true;
    });
}

} // namespace server
