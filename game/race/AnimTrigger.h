#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

#include <string>

namespace engine {
class Animator;
class AudioSource;
} // namespace engine

// A prop that reacts when something of its tag passes: while its animator rests in "Idle" it sets the
// trigger (a sway, a jump) and plays its sound.
class AnimTrigger : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(AnimTrigger, engine::Component)

public:
    static constexpr const char* kIdle = "Idle";

    std::string triggerOnTrigger;
    std::string triggerTag;
    engine::Ref<engine::Animator> trigerAnimator;
    engine::AudioClipPtr triggerSound;
    engine::Ref<engine::AudioSource> audioSource; // made on first use
    int triggerHash = -1;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
