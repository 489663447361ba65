#pragma once

#include "game/racers/abilities/Ability.h"

namespace engine {
class ParticleSystem;
}

// A wave from its owner: every rival from a little behind onward is thrown into a forced flight.
class GravityRay : public Ability {
    ENGINE_CLASS(GravityRay, Ability)

public:
    static constexpr float kReachBehind = 5.0f;
    static constexpr const char* FLYING = "Flying";
    static constexpr const char* GRAVITY_RAY = "Gravity Ray";

    engine::Ref<engine::ParticleSystem> ps;

    void MakeAction() override;
    void ReciveSyncStart(engine::Vector3 pos) override;
    void ReciveSyncEnd(engine::Vector3 pos, int photonID, int state) override;
    void EndShootAnim();
    // Seconds the ray's effect plays: its particle system's duration.
    float EffectDuration() const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
