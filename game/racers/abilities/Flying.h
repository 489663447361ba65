#pragma once

#include "engine/core/Vector2.h"
#include "game/racers/abilities/Ability.h"

// Lifts its owner for a few seconds: low gravity, a floor under the fall speed, a slower run.
class Flying : public Ability {
    ENGINE_CLASS(Flying, Ability)

public:
    float maxDuration = 4.0f;
    engine::Vector2 additionalForce{0.0f, 20.0f};
    float lowerVelocityBound = -0.5f;
    float speedMul = 0.7f;
    float time = 0.0f;
    bool isSyncShoot = false;
    float cachedGrabityScale = 1.0f;

    void MakeAction() override;
    void DestroyMe() override;
    void ReciveSyncStart(engine::Vector3 pos) override;
    void ReciveSyncEnd(engine::Vector3 pos, int photonID, int state) override;
    void FixedUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
