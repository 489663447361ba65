#pragma once

#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "engine/net/PhotonView.h"
#include "game/multiplayer/SyncAbstract.h"

#include <list>

class CharAvatar;
class CharMovement;

// The racers' position sync. The driving client streams the racer's position with its running clock; a
// copy predicts one receive interval ahead, snaps when it has drifted too far and otherwise nudges its
// speed at each sample. Moves the copy once a frame.
class ExtrapolNoSmothSync : public SyncAbstract, public engine::NetStreamObserver {
    ENGINE_CLASS(ExtrapolNoSmothSync, SyncAbstract)

public:
    struct SyncP {
        engine::Vector3 pos;
        float time = 0.0f;
        SyncP(engine::Vector3 p, float t) : pos(p), time(t) {}
    };

    static constexpr float kCorrectionKnee = 0.065f; // above it the correction grows with its square

    float errorSpeedFactor = 10.0f;
    float errorFixSpeedFactor = 0.1f;
    int maxBufferSize = 20;
    float time = 0.0f; // this client's clock: smoothed frame times since creation
    engine::Vector3 debugPos;
    std::list<SyncP> syncPosBuffer; // oldest first
    engine::Vector3 e0;             // the newest received position
    engine::Vector3 e1;             // the prediction one receive interval ahead
    engine::Vector3 direct;
    engine::Vector3 nextDirect;
    float dt = 0.0f;
    float dst = 0.0f;
    float speed = 0.0f;
    float prevReciveTime = 0.0f;
    engine::Ref<CharAvatar> avatar;
    engine::Ref<CharMovement> charMovement;

    void EnableSync() override;
    void ForceSync(float lerp) override;
    engine::Vector3 GetLastSyncPos() override { return e0; }

    void Awake() override;
    void Update() override;
    void OnPhotonSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;

    // A sample as the stream delivers it on a copy.
    void Recive(engine::Vector3 pos, float sampleTime);
    // One frame's movement of a copy.
    void Move(float frameTime);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
