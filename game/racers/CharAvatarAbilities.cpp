// The racer's side of the abilities: the messages abilities send to a racer, and the running abilities
// among its children.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/PhotonView.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitiesController.h"
#include "game/racers/abilities/Ability.h"
#include "game/racers/abilities/Shield.h"

// Finds a racer's abilities among its direct children and screens the ability requests that reach
// the racer. The scans run afresh on each call and keep no list, so an ability has to hang
// directly under the racer to be found. A shield counts only while its child is active in the
// hierarchy, whereas hiding and showing go to inactive children too. The request handlers test the
// caller or the values first and only then pass the work to the catalogue, the kill statistics or
// HitAction.
bool CharAvatar::IsShielded() const {
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->activeInHierarchy() && child->gameObject()->GetComponent<Shield>()) return true;
    return false;
}

void CharAvatar::HideAbility() {
    for (engine::Transform* child : transform()->children())
        for (Ability* a : child->gameObject()->GetComponents<Ability>()) a->HideAbility();
}

void CharAvatar::ShowAbility() {
    for (engine::Transform* child : transform()->children())
        for (Ability* a : child->gameObject()->GetComponents<Ability>()) a->ShowAbility();
}

void CharAvatar::SpawAbility(const std::string& abilityName) {
    // Only the machine that drives the racer goes on. This return is silent, unlike the one for an
    // unknown name.
    if (!IsDrivenHere() || !AbilitiesController::IsExist()) return;
    AbilitiesController* catalogue = AbilitiesController::Instance();
    const int id = catalogue->GetAbilityID(abilityName);
    if (id < 0) {
        SmartLogger::LogError("CharAvatar: SpawAbility for racer " + std::to_string(photonID) + " names \"" +
                              abilityName.substr(0, 64) + "\", which the catalogue lacks; dropped");
        return;
    }
    if (Ability* ability = catalogue->GetAbilityByID(id, photonID)) ability->MakeAction();
}

void CharAvatar::AddDieToStats(int killerID, int kills, const std::string& killName) {
    // Stays null without a PhotonController; fromKiller below is then false, and only the victim's
    // driver can book the kill by message.
    CharAvatar* killer =
        PhotonController::IsExist() ? PhotonController::Instance()->GetAvatarByPhotonID(killerID) : nullptr;
    // Only the victim's driver (a meteor) or the killer's (a gravity ray) books a kill.
    if (const engine::NetMessageInfo* info = engine::PhotonView::CurrentMessageInfo(); info && info->sender != 0) {
        const bool fromVictim = info->sender == DriverActor();
        const bool fromKiller = killer && info->sender == killer->DriverActor();
        if (!fromVictim && !fromKiller) {
            SmartLogger::LogError("CharAvatar: AddDieToStats for racer " + std::to_string(photonID) + " from actor " +
                                  std::to_string(info->sender) + ", who drives neither side; dropped");
            return;
        }
    }
    // A count of 2 is dropped whole, not clamped to 1.
    if (kills < 0 || kills > 1) {
        SmartLogger::LogError("CharAvatar: AddDieToStats of " + std::to_string(kills) + " kills for racer " +
                              std::to_string(photonID) + "; dropped");
        return;
    }
    Ability::SendKillStats(killer, kills, photonID, killName);
}

void CharAvatar::ReciveHitAction(int deathType, int characterID) {
    if (!FromDriver(HIT_ACTION)) return;
    // The range is checked on the plain int, before the cast. It relies on NONE and WALL_DEATH
    // being the lowest and highest death types, so a type added beyond either end would be dropped
    // here.
    if (deathType < static_cast<int>(DeathType::NONE) || deathType > static_cast<int>(DeathType::WALL_DEATH)) {
        SmartLogger::LogError("CharAvatar: HitAction with death type " + std::to_string(deathType) + " for racer " +
                              std::to_string(photonID) + "; dropped");
        return;
    }
    HitAction(static_cast<DeathType>(deathType), characterID);
}

// Stands in for the racer's economy, which pays the souls; the economy's own definition replaces it.
