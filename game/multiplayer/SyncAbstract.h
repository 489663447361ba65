#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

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

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
