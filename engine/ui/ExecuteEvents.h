#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventData.h"

#include <vector>

namespace engine {

// Delivers interface events to the handler components of an object (active and enabled ones only).
class ExecuteEvents {
public:
    // Every handler H on the object gets the event; true when there was one.
    template <class H, class E, class Fn> static bool Execute(GameObject* target, E& eventData, Fn&& call) {
        if (!target || !target->activeInHierarchy()) return false;
        std::vector<Ref<Component>> handlers;
        for (const auto& c : target->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) handlers.emplace_back(c.get());
        for (const Ref<Component>& c : handlers) {
            Component* live = c.get();
            if (!live) continue;
            World::Guard("interface event", live, [&] { call(*dynamic_cast<H*>(live), eventData); });
        }
        return !handlers.empty();
    }

    // The object itself or its nearest ancestor that has a handler H; none when nobody takes it.
    template <class H> static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* go = root; go;) {
            if (CanHandle<H>(go)) return go;
            Transform* parent = go->transform()->parent();
            go = parent ? parent->gameObject() : nullptr;
        }
        return nullptr;
    }

    // Execute on the nearest object, from root upwards, that handles it; that object, or none.
    template <class H, class E, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* root, E& eventData, Fn&& call) {
        GameObject* handler = GetEventHandler<H>(root);
        if (handler) Execute<H>(handler, eventData, call);
        return handler;
    }

    template <class H> static bool CanHandle(GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (const auto& c : go->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
        return false;
    }
};

} // namespace engine
