#pragma once

#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"
#include "game/race/EnvSyncObject.h"

namespace engine {
class Animation;
class Transform;
} // namespace engine

// A block that drops for everybody when any client's racer steps on it, and is ready again 2 s later.
class FallBlock : public EnvSyncObject, public engine::PhysicsListener {
    ENGINE_CLASS(FallBlock, EnvSyncObject)

public:
    enum class STATE { NONE = 0, SHOOT = 1 };
    static constexpr float kRearmDelay = 2.0f;

    bool isTrigered = false;
    engine::Ref<engine::Transform> fallBlock; // the moving part, carrying the fall animation
    engine::Ref<engine::Animation> fallBlockAnim;

    void Shoot();
    void InitFallBlock();
    void SetState(int nextState) { SendSyncState(nextState); }
    void ReciveSyncState(int nextState) override;

    void OnStart() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
