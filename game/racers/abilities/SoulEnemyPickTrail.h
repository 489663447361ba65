#pragma once

#include "game/racers/abilities/AbilityPickTrail.h"

// A dead rival's soul flying to the racer who touched its core; it pays souls on arrival.
class SoulEnemyPickTrail : public AbilityPickTrail {
    ENGINE_CLASS(SoulEnemyPickTrail, AbilityPickTrail)

public:
    static constexpr int kSouls = 10;

    void ReturnToPool() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
