#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/foundation/PoolObject.h"

#include <string>
#include <vector>

class CharAvatar;
namespace engine {
class ParticleSystem;
class Renderer;
class Transform;
} // namespace engine

// The glowing spark that flies from a pick-up to the racer who touched it; on arrival the racer's
// driving client makes the ability (a fixed one, or a random pick for its place).
class AbilityPickTrail : public engine::Component {
    ENGINE_CLASS(AbilityPickTrail, engine::Component)

public:
    std::string customAbility;
    engine::Ref<CharAvatar> picker;
    float tresholdToFinish = 0.15f;
    float lerpStep = 0.0f;
    float t = -0.15f; // starts below zero: the trail waits a moment before it moves
    std::vector<engine::Ref<engine::Renderer>> renderers;
    std::vector<engine::Ref<engine::ParticleSystem>> pss;

    void ShootTrail(CharAvatar* picker, engine::Transform* sender);
    virtual void ReturnToPool();

    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // Trails in flight go when the game is back in the main menu.
    bool DestroyedInMenu();
    bool inFlight_ = false; // launched and not yet back, even if the picker is gone meanwhile
};

class AbilityPickTrailPool : public Pools::PoolObject<AbilityPickTrail> {
    ENGINE_CLASS(AbilityPickTrailPool, Pools::PoolObject<AbilityPickTrail>)
};
