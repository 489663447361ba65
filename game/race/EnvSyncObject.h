#pragma once

#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "game/race/EnvObjectBucket.h"

class EnviromentSync;

// Base of the road objects the room shares (falling blocks, springs, moving platforms). The master
// creates each one once, starts it for everybody and removes it once it lies behind every racer's view;
// the other copies follow its messages.
class EnvSyncObject : public EnvObjectBucket {
    ENGINE_CLASS(EnvSyncObject, EnvObjectBucket)

public:
    engine::Ref<EnviromentSync> enviromentSync;
    int32_t state = 0;
    bool isSendSpawnToChildren = false;
    float addUnDeleteTreshold = 0.0f;

    // ---- after the five road-object slots ----
    virtual void OnStart() {}
    virtual void MakeAction();
    virtual void ReciveSyncStart(engine::Vector3 pos, int seed);
    virtual void ReciveSyncState(int nextState) { state = nextState; }
    virtual void ReciveSyncEnd(engine::Vector3 pos);
    virtual void ReciveSyncCharacter(engine::Vector3 /*pos*/, int /*photonID*/, int /*state*/) {}

    // Master only, right after creation: "SyncStart" with the place and seed, buffered for later joiners.
    void Spawn(int seed) override;
    void SendState(int nextState);
    void CheckDisabler() override;
    void ReturnToPool() override;

    void Awake() override;
    void Start() override { OnStart(); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // Sends "SyncState" to every client through the server.
    void SendSyncState(int nextState);
};
