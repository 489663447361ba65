#pragma once

#include "game/missions/MTask.h"

// Run a race in another haircut than the one worn when the challenge was activated (or loaded).
class MRunWithDifferentHair : public MTask {
    ENGINE_CLASS(MRunWithDifferentHair, MTask)

public:
    static constexpr const char* kHairKey = "MRunWithDifferentHair";

    // Remembers the worn hair (plain preference); without one the stored hair stays.
    void Awake() override;
    // 1 while the worn hair is the remembered one, else 0: the runWAHC event (second value 0) counts
    // only in another haircut.
    int GetSecParram() override;

    // The item id of the worn hair part, -1 without one.
    static int WornHairItemID();

    static void Reflect(engine::ClassBuilder<engine::Component>&) {}
};
