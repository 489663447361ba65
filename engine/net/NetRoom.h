#pragma once

#include "engine/net/NetTypes.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class NetClient;

// The room this client is in, as far as it has heard. Changes go through the client to the server,
// which passes them to every member; the setters here are shorthands for the client's.
class NetRoom {
public:
    const std::string& Name() const { return name_; }
    int MaxPlayers() const { return maxPlayers_; }
    bool IsOpen() const { return open_; }
    bool IsVisible() const { return visible_; }
    const ValueTable& CustomProperties() const { return props_; }
    // The actor who last set a custom property, as the server stamped it (this client for its own sets);
    // 0 when not known (properties the room already had when this client joined).
    int32_t PropertySetter(const std::string& key) const;
    int PlayerCount() const { return static_cast<int>(players_.size()); }
    // Every member, this client included, by actor number.
    const std::map<int32_t, NetPlayer>& Players() const { return players_; }
    const NetPlayer* FindPlayer(int32_t actor) const;
    int32_t MasterActor() const { return master_; }

    bool SetCustomProperties(const ValueTable& props);
    bool SetOpen(bool open);
    bool SetVisible(bool visible);

private:
    friend class NetClient;
    explicit NetRoom(NetClient& client) : client_(&client) {}

    NetClient* client_;
    std::string name_;
    int maxPlayers_ = 0;
    bool open_ = true;
    bool visible_ = true;
    ValueTable props_;
    std::map<std::string, int32_t> setters_;
    std::map<int32_t, NetPlayer> players_;
    int32_t master_ = 0;
};

} // namespace engine
