/*
 * Sets off a prop's animation and sound when a collider with the wanted tag enters its trigger.
 * Start hashes the idle state's name, and each entry compares the animator's current state on
 * layer 0 with that hash. The sound comes last, so without a clip or a sound controller the prop
 * still moves.
 */
#include "game/race/AnimTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider2D.h"
#include "game/foundation/SoundController.h"
#include "game/race/PlayerTag.h"

ENGINE_REGISTER(AnimTrigger);

void AnimTrigger::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("triggerOnTrigger", &AnimTrigger::triggerOnTrigger)
        .Field("triggerTag", &AnimTrigger::triggerTag)
        .Field("trigerAnimator", &AnimTrigger::trigerAnimator)
        .Field("triggerSound", &AnimTrigger::triggerSound);
}

void AnimTrigger::Start() { triggerHash = engine::Animator::StringToHash(kIdle); }

void AnimTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
    engine::Animator* animator = trigerAnimator.get();
    if (!animator || !PlayerTag::Matches(other->gameObject(), triggerTag)) return;
    // A sway already running is not restarted.
    if (animator->GetCurrentAnimatorStateInfo(0).shortNameHash != triggerHash) return;
    animator->SetTrigger(triggerOnTrigger);
    if (!triggerSound || !SoundController::IsExist()) return;
    SoundController* sound = SoundController::Instance();
    // Created with the first sound and kept, so later entries reuse the same source.
    if (!audioSource) audioSource = sound->CreateSceneAudio(gameObject());
    sound->SetAudio(audioSource.get(), triggerSound, true);
}
