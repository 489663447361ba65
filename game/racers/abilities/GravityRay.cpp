/*
 * Puts rivals into a Flying ability and credits the owner for each. The start reaches every
 * client, and each one plays the effect and removes its copy on a timer or at an end message,
 * whichever comes first. Hits are chosen only on the client that drives the owner, so a rival is
 * not struck once per client.
 */
#include "game/racers/abilities/GravityRay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/net/PhotonView.h"
#include "engine/render/ParticleSystem.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/ChallengeEvents.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitySync.h"
#include "game/racers/abilities/Flying.h"

ENGINE_REGISTER(GravityRay);

void GravityRay::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("ps", &GravityRay::ps);
    // Invoke finds the method by this name when the effect's time is up.
    b.Method("EndShootAnim", &GravityRay::EndShootAnim);
}

float GravityRay::EffectDuration() const {
    const engine::ParticleSystem* p = ps.get();
    // Without a particle system the copy still lives for one second before it is removed.
    return p ? p->duration : 1.0f;
}

void GravityRay::MakeAction() { SendStartAtOwner(engine::RpcTarget::All, false); }

void GravityRay::ReciveSyncStart(engine::Vector3 pos) {
    Ability::ReciveSyncStart(pos);
    AttachToOwner({});
    CharAvatar* o = owner.get();
    if (IsOwnerLocal()) PlaySound(0);
    if (engine::ParticleSystem* p = ps.get()) p->Play();
    // Every client removes its own copy once the effect has played, not only the driving one.
    Invoke("EndShootAnim", EffectDuration());
    int count = 0;
    if (o && o->IsDrivenHere() && PhotonController::IsExist()) {
        // An owner at x 100 reaches every rival from x 95 onward; there is no limit ahead.
        const float fromX = o->transform()->position().x - kReachBehind;
        for (CharAvatar* racer : PhotonController::Instance()->Racers()) {
            if (!racer || racer == o || racer->transform()->position().x < fromX) continue;
            if (racer->characterState == CharAvatar::CharacterState::FINISH || racer->IsShielded()) continue;
            // Flying refuses a second flight, so hitting a racer already in one would credit the
            // owner for nothing.
            if (racer->HandleAbilityCount<Flying>() > 0) continue;
            engine::PhotonView* view = engine::PhotonView::Get(racer);
            if (view) {
                // The target All includes this client, so nothing is called directly here; a racer
                // without a view takes the direct calls below instead.
                view->RPC(CharAvatar::SPAW_ABILITY, engine::RpcTarget::All, std::string(FLYING));
                view->RPC(CharAvatar::ADD_DIE_TO_STATS, engine::RpcTarget::All, int32_t{o->photonID}, int32_t{1},
                          std::string(GRAVITY_RAY));
            } else {
                racer->SpawAbility(FLYING);
                racer->AddDieToStats(o->photonID, 1, GRAVITY_RAY);
            }
            // Counts for the local player alone: a bot driven here still throws its rivals, but
            // count stays 0.
            if (o->isLocalPlayer) ++count;
        }
    }
    ChallengeEvents::AddMData(ChallengeEvents::Kind::doKillsWith, count, abilityID);
}

void GravityRay::EndShootAnim() { Ability::DestroyMe(); }

void GravityRay::ReciveSyncEnd(engine::Vector3, int, int) { Ability::DestroyMe(); }
