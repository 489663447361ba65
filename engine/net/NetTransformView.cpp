/*
 * Sends an object's pose and motion from its owner and replays them on the copies. The owner's
 * turn writes four values; a copy's turn reads them back in that order and keeps them with their
 * send time. Update then places the copy from that newest state each frame, and does nothing until
 * one has arrived.
 */
#include "engine/net/NetTransformView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"

namespace engine {

ENGINE_REGISTER(NetTransformView);

void NetTransformView::Reflect(ClassBuilder<Component>& b) {
    b.Field("synchronizePosition", &NetTransformView::synchronizePosition)
        .Field("synchronizeRotation", &NetTransformView::synchronizeRotation)
        .Field("positionLerp", &NetTransformView::positionLerp)
        .Field("maxExtrapolation", &NetTransformView::maxExtrapolation);
}

void NetTransformView::SetSynchronizedValues(Vector3 movement, float turnSpeed) {
    movement_ = movement;
    turnSpeed_ = turnSpeed;
}

void NetTransformView::OnPhotonSerializeView(NetStream& stream, const NetMessageInfo& info) {
    if (stream.IsWriting()) {
        stream.SendNext(transform()->position());
        stream.SendNext(transform()->rotation());
        stream.SendNext(movement_);
        stream.SendNext(turnSpeed_);
        return;
    }
    auto position = stream.ReceiveNextAs<Vector3>();
    auto rotation = stream.ReceiveNextAs<Quaternion>();
    auto movement = stream.ReceiveNextAs<Vector3>();
    auto turn = stream.ReceiveNextAs<float>();
    // A short or mistyped state is dropped whole, before any field changes, so the last good one
    // keeps driving the copy.
    if (!position || !rotation || !movement || !turn) {
        Log::Error("NetTransformView: a state of '" + name() + "' is not position, rotation, movement, turn");
        return;
    }
    position_ = *position;
    rotation_ = *rotation;
    movement_ = *movement;
    turnSpeed_ = *turn;
    stamp_ = info.timestamp;
    hasState_ = true;
}

void NetTransformView::Update() {
    PhotonView* view = PhotonView::Get(this);
    if (!hasState_ || !view || view->isMine()) return;
    NetClient* client = view->Client();
    const double now = client ? client->Time() : stamp_;
    // The lower bound keeps a clock behind the stamp from moving the copy backwards, the upper one
    // a silent owner from sending it off: at the default 0.5, a state 2 s old counts as 0.5 s, so
    // 4 units per second lead by 2 units.
    const float ahead = Mathf::Clamp(static_cast<float>(now - stamp_), 0.0f, maxExtrapolation);
    Transform* t = transform();
    if (synchronizePosition) {
        const Vector3 target = position_ + movement_ * ahead;
        t->SetPosition(Vector3::Lerp(t->position(), target, Time::deltaTime() * positionLerp));
    }
    if (synchronizeRotation) t->SetRotation(rotation_ * Quaternion::Euler(0, turnSpeed_ * ahead, 0));
}

} // namespace engine
