#pragma once

#include "game/missions/MTask.h"

#include <vector>

// Pass above other racers while rising in a jump: each racer counts once per rising phase, and a frame
// counts at most once.
class MAboveEnemyTask : public MTask {
    ENGINE_CLASS(MAboveEnemyTask, MTask)

public:
    std::vector<int> collectedStats; // photonIDs passed in this rising phase

    void TaskUpdate() override;
    void Delete() override { collectedStats.clear(); }

    static void Reflect(engine::ClassBuilder<engine::Component>&) {}
};
