#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/net/PhotonView.h"
#include "game/multiplayer/RotationSrvApproxim.h"
#include "game/multiplayer/Vector3SrvApproxim.h"

#include <memory>

// Syncs a networked object's world position and local rotation: the owner streams them every
// initUpdPeriod physics steps, the other clients play them back a little behind, every physics step.
class SyncTransform : public engine::Component, public engine::NetStreamObserver {
    ENGINE_CLASS(SyncTransform, engine::Component)
public:
    int initUpdPeriod = 0; // send period in physics steps
    std::unique_ptr<Vector3SrvApproxim> posApproxim;
    std::unique_ptr<RotationSrvApproxim> angleApproxim;
    engine::AnimationCurve xCurve;
    engine::AnimationCurve yCurve;
    engine::AnimationCurve zCurve;
    engine::AnimationCurve xAngleCurve;
    engine::AnimationCurve yAngleCurve;
    engine::AnimationCurve zAngleCurve;
    engine::Vector3 debugPos; // the newest position received
    SyncData::SyncMovement syncPos;
    SyncData::SyncAngle syncAngle;

    void Awake() override;
    void FixedUpdate() override;
    void OnPhotonSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;

    SyncData::SyncMovement GetPos() const { return syncPos; }
    SyncData::SyncAngle GetAngle() const { return syncAngle; }
    // The world position.
    void SetPos(engine::Vector3 pos);
    // The local rotation.
    void SetAngle(engine::Quaternion angle);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    bool IsOwner() const;
    void Write(engine::NetStream& stream);
    void Read(engine::NetStream& stream);
};
