#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/net/PhotonView.h"
#include "game/multiplayer/FloatSrvApproxim.h"

#include <memory>

// Syncs a networked object's height: the owner streams its world y every initUpdPeriod physics steps,
// the other clients play it back a little behind.
class SyncY : public engine::Component, public engine::NetStreamObserver {
    ENGINE_CLASS(SyncY, engine::Component)
public:
    int initUpdPeriod = 0; // send period in physics steps
    std::unique_ptr<FloatSrvApproxim> yApproxim;
    engine::AnimationCurve yCurve;
    SyncData::SyncFloat syncY;
    bool isSyncEnable = true;

    void Awake() override;
    void FixedUpdate() override;
    void OnPhotonSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;

    // A copy restarts playback a full delay behind the newest sample.
    void EnableSync();
    // The copy's height is left alone until EnableSync.
    void DisableSync();
    SyncData::SyncFloat GetPosY() const { return syncY; }
    // Sets the world y, keeping x and z.
    void SetYPos(float y);
    void SetAngle(engine::Quaternion angle);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    bool IsOwner() const;
};
