/*
 * Keeps a magnet on its owner for a limited time and passes what it touches to that owner.
 * ReciveSyncStart attaches it and starts the clock, FixedUpdate follows, grows and times it, and
 * the trigger handles coins and ability pick-ups. Each copy ends by its own timer, with no end
 * message sent from here.
 */
#include "game/racers/abilities/Magnet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/race/Coin.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitySync.h"
#include "game/racers/abilities/AbilitySpawner.h"

ENGINE_REGISTER(Magnet);

using State = CharAvatar::CharacterState;

void Magnet::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("effectPosShift", &Magnet::effectPosShift).Field("maxDuration", &Magnet::maxDuration);
    b.Method("FinalDelete", &Magnet::FinalDelete);
}

void Magnet::MakeAction() {
    time = 0.0f;
    SetUniformScale(0.0f);
    SendStartAtOwner();
}

void Magnet::ReciveSyncStart(engine::Vector3 pos) {
    Ability::ReciveSyncStart(pos);
    isSyncShoot = true;
    time = 0.0f;
    if (IsOwnerLocal()) {
        PlaySound(0);
        PlaySound(1);
    }
    SetUniformScale(0.0f);
    AttachToOwner(effectPosShift);
    if (const CharAvatar* o = owner.get(); o && o->characterState == State::DIE) HideAbility();
}

void Magnet::FixedUpdate() {
    // Also the state after DestroyMe, so this branch plays the fade while FinalDelete is pending.
    if (!isSyncShoot) {
        hiding();
        return;
    }
    CharAvatar* o = owner.get();
    if (!o) {
        DestroyMe();
        return;
    }
    transform()->SetPosition(o->transform()->position() + effectPosShift);
    const float s = ScaleX();
    // Closes 17.5% of the gap to full size each step: 0, 0.175, about 0.319 and so on.
    SetUniformScale(s + (1.0f - s) * 0.175f);
    time += engine::Time::fixedDeltaTime();
    if (time >= maxDuration)
        DestroyMe();
    else if (time > maxDuration - endblinkDuration)
        blinking(time, maxDuration);
    else
        showing();
}

void Magnet::DestroyMe() {
    time = 0.0f;
    isSyncShoot = false;
    // In view it fades out first.
    if (InPlayerView()) {
        // Repeated calls during the fade must not schedule a second removal.
        if (!IsInvoking("FinalDelete")) Invoke("FinalDelete", 0.3f);
        return;
    }
    Ability::DestroyMe();
}

void Magnet::FinalDelete() { Ability::DestroyMe(); }

void Magnet::OnTriggerEnter2D(engine::Collider2D* other) {
    CharAvatar* o = owner.get();
    if (!o || o->characterState == State::DIE || !other) return;
    engine::GameObject* touched = other->gameObject();
    if (auto* coin = touched->GetComponent<Coin>()) {
        coin->FollowToPlayer(o);
        return;
    }
    auto* spawner = touched->GetComponent<AbilitySpawner>();
    // The set remembers instance ids, so one magnet takes a given pick-up once, even if it
    // respawns within reach.
    if (!spawner || !collectedSpawners.insert(spawner->GetInstanceID()).second) return;
    spawner->PickMe(o);
}
