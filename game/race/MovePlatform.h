#pragma once

#include "engine/core/Vector3.h"
#include "game/race/EnvSyncObject.h"

// A platform shuttling between two points. Every client turns it by its own end test on x; the master
// announces each turn, which confirms it everywhere. The path comes with the object from its spawner.
class MovePlatform : public EnvSyncObject {
    ENGINE_CLASS(MovePlatform, EnvSyncObject)

public:
    // A path longer than this in any axis is no path of a road block: refused.
    static constexpr float kMaxPathSpan = 200.0f;
    static constexpr float kMaxSpeed = 1.0f; // per sixtieth of a second

    engine::Vector3 moveFrom; // relative to the start position until the start message, then absolute
    engine::Vector3 moveTo;
    engine::Vector3 startPos;
    int32_t startDirect = 0;
    float speed = 3.0f;
    engine::Vector3 nDirect;

    void OnStart() override { check(); }
    // Reads the path from the creation data once.
    void check();
    void ReciveSyncStart(engine::Vector3 pos, int seed) override;
    void ReciveSyncState(int nextState) override;
    void CalcDirect();
    void ChangeDirect();

    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
