#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

class PSelfDestroy;
namespace engine {
class AudioSource;
}

// A burst where a racer touches: a copy of the effect under this object, gone two seconds later, and
// the sound.
class PsOnCollider : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(PsOnCollider, engine::Component)

public:
    static constexpr const char* PLAYER = "Player";
    static constexpr float DELAY = 2.0f;

    engine::Ref<PSelfDestroy> pss;
    engine::Ref<engine::AudioSource> sound;

    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
