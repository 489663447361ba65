/*
 * Joins a game object to the room client: calls and states the client delivers are handed to the
 * object's components, and calls made here go out through the client. Delivered calls and those on
 * a copy without the service meet in Dispatch, writing and reading of state in Observe. While a
 * client is attached it answers for the object; without one, the id in info_ tells a copy that
 * left the room from one that never had a room object.
 */
#include "engine/net/PhotonView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"

#include <vector>

namespace engine {

ENGINE_REGISTER(PhotonView);

namespace {

// A stack, because an operation may make a call that runs at once inside it; the innermost is the
// current one. The pointers are borrowed and hold only while their Dispatch runs.
std::vector<const NetMessageInfo*>& InfoStack() {
    static std::vector<const NetMessageInfo*> stack;
    return stack;
}

// The object's components as they are now: a call may add or remove some while it runs.
std::vector<Ref<Component>> Snapshot(GameObject* object) {
    std::vector<Ref<Component>> out;
    for (const auto& c : object->components()) out.emplace_back(c.get());
    return out;
}

} // namespace

int32_t PhotonView::ownerId() const {
    if (NetClient* client = Client())
        if (const NetObjectInfo* info = client->FindObject(ViewId())) return info->owner;
    // info_ keeps the owner from creation, so it serves only when the client has no record, which
    // may name a newer one.
    return info_.viewId > 0 ? info_.owner : 0;
}

bool PhotonView::isMine() const {
    if (NetClient* client = Client()) return client->IsMine(ViewId());
    return info_.viewId <= 0; // made here without the service; a detached networked copy is nobody's
}

bool PhotonView::RPCWithArgs(std::string_view method, RpcTarget target, const ValueList& args) {
    if (NetClient* client = Client()) return client->Rpc(ViewId(), std::string(method), target, args);
    if (info_.viewId > 0) {
        Log::Error("PhotonView: call '" + std::string(method) + "' on '" + name() + "', which left the room");
        return false;
    }
    // A copy without the service: what would run here runs here, the rest has nobody to reach.
    if (target == RpcTarget::Others || target == RpcTarget::OthersBuffered) return true;
    return Dispatch(std::string(method), args, NetMessageInfo{.sender = 0, .viewId = 0, .timestamp = 0});
}

bool PhotonView::TransferOwnership(int32_t actor) {
    NetClient* client = Client();
    if (!client) {
        Log::Error("PhotonView: '" + name() + "' is not networked; its ownership cannot move");
        return false;
    }
    return client->TransferOwnership(ViewId(), actor);
}

const NetMessageInfo* PhotonView::CurrentMessageInfo() { return InfoStack().empty() ? nullptr : InfoStack().back(); }

PhotonView* PhotonView::Get(const GameObject* object) {
    for (const GameObject* o = object; o;) {
        if (PhotonView* view = o->GetComponent<PhotonView>()) return view;
        Transform* parent = o->transform()->parent();
        o = parent ? parent->gameObject() : nullptr;
    }
    return nullptr;
}

PhotonView* PhotonView::Get(const Component* component) { return component ? Get(component->gameObject()) : nullptr; }

void PhotonView::OnNetRpc(const std::string& method, const ValueList& args, const NetMessageInfo& info) {
    Dispatch(method, args, info);
}

bool PhotonView::Dispatch(const std::string& method, const ValueList& args, const NetMessageInfo& info) {
    GameObject* object = gameObject();
    if (!object) return false;
    InfoStack().push_back(&info);
    int handled = 0;
    for (const Ref<Component>& ref : Snapshot(object)) {
        Component* c = ref.get();
        // An operation run earlier in this loop may have removed the component.
        if (!c) continue;
        const MethodInfo* m = c->GetClass().FindMethod(method);
        if (!m) continue;
        // Counted before the call, so an operation that throws still counts as found.
        ++handled;
        // Catching here lets the remaining components run and makes sure the pop below is reached;
        // otherwise the stack would keep a pointer to a finished message.
        try {
            m->call(c, args);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    InfoStack().pop_back();
    if (handled == 0)
        Log::Error("PhotonView: no component of '" + object->name() + "' has the operation '" + method + "'");
    return handled > 0;
}

void PhotonView::Observe(NetStream& stream, const NetMessageInfo& info) {
    GameObject* object = gameObject();
    if (!object) return;
    // The observers share one stream in component order, which must therefore match between owner
    // and copies. If the first writes four values and its copy reads three, the next observer
    // starts on the leftover fourth.
    for (const Ref<Component>& ref : Snapshot(object)) {
        auto* observer = dynamic_cast<NetStreamObserver*>(ref.get());
        if (!observer) continue;
        try {
            observer->OnPhotonSerializeView(stream, info);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

void PhotonView::OnNetStreamWrite(NetStream& stream, const NetMessageInfo& info) { Observe(stream, info); }

void PhotonView::OnNetStreamRead(NetStream& stream, const NetMessageInfo& info) { Observe(stream, info); }

void PhotonView::OnNetDestroy() {
    if (GameObject* object = gameObject()) Object::Destroy(object);
}

} // namespace engine
