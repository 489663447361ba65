/*
 * Sends a ball along the track and lets the clients agree on its hits by messages. MakeAction
 * broadcasts the start, ReciveSyncStart places the ball on each client, and Update moves it. A
 * contact or a timeout does not act directly: it goes out through SendEnd, and ReciveSyncEnd
 * applies the hit, the removal or both everywhere. The list hittedChars keeps a victim from being
 * hit twice.
 */
#include "game/racers/abilities/SoulBall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/SoundController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitySync.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(SoulBall);

void SoulBall::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("speed", &SoulBall::speed)
        .Field("maxDuration", &SoulBall::maxDuration)
        .Field("xUnSyncShift", &SoulBall::xUnSyncShift)
        .Field("effectPosShift", &SoulBall::effectPosShift)
        .Field("isYSync", &SoulBall::isYSync)
        .Field("trigerHitCollider", &SoulBall::trigerHitCollider);
}

// Remembers the full size before hiding the ball at scale zero; Update grows it back.
void SoulBall::OnStart() {
    baseScale = transform()->localScale();
    SetUniformScale(0.0f);
}

void SoulBall::MakeAction() {
    CharAvatar* o = owner.get();
    // Without an owner there is no place to start from, so the ability ends unsent.
    if (!o) {
        Ability::DestroyMe();
        return;
    }
    hittedChars.clear();
    Send(AbilitySync::SYNC_START, engine::RpcTarget::All, {engine::Value(o->transform()->position() + effectPosShift)},
         true);
}

void SoulBall::ReciveSyncStart(engine::Vector3 pos) {
    Ability::ReciveSyncStart(pos);
    shootPos = pos;
    PlaySound(0);
    PlaySound(1);
    isSyncShoot = true;
    time = 0.0f;
    if (const CharAvatar* o = owner.get()) {
        // Starts from where this client sees the owner, using the sent position only when there is
        // none. For a remote owner seen at x 10, the default shift gives 10.75.
        engine::Vector3 at = o->transform()->position() + effectPosShift;
        if (!o->isLocalPlayer) at.x += xUnSyncShift; // the owner runs ahead of its picture here
        transform()->SetPosition(at);
    } else {
        transform()->SetPosition(pos);
    }
}

void SoulBall::Update() {
    if (!isSyncShoot) return;
    engine::Vector3 p = transform()->position();
    // Draws the height back to that of the shot by a tenth of the gap per Update: from 2 towards 1
    // it becomes 1.9.
    if (isYSync) p.y += (shootPos.y - p.y) * 0.1f;
    const engine::Vector3 s = transform()->localScale();
    // Growth by 30% of the gap never quite arrives, so the last 0.01 is snapped.
    if (std::fabs(baseScale.x - s.x) < 0.01f)
        transform()->SetLocalScale(baseScale);
    else
        transform()->SetLocalScale(s + (baseScale - s) * 0.3f);
    p.x += speed * engine::Time::deltaTime();
    transform()->SetPosition(p);
    time += engine::Time::deltaTime();
    if (time < maxDuration) return;
    // With the owner gone nobody would send the end, so each client removes its own copy.
    // Otherwise only the client driving the owner sends it, and the rest keep the ball flying
    // until it comes.
    if (!owner) {
        DestroyMe();
        return;
    }
    if (IsOwnerDrivenHere()) SendEnd(-1, DO_DESTROY_ONLY);
}

void SoulBall::SendEnd(int photonID, ReciveHitState state) {
    Send(AbilitySync::SYNC_END, engine::RpcTarget::All,
         {engine::Value(transform()->position()), engine::Value(int32_t{photonID}),
          engine::Value(int32_t{static_cast<int>(state)})},
         true);
}

void SoulBall::ReciveSyncEnd(engine::Vector3, int photonID, int state) {
    switch (state) {
    case DO_HIT:
        _hit(photonID);
        break;
    case DO_HIT_AND_DESTROY:
        _hit(photonID);
        DestroyMe();
        break;
    case DO_DESTROY_ONLY:
        DestroyMe();
        break;
    case DO_NOTHING:
        break;
    default:
        // An unknown state is logged and leaves the ball as it is.
        SmartLogger::LogError("SoulBall: an end in state " + std::to_string(state) + ", which is none; ignored");
        break;
    }
}

bool SoulBall::WasHit(const CharAvatar* racer) const {
    return std::any_of(hittedChars.begin(), hittedChars.end(),
                       [racer](const engine::Ref<CharAvatar>& r) { return r.get() == racer; });
}

// Applies a reported hit on this client. Unknown victims, those who cannot be shot at here and
// those already hit are skipped, so a second report of the same racer neither counts nor kills
// again.
void SoulBall::_hit(int photonID) {
    CharAvatar* victim =
        PhotonController::IsExist() ? PhotonController::Instance()->GetAvatarByPhotonID(photonID) : nullptr;
    if (!victim || !victim->IsCanBeShotAt() || WasHit(victim)) return;
    hittedChars.emplace_back(victim);
    CharAvatar* o = owner.get();
    if (SoundController::IsExist()) {
        if (!audioFX) audioFX = SoundController::Instance()->CreateSceneAudio(gameObject());
        if (engine::AudioSource* s = audioFX.get())
            SoundController::Instance()->SetAbilityAudioBy(s, abilityInfo.name, 2, o && victim->isLocalPlayer);
    }
    SendKillStats(o, 1, photonID, abilityInfo.name);
    victim->HitAction(CharAvatar::DeathType::NONE, photonID);
}

void SoulBall::SetHitColliderOn(bool on) {
    // Covers every 2D collider on the ball's own object, not just trigerHitCollider.
    for (auto* c : gameObject()->GetComponents<engine::Collider2D>()) c->SetEnabled(on);
}

void SoulBall::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isSyncShoot) return;
    CharAvatar* racer = RacerOf(other);
    if (!PassesVictimRule(racer)) return;
    SetHitColliderOn(false); // this client reported it: it hits nobody else here
    // The ball itself flies on after this hit, since DO_HIT does not destroy it.
    SendEnd(racer->photonID, DO_HIT);
}

// Where the owner is driven, or when there is none, the base removes the ball; other clients only
// switch their copy off.
void SoulBall::DestroyMe() {
    time = 0.0f;
    isSyncShoot = false;
    const CharAvatar* o = owner.get();
    if (!o || o->IsDrivenHere())
        Ability::DestroyMe();
    else
        gameObject()->SetActive(false);
}
