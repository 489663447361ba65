/*
 * Streams an object's position and rotation from its owner and replays them smoothly on the
 * copies. Awake creates one approximator for each of the two and ties it to this component's
 * curves. Write sends a stamped sample when either throttle allows it, and Read stores a checked
 * sample and pushes it onto both stacks. FixedUpdate advances the approximators and, on copies,
 * applies their current values to the transform.
 */
#include "game/multiplayer/SyncTransform.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(SyncTransform);

void SyncTransform::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("initUpdPeriod", &SyncTransform::initUpdPeriod)
        .Field("xCurve", &SyncTransform::xCurve)
        .Field("yCurve", &SyncTransform::yCurve)
        .Field("zCurve", &SyncTransform::zCurve)
        .Field("xAngleCurve", &SyncTransform::xAngleCurve)
        .Field("yAngleCurve", &SyncTransform::yAngleCurve)
        .Field("zAngleCurve", &SyncTransform::zAngleCurve);
}

void SyncTransform::Awake() {
    // Starts the samples from the object's present place, stamped 0, before a state has been sent
    // or received.
    syncPos = SyncData::SyncMovement(transform()->position(), 0.0f);
    syncAngle = SyncData::SyncAngle(transform()->localRotation(), 0.0f);
    // The getters capture this, so the approximators must not outlive the component, which owns
    // them.
    posApproxim = std::make_unique<Vector3SrvApproxim>([this] { return GetPos(); }, initUpdPeriod);
    angleApproxim = std::make_unique<RotationSrvApproxim>([this] { return GetAngle(); }, initUpdPeriod);
    // The approximators work directly on the component's own curve fields. These pointers are set
    // before FixedUpdate or a received state can use them.
    posApproxim->xCurve = &xCurve;
    posApproxim->yCurve = &yCurve;
    posApproxim->zCurve = &zCurve;
    angleApproxim->xCurve = &xAngleCurve;
    angleApproxim->yCurve = &yAngleCurve;
    angleApproxim->zCurve = &zAngleCurve;
}

bool SyncTransform::IsOwner() const {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    return !view || view->isMine();
}

void SyncTransform::FixedUpdate() {
    const bool owner = IsOwner();
    const float step = engine::Time::fixedDeltaTime();
    // Both are advanced on the owner too, since Write reads their throttles and their
    // timeInterpolate stamps.
    posApproxim->Update(owner, step);
    angleApproxim->Update(owner, step);
    // The owner's transform is the source of the samples, so playback must not overwrite it.
    if (owner) return;
    SetPos(posApproxim->Variable().pos);
    SetAngle(angleApproxim->Variable().angle);
}

void SyncTransform::OnPhotonSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& /*info*/) {
    if (stream.IsWriting()) {
        Write(stream);
    } else {
        Read(stream);
    }
}

void SyncTransform::Write(engine::NetStream& stream) {
    // The rotation's throttle is asked only when the position's says no.
    bool send = posApproxim->IsSendTresholdCross() || angleApproxim->IsSendTresholdCross();
    // Position is in world space and rotation in local space; FixedUpdate applies them in the same
    // spaces. Each carries the clock of its own approximator.
    const SyncData::SyncMovement pos(transform()->position(), posApproxim->timeInterpolate);
    const SyncData::SyncAngle angle(transform()->localRotation(), angleApproxim->timeInterpolate);
    if (send && (!pos.IsFinite() || !angle.IsFinite())) {
        // The wire refuses such a number, and the whole send with it.
        SmartLogger::LogError("SyncTransform: '" + name() + "' is not at a finite place; its sample is not sent");
        send = false;
    }
    // The flag goes out even when no sample follows, because Read expects it first and uses it to
    // tell whether four more values come.
    stream.SendNext(send);
    if (!send) return;
    // The stored sample changes only when it is really sent, so it stays the last one published.
    syncPos = pos;
    syncAngle = angle;
    stream.SendNext(syncPos.pos);
    stream.SendNext(syncPos.time);
    stream.SendNext(syncAngle.angle);
    stream.SendNext(syncAngle.time);
}

void SyncTransform::Read(engine::NetStream& stream) {
    const auto flag = stream.ReceiveNextAs<bool>();
    if (!flag) {
        SmartLogger::LogError("SyncTransform: a state of '" + name() + "' does not start with its flag");
        return;
    }
    // A false flag is the normal case of nothing new, so it ends here without a log entry.
    if (!*flag) return;
    // The four reads follow the order of the sends in Write.
    const auto pos = stream.ReceiveNextAs<engine::Vector3>();
    const auto posTime = stream.ReceiveNextAs<float>();
    const auto angle = stream.ReceiveNextAs<engine::Quaternion>();
    const auto angleTime = stream.ReceiveNextAs<float>();
    if (!pos || !posTime || !angle || !angleTime) {
        SmartLogger::LogError("SyncTransform: a state of '" + name() +
                              "' is not a position, a stamp, a rotation and a stamp");
        return;
    }
    const SyncData::SyncMovement newPos(*pos, *posTime);
    const SyncData::SyncAngle newAngle(*angle, *angleTime);
    // One bad half drops both, so position and rotation stay from the same send.
    if (!newPos.IsFinite() || !newAngle.IsFinite()) {
        SmartLogger::LogError("SyncTransform: dropped a sample of '" + name() + "' that is not a finite number");
        return;
    }
    // AddToStack takes no argument and fetches the sample itself, so the new values have to be
    // stored before the two calls below.
    syncPos = newPos;
    syncAngle = newAngle;
    debugPos = newPos.pos;
    posApproxim->AddToStack();
    angleApproxim->AddToStack();
}

void SyncTransform::SetPos(engine::Vector3 pos) { transform()->SetPosition(pos); }

// Local rotation, matching what Write reads; a world rotation here would turn the copy wrongly
// under a rotated parent.
void SyncTransform::SetAngle(engine::Quaternion angle) { transform()->SetLocalRotation(angle); }
