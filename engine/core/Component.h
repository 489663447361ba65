#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// Declares a component class's reflection. Put it first in the class body, and
// ENGINE_REGISTER(Type) in the class's .cpp; define `static void Reflect(ClassBuilder<Component>&)`
// to list configurable fields and operations callable by name.
#define ENGINE_CLASS(Type, Base)                                                                                       \
public:                                                                                                                \
    using Super = Base;                                                                                                \
    static ::engine::ClassInfo& StaticClass();                                                                         \
    const ::engine::ClassInfo& GetClass() const override { return StaticClass(); }                                     \
                                                                                                                       \
private:

// For class templates (the registration lives in the header).
#define ENGINE_CLASS_TEMPLATE(Type, Base, NameText)                                                                    \
public:                                                                                                                \
    using Super = Base;                                                                                                \
    static ::engine::ClassInfo& StaticClass() {                                                                        \
        static ::engine::ClassInfo& info = ::engine::DefineClass<Type>(NameText);                                      \
        return info;                                                                                                   \
    }                                                                                                                  \
    const ::engine::ClassInfo& GetClass() const override { return StaticClass(); }                                     \
                                                                                                                       \
private:

#define ENGINE_REGISTER(Type)                                                                                          \
    ::engine::ClassInfo& Type::StaticClass() {                                                                         \
        static ::engine::ClassInfo& info = ::engine::DefineClass<Type>(#Type);                                         \
        return info;                                                                                                   \
    }                                                                                                                  \
    [[maybe_unused]] static const ::engine::ClassInfo& engine_registered_##Type = Type::StaticClass()

// Base of every component: the life-cycle hooks the frame loop calls, timed calls by name and
// resumable steps. A component belongs to exactly one GameObject for its whole life.
class Component : public Object {
public:
    Component();
    ~Component() override;

    static ClassInfo& StaticClass();
    virtual const ClassInfo& GetClass() const { return StaticClass(); }
    static void Reflect(ClassBuilder<Component>&) {}

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    void SetName(std::string name) override;

    // The per-component switch; a disabled component gets no per-frame or physics-step call.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Sets the flag without running OnEnable/OnDisable (used while building trees).
    void SetEnabledSilently(bool enabled) { enabled_ = enabled; }

    // Life-cycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Serialization hooks: before the component's data is copied or stored, after it was loaded.
    virtual void OnBeforeSerialize() {}
    virtual void OnAfterDeserialize() {}

    // Timed calls by operation name, on scaled time. They keep firing while the object is
    // inactive and end with the component.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Resumable steps: run at once until their first wait; stop when the object is deactivated or
    // the component destroyed.
    CoroutineHandle StartCoroutine(Coroutine routine);
    CoroutineHandle StartCoroutine(std::string_view method);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    // Calls the named operation of this component's class; false (and a logged error) when it has none.
    bool CallMethod(std::string_view method, std::span<const Value> args = {});

    // Look-ups forwarded to the object.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    uint64_t creationOrder() const { return order_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable delivered and not yet matched by OnDisable
    bool destroyCalled_ = false; // OnDestroy delivered; it never comes twice
    uint64_t order_ = 0;
    size_t slot_ = SIZE_MAX; // index in the world's creation-order list
};

// Builds a class's reflection record once.
template <class T> ClassInfo& DefineClass(const char* name) {
    ClassInfo& info = ClassInfo::Register(name, &T::Super::StaticClass());
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.create = [] { return static_cast<Component*>(new T()); };
    }
    // A class without its own Reflect inherits its base's; don't list the base's fields twice.
    if (&T::Reflect != &T::Super::Reflect) {
        ClassBuilder<Component> b(info.fields, &info.methods);
        T::Reflect(b);
    }
    return info;
}

} // namespace engine
