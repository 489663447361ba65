#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetStream.h"

// The contract of a racer's position sync. The driving client publishes the racer's position; every other
// client moves its copy. The racer switches it on and off and tells it when the height follows too.
class SyncAbstract : public engine::Component {
    ENGINE_CLASS(SyncAbstract, engine::Component)

public:
    static constexpr float kDefaultStartSyncDelay = 5.0f;

    float clampFixSpeed = 1.0f;
    float maxErrorDst = 2.5f;
    bool isYSync = false;                          // rewritten by the racer every frame
    float startSyncDelay = kDefaultStartSyncDelay; // the start phase of a run, in seconds
    float startSyncTime = 0.0f;
    bool isSyncEnable = true;

    virtual void EnableSync() { isSyncEnable = true; }
    virtual void DisableSync() { isSyncEnable = false; }
    virtual void ForceSync(float /*lerp*/) {}
    // The newest received position; the base has none (logged, zero).
    virtual engine::Vector3 GetLastSyncPos();

    // Driven here: no network view, or this client's own.
    bool IsOwner() const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // The state stream of every implementation: the racer's position, then the owner's clock. The owner
    // writes (the last finite position when the current one is not: the wire refuses the whole send); a
    // copy gets true with a checked sample, false (logged) for anything else.
    bool StreamSample(engine::NetStream& stream, float clock, engine::Vector3& pos, float& sampleTime);

private:
    engine::Vector3 lastSent_;
};
