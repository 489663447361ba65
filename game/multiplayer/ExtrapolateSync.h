#pragma once

#include "engine/core/Vector3.h"
#include "engine/net/PhotonView.h"
#include "game/multiplayer/SyncAbstract.h"

#include <list>

// A position sync that needs no racer: the copy moves along x once a physics step, at the measured speed
// with a speed fix that applies half a sample interval after each receipt. It keeps no synced position.
class ExtrapolateSync : public SyncAbstract, public engine::NetStreamObserver {
    ENGINE_CLASS(ExtrapolateSync, SyncAbstract)

public:
    struct SyncP {
        engine::Vector3 pos;
        float time = 0.0f;
        SyncP(engine::Vector3 p, float t) : pos(p), time(t) {}
    };

    float extrapolateFactor = 0.9f;
    bool useLocalTime = true;
    int maxBufferSize = 20;
    float time = 0.0f; // fixed physics steps since creation
    engine::Vector3 debugPos;
    std::list<SyncP> syncPosBuffer;
    engine::Vector3 e1;
    engine::Vector3 direct;
    engine::Vector3 nextDirect;
    float dt = 0.0f;
    float dst = 0.0f;
    float speed = 0.0f;
    float prevReciveTime = 0.0f;
    float fixSpeed = 0.0f;
    float nextFixSpeed = 0.0f;
    float fixTimer = 0.0f;

    void EnableSync() override;

    void FixedUpdate() override;
    void OnPhotonSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;

    void Recive(engine::Vector3 pos, float sampleTime);
    void Move(float stepTime);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
