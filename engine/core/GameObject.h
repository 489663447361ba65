#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// A scene object: a name, a Transform, components, an active flag, a layer and a tag.
// Objects are owned by the world; handles to them are Ref<GameObject>.
class GameObject final : public Object {
public:
    // A new active object, optionally under a parent (keeping local values zero).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // A template object made in code: it never wakes; Instantiate makes live copies of it.
    static GameObject* CreateTemplate(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    Transform* transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // True for the objects of a resource template: they never wake or update; copies do.
    bool isTemplate() const { return isTemplate_; }
    int sceneHandle() const { return scene_; }
    // For code that builds trees before waking them (copies, loads): sets the flag, runs no hook.
    void SetActiveSelfSilently(bool active) { activeSelf_ = active; }

    // Adds a component; it wakes at once when the object is active. Adding a Transform subclass
    // (RectTransform) replaces the plain Transform and keeps the hierarchy.
    template <class T> T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
    }
    Component* AddComponent(const ClassInfo& type);
    Component* AddComponent(std::unique_ptr<Component> component);

    // The first component that is a T (subclasses and interfaces match).
    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // The object first, then its descendants depth first; inactive objects are skipped unless asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // The object first, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Messages by operation name: to this object's components, upwards through the ancestors, or
    // down through the whole subtree. Components without the operation are passed over; a message
    // nobody takes is logged when a receiver is required.
    bool SendMessage(std::string_view method, std::span<const Value> args = {}, bool requireReceiver = false);
    bool SendMessageUpwards(std::string_view method, std::span<const Value> args = {}, bool requireReceiver = false);
    bool BroadcastMessage(std::string_view method, std::span<const Value> args = {}, bool requireReceiver = false);

    // Scene-wide searches over active objects, in creation order.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend class Object;
    GameObject();
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_->children()) child->gameObject()->CollectInChildren(out, includeInactive);
    }
    bool DeliverMessage(std::string_view method, std::span<const Value> args);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    int layer_ = 0;
    int scene_ = 0;
    std::string tag_ = "Untagged";
    size_t slot_ = SIZE_MAX;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

} // namespace engine
