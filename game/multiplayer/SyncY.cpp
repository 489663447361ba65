/*
 * Carries one float, the world y, from the owner to the copies. On the owner, FixedUpdate only
 * advances the clock and the step count, and the writing half of OnPhotonSerializeView sends a
 * sample when one is due. On a copy, the reading half stores the sample in syncY and hands it to
 * yApproxim, and FixedUpdate applies the height played back. Awake has to run first, since it
 * makes yApproxim.
 */
#include "game/multiplayer/SyncY.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(SyncY);

void SyncY::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("initUpdPeriod", &SyncY::initUpdPeriod).Field("yCurve", &SyncY::yCurve);
    b.Method("EnableSync", &SyncY::EnableSync).Method("DisableSync", &SyncY::DisableSync);
}

void SyncY::Awake() {
    syncY = SyncData::SyncFloat(transform()->position().y, 0.0f);
    // The getter reads syncY at the moment it is called, so a received sample must be in syncY
    // before AddToStack runs.
    yApproxim = std::make_unique<FloatSrvApproxim>([this] { return GetPosY(); }, initUpdPeriod);
    yApproxim->yCurve = &yCurve;
}

bool SyncY::IsOwner() const {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    // An object without a view counts as owned, so playback never moves it.
    return !view || view->isMine();
}

void SyncY::FixedUpdate() {
    const bool owner = IsOwner();
    // Runs even while sync is disabled: the playback clock goes on and only the height is not
    // applied.
    yApproxim->Update(owner, engine::Time::fixedDeltaTime());
    if (!owner && isSyncEnable) SetYPos(yApproxim->Variable().value);
}

void SyncY::OnPhotonSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& /*info*/) {
    if (stream.IsWriting()) {
        // Asking restarts the step count, so a sample refused below waits a whole period again:
        // five more steps for a period of 5.
        bool send = yApproxim->IsSendTresholdCross();
        const SyncData::SyncFloat sample(transform()->position().y, yApproxim->timeInterpolate);
        if (send && !sample.IsFinite()) {
            // The wire refuses such a number, and the whole send with it.
            SmartLogger::LogError("SyncY: '" + name() + "' is not at a finite height; its sample is not sent");
            send = false;
        }
        // The flag leads every state and tells the reader whether two floats follow.
        stream.SendNext(send);
        if (!send) return;
        syncY = sample;
        stream.SendNext(syncY.value);
        stream.SendNext(syncY.time);
        return;
    }
    const auto flag = stream.ReceiveNextAs<bool>();
    if (!flag) {
        SmartLogger::LogError("SyncY: a state of '" + name() + "' does not start with its flag");
        return;
    }
    if (!*flag) return;
    const auto value = stream.ReceiveNextAs<float>();
    const auto time = stream.ReceiveNextAs<float>();
    if (!value || !time) {
        SmartLogger::LogError("SyncY: a state of '" + name() + "' is not a height and a stamp");
        return;
    }
    const SyncData::SyncFloat sample(*value, *time);
    if (!sample.IsFinite()) {
        SmartLogger::LogError("SyncY: dropped a sample of '" + name() + "' that is not a finite number");
        return;
    }
    syncY = sample;
    yApproxim->AddToStack();
}

void SyncY::EnableSync() {
    isSyncEnable = true;
    if (!IsOwner()) yApproxim->ResetSync();
}

void SyncY::DisableSync() { isSyncEnable = false; }

void SyncY::SetYPos(float y) {
    engine::Vector3 position = transform()->position();
    position.y = y;
    transform()->SetPosition(position);
}

void SyncY::SetAngle(engine::Quaternion angle) { transform()->SetLocalRotation(angle); }
