/*
 * Arms a trap at a synchronised position, reports the first racers that touch it, and closes it
 * when a report arrives. OnTriggerEnter2D only sends; ReciveSyncEnd does the closing, the kill
 * statistics and the hit, so each client reaches the same result through the message. isSyncShoot
 * says the trap is placed and isTrigered that it has closed, and a contact counts only between the
 * two.
 */
#include "game/racers/abilities/Trap.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/SoundController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitySync.h"

ENGINE_REGISTER(Trap);

void Trap::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("disableSelfTreshold", &Trap::disableSelfTreshold)
        .Field("myAnimator", &Trap::myAnimator)
        .Field("openLook", &Trap::openLook)
        .Field("closedLook", &Trap::closedLook)
        .Field("snap", &Trap::snap);
}

void Trap::SetColliderOn(bool on) {
    for (auto* c : gameObject()->GetComponents<engine::Collider2D>()) c->SetEnabled(on);
}

void Trap::OnStart() {}

void Trap::MakeAction() { SendStartAtOwner(); }

void Trap::ReciveSyncStart(engine::Vector3 pos) {
    Ability::ReciveSyncStart(pos);
    if (!myAnimator) myAnimator = GetComponentInChildren<engine::Animator>(true);
    SetColliderOn(true);
    isSyncShoot = true;
    isTrigered = false;
    transform()->SetPosition(pos);
    PlaySound(0);
}

void Trap::Update() {
    if (!isSyncShoot) {
        BaseUpdate();
        return;
    }
    const Level* level = GameController::CurrentLevel();
    const CharAvatar* last = level ? level->GetLastOne() : nullptr;
    // Removed once even the last racer is well past: with that racer at x = 100 and the default
    // threshold of 5, a trap at 94 goes and one at 96 stays. Without a level or a last racer it
    // remains.
    if (last && transform()->position().x < last->transform()->position().x - disableSelfTreshold) DestroyMe();
}

void Trap::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isSyncShoot || isTrigered) return;
    CharAvatar* racer = RacerOf(other);
    if (!PassesVictimRule(racer)) return;
    // isTrigered is left alone here and changes when the message arrives, so more than one report
    // can be sent for the same trap.
    Send(AbilitySync::SYNC_END, engine::RpcTarget::All,
         {engine::Value(transform()->position()), engine::Value(int32_t{racer->photonID}), engine::Value(int32_t{0})},
         false);
}

void Trap::ReciveSyncEnd(engine::Vector3, int photonID, int) {
    if (isTrigered) return; // the first report decides the victim on this client
    isTrigered = true;
    // The colliders go off but isSyncShoot stays on, so the closed trap remains on the road until
    // Update finds the last racer past it.
    SetColliderOn(false);
    if (!myAnimator) myAnimator = GetComponentInChildren<engine::Animator>(true);
    if (engine::Animator* a = myAnimator.get()) a->SetTrigger("CloseIt");
    if (engine::GameObject* open = openLook.get()) open->SetActive(false);
    if (engine::GameObject* closed = closedLook.get()) closed->SetActive(true);
    if (engine::ParticleSystem* sparks = snap.get()) sparks->Play();
    CharAvatar* o = owner.get();
    SendKillStats(o, 1, photonID, abilityInfo.name);
    CharAvatar* victim =
        PhotonController::IsExist() ? PhotonController::Instance()->GetAvatarByPhotonID(photonID) : nullptr;
    // The owner decides forced only when no avatar matches photonID; a victim that is found
    // replaces that choice.
    bool forced = o && o->isLocalPlayer;
    if (victim) {
        victim->HitAction(CharAvatar::DeathType::NONE, photonID);
        forced = victim->isLocalPlayer;
    }
    if (SoundController::IsExist())
        if (engine::AudioSource* source =
                audioFX ? audioFX.get() : SoundController::Instance()->CreateSceneAudio(gameObject())) {
            // Kept so that a source made by CreateSceneAudio is used again instead of a new one
            // being made.
            audioFX = source;
            SoundController::Instance()->SetAbilityAudioBy(source, abilityInfo.name, 2, forced);
        }
}

void Trap::DestroyMe() {
    isSyncShoot = false;
    Ability::DestroyMe();
}
