/*
 * Builds the game object behind a networked object and routes creation and removal through the
 * client. Install must come first: it hands Build to the client as its object factory, and the
 * client calls that for its own instantiations as well as for objects other actors create. Build
 * checks the path, loads the template, copies it with its view already bound, then runs the
 * creation hooks. The two instantiate calls only ask the client and turn the view it returns into
 * its game object.
 */
#include "engine/net/NetObjects.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <string_view>

namespace engine {

void NetObjects::Install(NetClient& client) {
    client.SetObjectFactory([&client](const NetObjectInfo& info) -> NetView* { return Build(client, info); });
}

namespace {

// A peer names the template: only a plain path below the resources, never one that climbs out of them.
bool IsResourcePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The bound includes the size itself, so a trailing slash is caught: for "a/" the second pass
    // starts at 2, finds an empty part and rejects the path. For "a/b" start ends at 4, past the
    // size of 3, and the path passes.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

PhotonView* NetObjects::Build(NetClient& client, const NetObjectInfo& info) {
    if (!IsResourcePath(info.path)) {
        Log::Error("net: networked object " + std::to_string(info.viewId) + " names no template path; dropped");
        return nullptr;
    }
    // Objects this client created skip the filter, and with no acceptPath set every plain path
    // goes on to the load.
    if (info.creator != client.LocalPlayer().actor && acceptPath && !acceptPath(info.path)) {
        Log::Error("net: actor " + std::to_string(info.creator) + " asked for template '" + info.path.substr(0, 80) +
                   "', which is no networked template; not made");
        return nullptr;
    }
    GameObject* original = Resources::Load(info.path);
    if (!original) {
        Log::Error("net: no template '" + info.path + "' for networked object " + std::to_string(info.viewId));
        return nullptr;
    }
    // The callback below uses the copy's view without a null check, so a template lacking one must
    // stop here.
    if (!original->GetComponent<PhotonView>()) {
        Log::Error("net: template '" + info.path + "' has no PhotonView at its root");
        return nullptr;
    }
    // Awake already sees the view id, the owner and the instantiation data.
    PhotonView* view = nullptr;
    GameObject* copy = engine::Instantiate(original, info.position, info.rotation, nullptr, [&](GameObject* go) {
        view = go->GetComponent<PhotonView>();
        view->SetInstantiation(info);
        client.BindView(view, info.viewId);
    });
    if (!copy || !view) return nullptr;

    // The creation hook, once, for every component that has one.
    std::vector<Ref<Component>> components;
    // Collected before any hook runs, since a hook may add or remove components and would upset a
    // walk over the live list.
    for (const auto& c : copy->components()) components.emplace_back(c.get());
    for (const Ref<Component>& ref : components) {
        Component* c = ref.get();
        if (!c) continue;
        if (const MethodInfo* m = c->GetClass().FindMethod("OnPhotonInstantiate"); m && m->arity == 0) {
            try {
                m->call(c, {});
            } catch (const std::exception& e) {
                // One throwing hook is logged and the remaining components still get theirs.
                Log::Exception(e);
            }
        }
    }
    return view;
}

GameObject* NetObjects::Instantiate(std::string_view path, Vector3 position, Quaternion rotation, int32_t group,
                                    ValueList data, NetClient& client) {
    NetView* view = client.Instantiate(std::string(path), position, rotation, group, std::move(data));
    // Null covers both a refused instantiation and a view of another type.
    auto* photonView = dynamic_cast<PhotonView*>(view);
    return photonView ? photonView->gameObject() : nullptr;
}

GameObject* NetObjects::InstantiateRoomObject(std::string_view path, Vector3 position, Quaternion rotation,
                                              int32_t group, ValueList data, NetClient& client) {
    NetView* view = client.InstantiateRoomObject(std::string(path), position, rotation, group, std::move(data));
    auto* photonView = dynamic_cast<PhotonView*>(view);
    return photonView ? photonView->gameObject() : nullptr;
}

bool NetObjects::Destroy(GameObject* object) {
    if (!object) return false;
    PhotonView* view = object->GetComponent<PhotonView>();
    // While a client holds the view, the removal is its decision: a refusal returns false and
    // nothing is destroyed here.
    if (view && view->Client()) return view->Client()->Destroy(view->viewID());
    if (view && view->viewID() > 0) {
        Log::Error("net: '" + object->name() + "' left the room; destroyed here only");
    }
    Object::Destroy(object);
    return true;
}

} // namespace engine
