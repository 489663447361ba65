/*
 * Lets a racer who touches a soul's core draw from it at most once between two enables. The
 * spawner hands over the owner's photonID through SetOwnerID; OnTriggerEnter2D then filters
 * touches by the remembered ids, by both racers' states and by the loaded level, and passes the
 * rest to AbilitiesController, which sends a trail to the picker.
 */
#include "game/racers/SoulCore.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderer.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharSuppColliderData.h"
#include "game/racers/abilities/AbilitiesController.h"

#include <algorithm>

ENGINE_REGISTER(SoulCore);

void SoulCore::Reflect(engine::ClassBuilder<engine::Component>&) {}

void SoulCore::OnEnable() {
    myRenderer = GetComponent<engine::Renderer>();
    collectedStats.clear();
}

void SoulCore::SetOwnerID(int id) {
    ownerID_ = id;
    collectedStats.push_back(id);
}

void SoulCore::OnTriggerEnter2D(engine::Collider2D* other) {
    auto* data = other ? other->gameObject()->GetComponent<CharSuppColliderData>() : nullptr;
    CharAvatar* racer = data ? data->myCharAvatar.get() : nullptr;
    if (!racer) return;
    if (std::find(collectedStats.begin(), collectedStats.end(), racer->photonID) != collectedStats.end()) return;
    // Recorded before the checks below, so a touch they refuse, such as one during START, is spent
    // as well until OnEnable clears the list.
    collectedStats.push_back(racer->photonID);
    if (racer->photonID == ownerID_ || !PhotonController::IsExist()) return;
    CharAvatar* owner = PhotonController::Instance()->GetAvatarByPhotonID(ownerID_);
    if (!owner) return;
    using State = CharAvatar::CharacterState;
    if (owner->characterState == State::START || racer->characterState == State::START) return;
    if (!GameController::IsExist() || GameController::Instance()->levelSceneid == -1) return;
    AbilitiesController::Instance()->PickEnemySoul(this, racer);
}
