/*
 * Shows a bubble on the owner for maxDuration seconds. The start message attaches it at scale
 * zero, and FixedUpdate grows it, makes it blink near the end and finally calls DestroyMe. The
 * flag isSyncShoot says whether it is running; while it is false, FixedUpdate only calls hiding.
 */
#include "game/racers/abilities/Shield.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitySync.h"

#include <cmath>

ENGINE_REGISTER(Shield);

using State = CharAvatar::CharacterState;

void Shield::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("maxDuration", &Shield::maxDuration)
        .Field("effectPosShift", &Shield::effectPosShift)
        .Field("myAnimator", &Shield::myAnimator);
    b.Method("FinalDelete", &Shield::FinalDelete);
}

void Shield::MakeAction() {
    time = 0.0f;
    SetUniformScale(0.0f);
    SendStartAtOwner();
}

void Shield::ReciveSyncStart(engine::Vector3 pos) {
    Ability::ReciveSyncStart(pos);
    isSyncShoot = true;
    time = 0.0f;
    if (IsOwnerLocal()) {
        PlaySound(0);
        PlaySound(1);
        // Kept as the reference for blinking, which sets the volume from it each time instead of
        // scaling the current volume over and over.
        if (engine::AudioSource* loop = audioLoopFX.get()) startVolume = loop->volume;
    }
    SetUniformScale(0.0f);
    AttachToOwner(effectPosShift);
    // The owner may already be dead when the message arrives.
    if (const CharAvatar* o = owner.get(); o && o->characterState == State::DIE) HideAbility();
}

void Shield::FixedUpdate() {
    if (!isSyncShoot) {
        hiding();
        return;
    }
    time += engine::Time::fixedDeltaTime();
    if (time >= maxDuration) {
        DestroyMe();
    } else if (time >= maxDuration - endblinkDuration) {
        blinking(time, maxDuration);
        if (engine::Animator* a = myAnimator.get()) a->SetTrigger("break");
    } else {
        const float s = ScaleX();
        // Closes 17.5% of the gap to full size per fixed step: 0, 0.175, 0.319.
        SetUniformScale(s + (1.0f - s) * 0.175f);
    }
}

// The bubble's tint flickers faster and fades in its last moments.
void Shield::blinking(float t, float max) {
    const float x = t - max - endblinkDuration;
    engine::Renderer* r = spriteRenderer.get();
    engine::Color colour = r ? r->drawMaterial().GetColor("_TintColor") : engine::Color::white;
    float a = 0.0f;
    if (x > -1.2f) {
        colour.a = colour.a + (0.0f - colour.a) * 0.2f;
        a = colour.a;
    } else {
        a = std::cos(x * blinkPeriodMul);
        // The cosine moves the target alpha between 0.5 and 1, and the tint follows by 20% per
        // step.
        colour.a = colour.a + (0.25f * a + 0.75f - colour.a) * 0.2f;
    }
    if (r) r->material().SetColor("_TintColor", colour);
    if (IsOwnerLocal())
        if (engine::AudioSource* loop = audioLoopFX.get()) loop->volume = (0.4f * a + 0.6f) * startVolume;
}

void Shield::DestroyMe() {
    time = 0.0f;
    isSyncShoot = false;
    if (InPlayerView()) {
        // In view the removal is put off briefly and scheduled only once; out of view it happens
        // at once.
        if (!IsInvoking("FinalDelete")) Invoke("FinalDelete", 0.01f);
        if (IsOwnerLocal()) {
            StopSound(0);
            StopSound(1);
        }
        return;
    }
    Ability::DestroyMe();
}

// Goes straight to the base, since Shield's own DestroyMe would schedule the removal again while
// in view.
void Shield::FinalDelete() { Ability::DestroyMe(); }
