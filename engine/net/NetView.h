#pragma once

#include "engine/net/NetStream.h"
#include "engine/net/NetTypes.h"

#include <string>

namespace engine {

class NetClient;

// The client's side of one networked object: what receives its calls, writes and reads its state
// stream, and removes the local copy when the object leaves the room. The client binds a view to an
// object id; destroying the view detaches it (the object stays in the room: a local destroy only
// removes this client's copy).
class NetView {
public:
    NetView() = default;
    NetView(const NetView&) = delete;
    NetView& operator=(const NetView&) = delete;
    virtual ~NetView();

    int32_t ViewId() const { return viewId_; }
    NetClient* Client() const { return client_; }

    // A call by name for this object.
    virtual void OnNetRpc(const std::string& method, const ValueList& args, const NetMessageInfo& info) = 0;
    // The owner's turn to write state at the client's send rate; writing nothing sends nothing.
    virtual void OnNetStreamWrite(NetStream& /*stream*/, const NetMessageInfo& /*info*/) {}
    // A state from the object's owner (the client checks the sender), in the order it was sent.
    virtual void OnNetStreamRead(NetStream& /*stream*/, const NetMessageInfo& /*info*/) {}
    // The object is gone from the room (destroyed by its owner or the master, its owner left, or this
    // client left the room): the local copy should go. The view is already detached.
    virtual void OnNetDestroy() = 0;
    virtual void OnNetOwnerChanged(int32_t /*newOwner*/, int32_t /*oldOwner*/) {}

private:
    friend class NetClient;
    NetClient* client_ = nullptr;
    int32_t viewId_ = 0;
};

} // namespace engine
