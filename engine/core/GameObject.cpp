#include "engine/core/GameObject.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    GameObject* go = World::Get().NewObject(std::move(name), false);
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

GameObject* GameObject::CreateTemplate(std::string name, Transform* parent) {
    GameObject* go = World::Get().NewObject(std::move(name), true);
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_->parent();
    bool parentActive = !parent || parent->gameObject()->activeInHierarchy();
    if (!parentActive || isTemplate_) {
        if (isTemplate_) activeInHierarchy_ = active && parentActive;
        return;
    }
    if (active)
        World::Get().Activate(this);
    else
        World::Get().Deactivate(this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer " + std::to_string(layer) + " is outside 0..31; \"" + name() + "\" keeps its layer");
        return;
    }
    layer_ = layer;
}

Component* GameObject::AddComponent(const ClassInfo& type) {
    if (!type.create) {
        Log::Error("class \"" + type.name + "\" cannot be created (abstract)");
        return nullptr;
    }
    return AddComponent(std::unique_ptr<Component>(type.create()));
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.release();
    if (auto* t = dynamic_cast<Transform*>(c); t && transform_) {
        // A subclass of Transform takes the plain one's place in the tree.
        Transform* old = transform_;
        t->localPosition_ = old->localPosition_;
        t->localRotation_ = old->localRotation_;
        t->localScale_ = old->localScale_;
        t->parent_ = old->parent_;
        t->children_ = std::move(old->children_);
        for (Transform* child : t->children_) child->parent_ = t;
        if (t->parent_) std::replace(t->parent_->children_.begin(), t->parent_->children_.end(), old, t);
        old->parent_ = nullptr;
        old->children_.clear();
        transform_ = t;
        World::Get().Attach(this, c);
        // Keep the transform first among the components.
        std::rotate(components_.begin(), components_.end() - 1, components_.end());
        World::Get().DestroyImmediate(old);
        if (activeInHierarchy_ && !isTemplate_) World::Get().EnableComponent(c);
        return c;
    }
    World::Get().Attach(this, c);
    if (!transform_) transform_ = static_cast<Transform*>(c);
    if (activeInHierarchy_ && !isTemplate_) World::Get().EnableComponent(c);
    return c;
}

bool GameObject::DeliverMessage(std::string_view method, std::span<const Value> args) {
    bool taken = false;
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (const MethodInfo* m = c->GetClass().FindMethod(method)) {
            taken = true;
            Ref<Component> keep(c);
            World::Guard(m->name.c_str(), c, [&] { m->call(c, args); });
            if (!keep) break;
        }
    }
    return taken;
}

bool GameObject::SendMessage(std::string_view method, std::span<const Value> args, bool requireReceiver) {
    bool taken = DeliverMessage(method, args);
    if (!taken && requireReceiver)
        Log::Error("SendMessage \"" + std::string(method) + "\" has no receiver on \"" + name() + "\"");
    return taken;
}

bool GameObject::SendMessageUpwards(std::string_view method, std::span<const Value> args, bool requireReceiver) {
    bool taken = false;
    Ref<GameObject> at(this);
    while (at) {
        taken |= at->DeliverMessage(method, args);
        if (!at) break;
        Transform* parent = at->transform()->parent();
        at = parent ? parent->gameObject() : nullptr;
    }
    if (!taken && requireReceiver)
        Log::Error("SendMessageUpwards \"" + std::string(method) + "\" has no receiver on \"" + name() + "\"");
    return taken;
}

bool GameObject::BroadcastMessage(std::string_view method, std::span<const Value> args, bool requireReceiver) {
    std::vector<Ref<GameObject>> subtree;
    std::vector<Transform*> stack{transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.emplace_back(t->gameObject());
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    bool taken = false;
    for (auto& go : subtree)
        if (go) taken |= go->DeliverMessage(method, args);
    if (!taken && requireReceiver)
        Log::Error("BroadcastMessage \"" + std::string(method) + "\" has no receiver under \"" + name() + "\"");
    return taken;
}

GameObject* GameObject::Find(std::string_view name) {
    for (Component* c : World::Get().components())
        if (c && dynamic_cast<Transform*>(c) && c->gameObject()->activeInHierarchy() && c->gameObject()->name() == name)
            return c->gameObject();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Component* c : World::Get().components())
        if (c && dynamic_cast<Transform*>(c) && c->gameObject()->activeInHierarchy() && c->gameObject()->tag() == tag)
            out.push_back(c->gameObject());
    return out;
}

} // namespace engine
