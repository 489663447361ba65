#pragma once

#include "game/racers/abilities/Ability.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
} // namespace engine

// Left on the road where it was used; the first rival that runs into it dies, credited to the owner.
class Trap : public Ability {
    ENGINE_CLASS(Trap, Ability)

public:
    float disableSelfTreshold = 5.0f;
    bool isSyncShoot = false;
    engine::Ref<engine::Animator> myAnimator;
    bool isTrigered = false;
    // The open jaws, the closed ones, and the snap's sparks (the look of the closing).
    engine::Ref<engine::GameObject> openLook;
    engine::Ref<engine::GameObject> closedLook;
    engine::Ref<engine::ParticleSystem> snap;

    void OnStart() override;
    void MakeAction() override;
    void DestroyMe() override;
    void ReciveSyncStart(engine::Vector3 pos) override;
    void ReciveSyncEnd(engine::Vector3 pos, int photonID, int state) override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void SetColliderOn(bool on);
};
