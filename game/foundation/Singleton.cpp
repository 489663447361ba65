/*
 * Exposes the manager base to reflection and holds the reset callbacks of the manager types. Each
 * type adds its callback once, so ResetAllTypes runs the list without emptying it.
 */
#include "game/foundation/Singleton.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(SingletonBase);

void SingletonBase::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("destroyOnLoad", &SingletonBase::destroyOnLoad);
    b.Method(INIT_INSTANCE, &SingletonBase::InitInstance);
}

namespace {
std::vector<std::function<void()>>& Resetters() {
    static std::vector<std::function<void()>> resetters;
    return resetters;
}
} // namespace

void SingletonBase::AddResetter(std::function<void()> reset) { Resetters().push_back(std::move(reset)); }

void SingletonBase::ResetAllTypes() {
    for (auto& r : Resetters()) r();
}
