#pragma once

#include "game/missions/MSubTask.h"

// A condition on the worn skin; its value texts are the skins' names.
class MSkinSubTask : public MSubTask {
    ENGINE_CLASS(MSkinSubTask, MSubTask)

public:
    std::string ConvertVToStr(float v) override;

    static void Reflect(engine::ClassBuilder<engine::Component>&) {}
};
