#pragma once

#include "game/missions/MSubTask.h"

#include <vector>

// A condition on the ability of a kill; its value table is built from the allowed ability names.
class MSubKillByAbility : public MSubTask {
    ENGINE_CLASS(MSubKillByAbility, MSubTask)

public:
    std::vector<std::string> allowedAbility;

    void Build(std::span<MSubTask* const> loaded) override;
    std::string ConvertVToStr(float v) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
