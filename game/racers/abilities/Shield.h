#pragma once

#include "game/racers/abilities/Ability.h"

namespace engine {
class Animator;
}

// A bubble around its owner: no hit or death but falls and walls reaches it while it lasts.
class Shield : public Ability {
    ENGINE_CLASS(Shield, Ability)

public:
    float maxDuration = 4.0f;
    engine::Vector3 effectPosShift{0.0f, 0.348f, 0.0f};
    float time = 0.0f;
    bool isSyncShoot = false;
    engine::Ref<engine::Animator> myAnimator;

    void blinking(float time, float maxDuration) override;
    void MakeAction() override;
    void DestroyMe() override;
    void ReciveSyncStart(engine::Vector3 pos) override;
    void FinalDelete();
    void FixedUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
