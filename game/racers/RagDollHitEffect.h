#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

class CharAvatar;
namespace engine {
class AudioSource;
}

// The thud of the local player's rag-doll striking the road: not in the first moment of the fall, and
// at most kicksLimmit times per fall.
class RagDollHitEffect : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(RagDollHitEffect, engine::Component)

public:
    engine::Ref<CharAvatar> avatar;
    float baseTreshold = 0.5f; // seconds after the doll goes limp before it may sound
    float nextSoundStep = 0.75f;
    float soundTreshold = 0.5f;
    bool isAllowedSound = true;
    int kickTimes = 0;
    int kicksLimmit = 1;
    engine::Ref<engine::AudioSource> source;

    void reactivateSound() { isAllowedSound = true; }

    void Awake() override;
    void OnEnable() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
