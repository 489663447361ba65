/*
 * Multiplies the owner's speed for a limited time and puts the old value back when the ability is
 * destroyed. MakeAction sends either a start or, if a speed-up is already running, a restart to
 * that one; the Recive methods apply the messages, and FixedUpdate counts the time, fades the look
 * and loop sound, and sends the end. A non-zero speedCache means that this instance changed the
 * speed and must restore it.
 */
#include "game/racers/abilities/SpeedUp.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/PhotonView.h"
#include "game/foundation/SmartLogger.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitySync.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(SpeedUp);

void SpeedUp::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("fasterSpeedMul", &SpeedUp::fasterSpeedMul).Field("maxDuration", &SpeedUp::maxDuration);
}

void SpeedUp::MakeAction() {
    CharAvatar* o = owner.get();
    if (!o) {
        DestroyMe();
        return;
    }
    if (o->HandleAbilityCount<SpeedUp>() != 0) {
        DestroyMe(); // this one changed no speed (its cache is 0)
        if (SpeedUp* running = o->GetAbility<SpeedUp>())
            running->Send(AbilitySync::SYNC_CUSTOM, engine::RpcTarget::AllBuffered,
                          {engine::Value(int32_t{FLAG_RESTART}), engine::Value(engine::ValueList{})}, false);
        return;
    }
    Send(AbilitySync::SYNC_START, engine::RpcTarget::AllBufferedViaServer, {engine::Value(o->transform()->position())},
         true);
}

void SpeedUp::ReciveSyncStart(engine::Vector3 pos) {
    Ability::ReciveSyncStart(pos);
    isSyncShoot = true;
    time = 0.0f;
    SetUniformScale(0.0f);
    CharAvatar* o = owner.get();
    if (!o) return;
    transform()->SetPosition(o->transform()->position());
    // With the default factor a speed of 8 becomes 11. If another speed-up is counted, speedCache
    // stays as it is and the speed is not multiplied again.
    if (o->HandleAbilityCount<SpeedUp>() == 0) {
        transform()->SetParent(o->transform(), true);
        speedCache = o->speed;
        o->speed = o->speed * fasterSpeedMul;
    }
    if (IsOwnerLocal()) {
        PlaySound(0);
        PlaySound(1);
        if (engine::AudioSource* loop = audioLoopFX.get()) startVolume = loop->volume;
    }
    if (o->characterState == CharAvatar::CharacterState::DIE) HideAbility();
}

void SpeedUp::ReciveSyncCustom(int flag, const engine::ValueList& data) {
    if (flag != FLAG_RESTART) return;
    if (!data.empty())
        SmartLogger::LogError("SpeedUp: a restart carries " + std::to_string(data.size()) +
                              " values; they are ignored");
    // Set along with the time, so a restart that lands after the time ran out, but before the end
    // message, resumes the counting.
    isSyncShoot = true;
    time = 0.0f;
}

void SpeedUp::FixedUpdate() {
    if (!isSyncShoot) return;
    time += engine::Time::fixedDeltaTime();
    if (time < maxDuration) {
        engine::AudioSource* loop = IsOwnerLocal() ? audioLoopFX.get() : nullptr;
        // With the default 4 seconds this begins at 3.8; from full alpha, eight steps of 0.125
        // reach zero.
        if (time >= maxDuration - 0.2f) {
            SetAlpha(std::max(Alpha() - 0.125f, 0.0f));
            if (loop) loop->volume = std::max(loop->volume - 0.125f, 0.0f);
        } else if (time >= maxDuration - endblinkDuration) {
            // b swings between -1 and 1. The alpha closes a fifth of its gap to a target between
            // -0.15 and 0.85 each step, while the volume follows directly, between 0.2 and 1.0 of
            // startVolume.
            const float b = std::cos((time - maxDuration - endblinkDuration) * blinkPeriodMul);
            const float alpha = Alpha();
            SetAlpha(alpha + (0.5f * b + 0.35f - alpha) * 0.2f);
            if (loop) loop->volume = (0.4f * b + 0.6f) * startVolume;
        } else {
            showing();
        }
        return;
    }
    // Cleared first, so the end is sent once per run. Clients that do not drive the racer only
    // stop counting and wait for the message.
    isSyncShoot = false;
    CharAvatar* o = owner.get();
    const engine::PhotonView* racerView = o ? engine::PhotonView::Get(o) : nullptr;
    if (o && (racerView ? racerView->isMine() : o->IsDrivenHere()))
        Send(AbilitySync::SYNC_END, engine::RpcTarget::AllBuffered,
             {engine::Value(transform()->position()), engine::Value(int32_t{-1}), engine::Value(int32_t{0})}, false);
}

void SpeedUp::ReciveSyncEnd(engine::Vector3, int, int) { DestroyMe(); }

void SpeedUp::DestroyMe() {
    if (CharAvatar* o = owner.get(); o && speedCache != 0.0f) {
        o->speed = speedCache;
        speedCache = 0.0f;
    }
    time = 0.0f;
    isSyncShoot = false;
    Ability::DestroyMe();
}
