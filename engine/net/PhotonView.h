#pragma once

#include "engine/core/Component.h"
#include "engine/net/NetView.h"

#include <string_view>

namespace engine {

class NetClient;

// A component that writes and reads its object's state stream. Components on a networked object that
// implement it are asked for their state at the client's send rate (the owner writes, every copy reads
// in the same order).
class NetStreamObserver {
public:
    virtual ~NetStreamObserver() = default;
    virtual void OnPhotonSerializeView(NetStream& stream, const NetMessageInfo& info) = 0;
};

// The networked side of a game object: its id in the room, its owner, the data it was created with,
// calls by name to its components on other clients, and its state stream.
//
// Calls arrive as operations by name: every component of the object whose class lists the operation
// (ClassBuilder::Method) runs it with the call's arguments, converted strictly. While one runs,
// CurrentMessageInfo() tells who sent it. After creation through NetObjects, components with an
// operation "OnPhotonInstantiate" (no arguments) run it once; the instantiation data is readable
// from Awake on.
//
// A copy made without the service (a plain Instantiate of the template) has no id: it is this client's,
// its calls to all run here only, and calls to others go nowhere.
class PhotonView : public Component, public NetView {
    ENGINE_CLASS(PhotonView, Component)
public:
    int32_t viewID() const { return ViewId(); }
    // The room-wide instantiation id (the view id), -1 for a copy made without the service.
    int32_t instantiationId() const { return info_.viewId > 0 ? info_.viewId : -1; }
    const ValueList& instantiationData() const { return info_.data; }
    const std::string& prefabPath() const { return info_.path; }
    // The owning actor; 0 for room objects and for copies made without the service.
    int32_t ownerId() const;
    int32_t creatorActorNr() const { return info_.creator; }
    bool isSceneView() const { return info_.viewId > 0 && ownerId() == 0; }
    // This client acts for the object: its owner, the master for room objects, or a local copy.
    bool isMine() const;

    // Each argument is one value of the call (a ValueList argument travels as one array of values).
    template <class... A> bool RPC(std::string_view method, RpcTarget target, A&&... args) {
        return RPCWithArgs(method, target, ValueList{Value(std::forward<A>(args))...});
    }
    bool RPCWithArgs(std::string_view method, RpcTarget target, const ValueList& args);
    bool TransferOwnership(int32_t actor);

    // The call being run by this object's operations, or none outside one.
    static const NetMessageInfo* CurrentMessageInfo();
    // The view of a component's object, or of its nearest ancestor that has one.
    static PhotonView* Get(const Component* component);
    static PhotonView* Get(const GameObject* object);

    // Used by NetObjects while it builds a networked copy.
    void SetInstantiation(NetObjectInfo info) { info_ = std::move(info); }

    // NetView
    void OnNetRpc(const std::string& method, const ValueList& args, const NetMessageInfo& info) override;
    void OnNetStreamWrite(NetStream& stream, const NetMessageInfo& info) override;
    void OnNetStreamRead(NetStream& stream, const NetMessageInfo& info) override;
    void OnNetDestroy() override;

private:
    // Runs the operation on every component of the object that has it; false when none has.
    bool Dispatch(const std::string& method, const ValueList& args, const NetMessageInfo& info);
    void Observe(NetStream& stream, const NetMessageInfo& info);

    NetObjectInfo info_;
};

} // namespace engine
