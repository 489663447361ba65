#pragma once

#include "engine/core/GameObject.h"

#include <functional>

namespace engine {

// Deep copies of a template or of a live object: the subtree with its components' configured
// fields, references inside the copy re-pointed into it, named "<name>(Clone)". The copy wakes at
// once when it is active (and, for an inactive template, at its first activation).
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// The same, with `beforeWake` run on the placed copy before any of its hooks (networked objects hand
// their ids and data over here, so Awake already sees them).
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent,
                        const std::function<void(GameObject*)>& beforeWake);

// Instantiating a component copies its object (even a child inside a template) and returns the
// copy's matching component.
template <class T> T* Instantiate(T* original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T> T* Instantiate(T* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

namespace detail {
// Copies the subtree without waking it; `table` maps every original object and component to its copy.
GameObject* CloneTree(GameObject* original, RemapTable& table);
// Wakes a built subtree that is (or becomes) active in hierarchy.
void WakeTree(GameObject* root);
Component* MatchingComponent(Component* original, const RemapTable& table);
} // namespace detail

namespace detail {
// The copy's component at the same place among its object's components as the original's.
template <class T> T* SameComponent(T* original, GameObject* copy) {
    if (!copy) return nullptr;
    const auto& src = original->gameObject()->components();
    for (size_t i = 0; i < src.size() && i < copy->components().size(); ++i)
        if (src[i].get() == original) return dynamic_cast<T*>(copy->components()[i].get());
    return nullptr;
}
} // namespace detail

template <class T> T* Instantiate(T* original, Transform* parent, bool worldPositionStays) {
    if (!original) return nullptr;
    return detail::SameComponent(original, Instantiate(original->gameObject(), parent, worldPositionStays));
}

template <class T> T* Instantiate(T* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original) return nullptr;
    return detail::SameComponent(original, Instantiate(original->gameObject(), position, rotation, parent));
}

} // namespace engine
