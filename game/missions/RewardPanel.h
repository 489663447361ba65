#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/missions/MReward.h"

namespace engine {
class RectTransform;
class Text;
} // namespace engine

// One reward tile of the level-reward pop-up (templates under "Rewards", one per type): the reward's icon
// and its amount in vtxt.
class RewardPanel : public engine::Component {
    ENGINE_CLASS(RewardPanel, engine::Component)

public:
    static constexpr const char* kTemplatesPath = "Rewards";

    MReward::Type type = MReward::Type::SOUL;
    engine::Ref<engine::Text> vtxt;
    engine::Ref<engine::RectTransform> rtransform;

    void Awake() override;
    // The tile's look for its type: a card in the currency's colour with its icon.
    void BuildLook();
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
