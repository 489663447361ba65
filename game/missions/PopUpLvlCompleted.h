#pragma once

#include "engine/core/Object.h"
#include "game/foundation/PopUp.h"

#include <vector>

class RewardPanel;
namespace engine {
class Animator;
class RectTransform;
class Text;
} // namespace engine

// The level-reward pop-up ("PopUpLvlCompleted"): the rewards of one reached level as centred tiles and a
// collect button. Its hide clip's end calls TryToShowOtherLevel, which lets the level pop-up go on. It pays
// nothing: the profile credited the rewards when the level rose.
class PopUpLvlCompleted : public PopUp {
    ENGINE_CLASS(PopUpLvlCompleted, PopUp)

public:
    static constexpr const char* kName = "PopUpLvlCompleted";

    std::vector<engine::Ref<RewardPanel>> rewardPanel;
    engine::Ref<engine::RectTransform> rewardHolder;
    float step = 100.0f;
    engine::Ref<engine::Animator> myAnimator;
    engine::Ref<engine::Text> levelText;

    void Awake() override;
    void SetRewardLevel(int rewardLevel);
    void CollectPress();
    void TryToShowOtherLevel();
    // Tile i of n sits at this x: the row is centred.
    float TileX(int i, int n) const { return (static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f) * step; }

    void BuildLook();
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
