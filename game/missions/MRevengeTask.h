#pragma once

#include "game/missions/MTask.h"

// Kept for its templates; it counts like the base task.
class MRevengeTask : public MTask {
    ENGINE_CLASS(MRevengeTask, MTask)

public:
    void TaskUpdate() override {}
    void SetSecParram(int v) override { MTask::SetSecParram(v); }

    static void Reflect(engine::ClassBuilder<engine::Component>&) {}
};
