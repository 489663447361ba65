/*
 * Connects a component to its owning GameObject and hands timed calls, coroutines and enabling on
 * to World, passing itself along as the target. Operations named by text are found through the
 * class's ClassInfo and run under World::Guard.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

ClassInfo& Component::StaticClass() {
    // The static reference makes Register run once, however often this is called; a second
    // registration would log an error.
    static ClassInfo& info = ClassInfo::Register("Component", nullptr);
    return info;
}

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }

void Component::SetName(std::string name) {
    if (gameObject_)
        gameObject_->SetName(std::move(name));
    else
        Object::SetName(std::move(name));
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before World is told, so a query made during that call already sees the new state.
    enabled_ = enabled;
    if (enabled)
        World::Get().EnableComponent(this);
    else
        World::Get().DisableComponent(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::Invoke(std::string_view method, float delay) { World::Get().Invoke(this, method, delay, -1.0); }

void Component::InvokeRepeating(std::string_view method, float delay, float period) {
    World::Get().Invoke(this, method, delay, period);
}

void Component::CancelInvoke() { World::Get().CancelInvoke(this, {}, true); }
void Component::CancelInvoke(std::string_view method) { World::Get().CancelInvoke(this, method, false); }
bool Component::IsInvoking() const { return World::Get().IsInvoking(this, {}, true); }
bool Component::IsInvoking(std::string_view method) const { return World::Get().IsInvoking(this, method, false); }

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    return World::Get().StartCoroutine(this, std::move(routine));
}

// A method that returns a Coroutine is started by ClassBuilder::CallWith through
// StartCoroutineFrom. The handle returned here is empty, so it can't be used to stop that routine.
CoroutineHandle Component::StartCoroutine(std::string_view method) {
    CallMethod(method);
    return {};
}

void Component::StopCoroutine(const CoroutineHandle& handle) { World::Get().StopCoroutine(handle); }
void Component::StopAllCoroutines() { World::Get().StopCoroutines(this); }

bool Component::CallMethod(std::string_view method, std::span<const Value> args) {
    const MethodInfo* m = GetClass().FindMethod(method);
    if (!m) {
        Log::Error(GetClass().name + " has no operation \"" + std::string(method) + "\"");
        return false;
    }
    // Becomes true only when the call runs to its end and the arguments fit.
    bool ok = false;
    World::Guard(m->name.c_str(), this, [&] { ok = m->call(this, args); });
    return ok;
}

const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

namespace detail {
// Defined here because ClassInfo.h only forward-declares Component, and the call needs the full
// class.
void StartCoroutineFrom(Component* target, Coroutine&& routine) { target->StartCoroutine(std::move(routine)); }
} // namespace detail

} // namespace engine
