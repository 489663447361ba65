/*
 * Plays a limited number of impact sounds while the object is enabled. Enabling resets the count
 * and the wait and mutes the effect; a delayed call to reactivateSound lifts the mute for the
 * local player. A collision that passes the checks sounds once, mutes the effect again and
 * schedules the next release.
 */
#include "game/racers/RagDollHitEffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collision2D.h"
#include "game/foundation/SoundController.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(RagDollHitEffect);

void RagDollHitEffect::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("avatar", &RagDollHitEffect::avatar)
        .Field("baseTreshold", &RagDollHitEffect::baseTreshold)
        .Field("nextSoundStep", &RagDollHitEffect::nextSoundStep)
        .Field("kicksLimmit", &RagDollHitEffect::kicksLimmit);
    b.Method("reactivateSound", &RagDollHitEffect::reactivateSound);
}

void RagDollHitEffect::Awake() { soundTreshold = baseTreshold; }

void RagDollHitEffect::OnEnable() {
    kickTimes = 0;
    isAllowedSound = false;
    soundTreshold = baseTreshold;
    const CharAvatar* racer = avatar.get();
    // Invoke finds the method by the name registered in Reflect, so the two strings must match.
    if (racer && racer->isLocalPlayer) Invoke("reactivateSound", soundTreshold);
}

void RagDollHitEffect::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!isAllowedSound || kickTimes >= kicksLimmit) return;
    const engine::GameObject* other = collision.gameObject();
    // Doll parts knocking against one another use up neither the count nor the permission.
    if (other && other->CompareTag("DollPart")) return;
    const CharAvatar* racer = avatar.get();
    SoundController* sounds = SoundController::IsExist() ? SoundController::Instance() : nullptr;
    if (!racer || !sounds) return;
    if (!source) source = sounds->CreateSceneAudio(gameObject());
    ++kickTimes;
    sounds->SetKickAudioBy(source.get(), racer->avaAudioGroup, racer->isLocalPlayer);
    isAllowedSound = false;
    if (racer->isLocalPlayer) Invoke("reactivateSound", soundTreshold);
    // Raised after the wait is scheduled: with the defaults the waits are 0.5 s, 0.5 s, then 1.25
    // s, as far as kicksLimmit allows.
    soundTreshold += nextSoundStep;
}
