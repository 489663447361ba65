#pragma once

#include "engine/core/Component.h"
#include "game/missions/MReward.h"

// The row of one reward type on the level pop-up (templates under "Rewards"); the pop-up fills its look.
class RewardPanel : public engine::Component {
    ENGINE_CLASS(RewardPanel, engine::Component)

public:
    static constexpr const char* kTemplatesPath = "Rewards";

    MReward::Type type = MReward::Type::SOUL;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
