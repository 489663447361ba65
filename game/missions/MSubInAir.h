#pragma once

#include "game/missions/MSubTask.h"

// Keeps the sub factor "inAir" up to date: 1 while the local racer flies, rises in a jump or falls.
class MSubInAir : public MSubTask {
    ENGINE_CLASS(MSubInAir, MSubTask)

public:
    static constexpr const char* kFactor = "inAir";

    bool isInAir = false;

    std::string ConvertVToStr(float) override { return ""; }
    void TaskUpdate() override;
    void Delete() override { isInAir = false; }

    static void Reflect(engine::ClassBuilder<engine::Component>&) {}
};
