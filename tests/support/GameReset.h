#pragma once

// Between game tests: every object gone, templates forgotten, every manager type unregistered.

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/foundation/Singleton.h"

namespace testsupport {

inline void ResetGameWorld() {
    engine::World::Get().Clear();
    engine::Resources::UnloadAll();
    SingletonBase::ResetAllTypes();
}

// The same with an empty, muted log (tests that provoke errors read it instead).
inline void ResetGameWorldQuietly() {
    ResetGameWorld();
    engine::Log::Clear();
    engine::Log::SetEcho(false);
}

} // namespace testsupport
