/*
 * Carries an ability's messages between clients and ties each copy to its owner. Bind takes the
 * owner id from the creation data and SetOwnerId turns it into a racer. Send goes out by RPC, or
 * straight to this object when it is not networked. On arrival the three Sync handlers check the
 * sender and the payload, then call the matching Recive method of the Ability. Bind must come
 * first, because the handlers drop every message while ability is unset.
 */
#include "game/racers/abilities/AbilitySync.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"
#include "engine/net/PhotonView.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/Ability.h"

#include <cmath>

ENGINE_REGISTER(AbilitySync);

void AbilitySync::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("atachToAvatar", &AbilitySync::atachToAvatar);
    // These are the same constants that callers pass to Send, which finds the handler by name; a
    // name changed on one side only would leave the message without a receiver.
    b.Method(SYNC_START, &AbilitySync::SyncStart)
        .Method(SYNC_END, &AbilitySync::SyncEnd)
        .Method(SYNC_CUSTOM, &AbilitySync::SyncCustom);
}

void AbilitySync::Awake() { Bind(); }

void AbilitySync::Bind() {
    if (bound_) return;
    // Set before the work, so there is one attempt: a copy with missing or wrong creation data
    // keeps owner id -1 unless SetOwnerId is called directly.
    bound_ = true;
    // Looked up before the view is checked, so a copy without creation data still has its ability
    // and can handle messages.
    ability = GetComponent<Ability>();
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    if (!view || view->instantiationData().empty()) return;
    const auto id = view->instantiationData()[0].As<int32_t>();
    if (!id) {
        SmartLogger::LogError(std::string("AbilitySync: creation data of \"") + gameObject()->name() + "\" holds " +
                              view->instantiationData()[0].TypeName() + ", not an owner id; the ability has no owner");
        return;
    }
    SetOwnerId(*id);
}

void AbilitySync::SetOwnerId(int value) {
    // The id is stored even when the roster has no such racer; the ability's owner is then null.
    _ownerId = value;
    Ability* a = ability.get();
    CharAvatar* o = PhotonController::IsExist() ? PhotonController::Instance()->GetAvatarByPhotonID(value) : nullptr;
    if (a) a->owner = o;
    if (!o || !a || !atachToAvatar) return;
    // A racer holds one ability at a time. The comparison with a keeps a repeated call for the
    // same owner from destroying the ability it is binding.
    if (Ability* old = o->myAbility.get(); old && old != a) engine::Object::Destroy(old->gameObject());
    o->myAbility = a;
    if (Level* level = GameController::CurrentLevel()) transform()->SetParent(level->transform(), true);
    if (o->isLocalPlayer) RaceScreen::SetAbilityAvatar(a);
}

void AbilitySync::Send(const char* method, engine::RpcTarget target, const engine::ValueList& args, bool flush) {
    engine::PhotonView* view = engine::PhotonView::Get(this);
    if (view && view->instantiationId() != -1 && view->Client()) {
        view->RPCWithArgs(method, target, args);
        // Pushes the message out now instead of leaving it in the outgoing queue.
        if (flush) view->Client()->SendOutgoingCommands();
        return;
    }
    // A copy made without the service: the message is this client's alone.
    if (target == engine::RpcTarget::Others || target == engine::RpcTarget::OthersBuffered) return;
    gameObject()->SendMessage(method, args);
}

bool AbilitySync::FromAllowed(const char* what, int photonID) const {
    const engine::NetMessageInfo* info = engine::PhotonView::CurrentMessageInfo();
    // No message info means the call was made locally; sender 0 is accepted in the same way.
    if (!info || info->sender == 0) return true;
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    if (view && (info->sender == view->ownerId() || info->sender == view->creatorActorNr())) return true;
    // Only SyncEnd can pass an id here, as the other two handlers give -1. An end that names no
    // racer, like the one Flying sends, must be allowed by the other checks.
    if (photonID >= 0 && PhotonController::IsExist()) {
        const CharAvatar* named = PhotonController::Instance()->GetAvatarByPhotonID(photonID);
        if (named && named->DriverActor() == info->sender) return true;
    }
    const Ability* a = ability.get();
    const CharAvatar* o = a ? a->owner.get() : nullptr;
    if (o && o->DriverActor() == info->sender) return true;
    SmartLogger::LogError(std::string("AbilitySync: ") + what + " on \"" + gameObject()->name() + "\" from actor " +
                          std::to_string(info->sender) + ", who neither owns it nor drives the racer; dropped");
    return false;
}

namespace {
// One NaN or infinite axis is enough to reject the position.
bool Finite(engine::Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
} // namespace

void AbilitySync::SyncStart(engine::Vector3 pos) {
    Ability* a = ability.get();
    if (!a || !FromAllowed(SYNC_START, -1)) return;
    if (!Finite(pos)) {
        SmartLogger::LogError("AbilitySync: SyncStart off the numbers on \"" + gameObject()->name() + "\"; dropped");
        return;
    }
    a->ReciveSyncStart(pos);
}

void AbilitySync::SyncEnd(engine::Vector3 pos, int photonID, int additional) {
    Ability* a = ability.get();
    if (!a || !FromAllowed(SYNC_END, photonID)) return;
    if (!Finite(pos)) {
        SmartLogger::LogError("AbilitySync: SyncEnd off the numbers on \"" + gameObject()->name() + "\"; dropped");
        return;
    }
    a->ReciveSyncEnd(pos, photonID, additional);
}

void AbilitySync::SyncCustom(int flag, const engine::ValueList& data) {
    Ability* a = ability.get();
    if (!a || !FromAllowed(SYNC_CUSTOM, -1)) return;
    // Only plain values may ride in the data; the kind checks what each position must hold.
    for (size_t i = 0; i < data.size(); ++i) {
        const engine::Value& v = data[i];
        const bool plain =
            v.Is<int32_t>() || v.Is<float>() || v.Is<bool>() || v.Is<std::string>() || v.Is<engine::Vector3>();
        // A single bad entry drops the whole message: an int followed by a Vector3 goes through,
        // but an int followed by a nested list does not, and the ability sees neither.
        if (!plain) {
            SmartLogger::LogError("AbilitySync: SyncCustom " + std::to_string(flag) + " on \"" + gameObject()->name() +
                                  "\" carries " + v.TypeName() + " at " + std::to_string(i) + "; dropped");
            return;
        }
    }
    a->ReciveSyncCustom(flag, data);
}
