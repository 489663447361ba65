#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Value.h"
#include "engine/core/Vector3.h"
#include "engine/net/wire/NetCodes.h"

#include <cstdint>
#include <string>

namespace engine {

// Where the client stands with the room service.
enum class NetState {
    Idle,              // created, never connected (or offline mode switched off)
    Connecting,        // waiting for the server's welcome
    ConnectedToMaster, // connected, in no room
    InLobby,           // connected and in the lobby, in no room
    Joining,           // a room request is on its way
    Joined,            // in a room (online, or the local room of offline mode)
    Leaving,           // leaving a room
    Disconnecting,     // closing the connection
    Disconnected,      // the connection ended
};

const char* NetStateName(NetState state);

// Who runs a remote call. The sender runs "All" calls at once itself; the "ViaServer" forms reach
// the sender through the server, in the same order as everyone else. Buffered calls are kept by the
// room for players who join later, until their object or their sender goes.
enum class RpcTarget { All, Others, MasterClient, AllBuffered, OthersBuffered, AllViaServer, AllBufferedViaServer };

// Who receives a raised event; "All" includes the sender (through the server).
enum class EventTarget { Others, All, MasterClient };

struct NetRoomOptions {
    int maxPlayers = 0; // 0: no limit of the room's own
    bool isOpen = true;
    bool isVisible = true;
    ValueTable customProperties;
};

struct NetPlayer {
    int32_t actor = -1; // -1 outside a room
    std::string nickName;
    ValueTable customProperties;
    bool isLocal = false;
};

// What came with a call or a state: the sender's actor number (set by the server, never by the sender),
// the object, and the network time it was sent at.
struct NetMessageInfo {
    int32_t sender = 0;
    int32_t viewId = 0;
    double timestamp = 0;
};

// A networked object as the room knows it. owner 0: the room's, acted for by the master.
struct NetObjectInfo {
    int32_t viewId = 0;
    int32_t owner = 0;
    int32_t creator = 0;
    std::string path;
    Vector3 position;
    Quaternion rotation;
    int32_t group = 0;
    ValueList data;
    double timestamp = 0;
};

} // namespace engine
