/*
 * Lookups in the client's picture of its room, by actor number or property key, and setters that
 * hand each change to the client and return its answer without touching the room's own fields.
 */
#include "engine/net/NetRoom.h"

#include "engine/net/NetClient.h"

namespace engine {

const NetPlayer* NetRoom::FindPlayer(int32_t actor) const {
    auto it = players_.find(actor);
    return it == players_.end() ? nullptr : &it->second;
}

bool NetRoom::SetCustomProperties(const ValueTable& props) { return client_->SetRoomProperties(props); }
bool NetRoom::SetOpen(bool open) { return client_->SetRoomOpen(open); }
bool NetRoom::SetVisible(bool visible) { return client_->SetRoomVisible(visible); }

int32_t NetRoom::PropertySetter(const std::string& key) const {
    auto it = setters_.find(key);
    return it == setters_.end() ? 0 : it->second;
}

} // namespace engine
