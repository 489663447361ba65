#pragma once

#include "game/racers/abilities/Ability.h"

// Its owner runs faster for a few seconds; a second speed-up restarts the time, never the factor.
class SpeedUp : public Ability {
    ENGINE_CLASS(SpeedUp, Ability)

public:
    static constexpr int FLAG_RESTART = 1;

    float fasterSpeedMul = 1.375f;
    float maxDuration = 4.0f;
    float time = 0.0f;
    bool isSyncShoot = false;
    float speedCache = 0.0f;

    void MakeAction() override;
    void DestroyMe() override;
    void ReciveSyncCustom(int flag, const engine::ValueList& data) override;
    void ReciveSyncStart(engine::Vector3 pos) override;
    void ReciveSyncEnd(engine::Vector3 pos, int photonID, int state) override;
    void FixedUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
