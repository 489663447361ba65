/*
 * Carries the messages of a shared road object between clients. Send passes a call to the object's
 * network view; the Sync methods receive such calls, check what they carry and hand them to the
 * EnvSyncObject found in Awake. Start and end are accepted from the master or the object's
 * creator, racer events from the actor driving that racer. When the master's copy is destroyed,
 * the end message removes the others.
 */
#include "game/race/EnviromentSync.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/EnvSyncObject.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharAvatar.h"

#include <cmath>

ENGINE_REGISTER(EnviromentSync);

void EnviromentSync::Reflect(engine::ClassBuilder<engine::Component>& b) {
    // The handlers are registered under the same constants that the senders pass to Send, so a
    // message finds its method by that name.
    b.Method(SYNC_START, &EnviromentSync::SyncStart)
        .Method(SYNC_STATE, &EnviromentSync::SyncState)
        .Method(SYNC_CHARACTER, &EnviromentSync::SyncCharacter)
        .Method(SYNC_END, &EnviromentSync::SyncEnd);
}

namespace {
// One NaN or infinite component rejects the whole vector. A NaN x would make the view comparison
// in CheckDisabler false at every tick, and the object would never be recycled.
bool IsFinite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

void EnviromentSync::Awake() {
    envSyncObject = GetComponent<EnvSyncObject>();
    if (Level* level = GameController::CurrentLevel()) level->AttachToRoadHolder(transform());
}

void EnviromentSync::OnDestroy() {
    // The master's copy going takes every other copy with it.
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    // Only the others are told, as this copy is already going. Their own destruction sends nothing
    // further, because they are not the master.
    if (view && view->Client() && view->Client()->IsMasterClient() && view->viewID() > 0)
        Send(SYNC_END, engine::RpcTarget::Others, {engine::Value(transform()->position())});
}

bool EnviromentSync::IsMine() const {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    // An object without a network view counts as owned here, so it can still be recycled locally.
    return !view || view->isMine();
}

bool EnviromentSync::Send(const char* method, engine::RpcTarget target, const engine::ValueList& args) {
    engine::PhotonView* view = engine::PhotonView::Get(this);
    // False tells the caller that nothing went out; EnvSyncObject then applies the start or state
    // itself.
    if (!view) return false;
    return view->RPCWithArgs(method, target, args);
}

bool EnviromentSync::FromMaster(const char* what) const {
    const engine::NetMessageInfo* info = engine::PhotonView::CurrentMessageInfo();
    // No message info, or sender 0, means the method was called on this client rather than by a
    // peer.
    if (!info || info->sender == 0) return true; // run here
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    engine::NetClient* client = view ? view->Client() : nullptr;
    // The creator is accepted besides the current master, so a start sent before the master
    // changed still counts when it arrives afterwards.
    if (client && (info->sender == client->MasterActor() || info->sender == view->creatorActorNr())) return true;
    SmartLogger::LogError(std::string("EnviromentSync: ") + what + " for '" + name() + "' from actor " +
                          std::to_string(info->sender) + ", who is not the master; dropped");
    return false;
}

void EnviromentSync::SyncStart(engine::Vector3 pos, int seed) {
    if (!FromMaster(SYNC_START)) return;
    if (!IsFinite(pos)) {
        SmartLogger::LogError("EnviromentSync: a start of '" + name() + "' at no finite place; dropped");
        return;
    }
    if (EnvSyncObject* object = envSyncObject.get()) object->ReciveSyncStart(pos, seed);
}

void EnviromentSync::SyncState(int state) {
    if (EnvSyncObject* object = envSyncObject.get()) object->ReciveSyncState(state);
}

void EnviromentSync::SyncCharacter(engine::Vector3 pos, int photonID, int state) {
    const engine::NetMessageInfo* info = engine::PhotonView::CurrentMessageInfo();
    if (info && info->sender != 0) {
        // An unknown racer is treated like a wrong sender: without an avatar for photonID the
        // event is dropped.
        const CharAvatar* racer =
            PhotonController::IsExist() ? PhotonController::Instance()->GetAvatarByPhotonID(photonID) : nullptr;
        if (!racer || racer->DriverActor() != info->sender) {
            SmartLogger::LogError("EnviromentSync: a racer event of '" + name() + "' for racer " +
                                  std::to_string(photonID) + " from actor " + std::to_string(info->sender) +
                                  ", who does not drive it; dropped");
            return;
        }
    }
    // This check comes after the sender test and applies to local calls as well.
    if (!IsFinite(pos)) return;
    if (EnvSyncObject* object = envSyncObject.get()) object->ReciveSyncCharacter(pos, photonID, state);
}

void EnviromentSync::SyncEnd(engine::Vector3 pos) {
    if (!FromMaster(SYNC_END)) return;
    if (EnvSyncObject* object = envSyncObject.get()) object->ReciveSyncEnd(pos);
}
