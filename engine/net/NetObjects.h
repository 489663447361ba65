#pragma once

#include "engine/core/GameObject.h"
#include "engine/net/NetClient.h"
#include "engine/net/PhotonView.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Networked objects as game objects: templates by resource path ("Avatar/AvatarsHolder/Bot"), whose
// root carries a PhotonView, copied on every client of the room with the same view id.
class NetObjects {
public:
    // Makes the client build copies from templates (the process's client gets this on start-up).
    static void Install(NetClient& client);

    // A copy owned by this client on every client of the room; none outside a room, or when the
    // template is missing or has no PhotonView at its root.
    static GameObject* Instantiate(std::string_view path, Vector3 position, Quaternion rotation, int32_t group = 0,
                                   ValueList data = {}, NetClient& client = NetClient::Main());
    // A copy owned by the room (master only).
    static GameObject* InstantiateRoomObject(std::string_view path, Vector3 position, Quaternion rotation,
                                             int32_t group = 0, ValueList data = {},
                                             NetClient& client = NetClient::Main());
    // Removes a networked object from the room (its owner or the master only); a copy made without
    // the service is simply destroyed.
    static bool Destroy(GameObject* object);

    // The template paths a peer may have copied here (the game lists its networked templates); none set
    // accepts every path. A refused copy is logged and not made.
    static inline std::function<bool(const std::string& path)> acceptPath;

    // What the client's factory does: the template copied, placed and given its view before it wakes.
    static PhotonView* Build(NetClient& client, const NetObjectInfo& info);
};

} // namespace engine
