#pragma once

#include "game/racers/abilities/Ability.h"

#include <set>

class AbilitySpawner;
namespace engine {
class GameObject;
}

// Pulls the coins it touches after its owner and picks the ability pick-ups it touches for the owner.
class Magnet : public Ability {
    ENGINE_CLASS(Magnet, Ability)

public:
    engine::Vector3 effectPosShift{0.0f, 0.348f, 0.0f};
    float maxDuration = 4.0f;
    float time = 0.0f;
    bool isSyncShoot = false;
    // Pick-ups this magnet has picked already (by object id, so the order never depends on addresses).
    std::set<uint64_t> collectedSpawners;

    void MakeAction() override;
    void DestroyMe() override;
    void ReciveSyncStart(engine::Vector3 pos) override;
    void FinalDelete();
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
