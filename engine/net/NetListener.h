#pragma once

#include "engine/net/NetTypes.h"

#include <vector>

namespace engine {

class NetClient;

// Receives the room service's notices. Online they are delivered from NetClient::Service() (the frame
// loop), never inside the call that caused them; in offline mode they come at once, inside the call.
// A listener unregisters itself from every client when it is destroyed.
class NetListener {
public:
    NetListener() = default;
    NetListener(const NetListener&) = delete;
    NetListener& operator=(const NetListener&) = delete;
    virtual ~NetListener();

    virtual void OnConnectedToService() {}
    virtual void OnConnectedToMaster() {}
    // The connection could not be made; cause is a NetCause (kTooManyUsers when the server is full).
    virtual void OnConnectFailed(int32_t /*cause*/) {}
    virtual void OnJoinedLobby() {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(int32_t /*cause*/, const std::string& /*message*/) {}
    virtual void OnCreateRoomFailed(int32_t /*cause*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(int32_t /*cause*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEntered(const NetPlayer& /*player*/) {}
    virtual void OnPlayerLeft(const NetPlayer& /*player*/) {}
    virtual void OnMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
    virtual void OnRoomPropertiesChanged(const ValueTable& /*changed*/) {}
    virtual void OnPlayerPropertiesChanged(const NetPlayer& /*player*/, const ValueTable& /*changed*/) {}
    // An established connection ended; cause is a NetCause (kNone after this client's own Disconnect).
    virtual void OnDisconnected(int32_t /*cause*/) {}
    virtual void OnEvent(uint8_t /*code*/, const Value& /*content*/, int32_t /*sender*/) {}

private:
    friend class NetClient;
    std::vector<NetClient*> clients_;
};

} // namespace engine
