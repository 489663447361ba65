#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/foundation/IntEnc.h"
#include "game/missions/MTaskController.h"

#include <vector>

namespace engine {
class Animator;
class Button;
class Image;
class RectTransform;
class Text;
} // namespace engine

// One day of the daily pop-up: the day, the reward's amount and picture, and whether it was collected.
// A claim counts the amount down and asks the server clock; the reward is credited only in its report.
class DailyPanel : public engine::Component {
    ENGINE_CLASS(DailyPanel, engine::Component)

public:
    using RewardType = MTaskController::DaylyRewardType;

    engine::Ref<engine::Text> counter, DayText;
    engine::Ref<engine::Button> collectBtn;
    engine::Color activeColor = engine::Color(0.24f, 0.48f, 1.0f, 1.0f);
    engine::Color completeColor = engine::Color(0.21f, 0.78f, 0.35f, 1.0f);
    engine::Ref<engine::Image> border;
    std::vector<engine::Ref<engine::GameObject>> completed; // [0] collected or today, [1] the collected mark
    std::vector<engine::Ref<engine::GameObject>> others;    // shown while not collected
    engine::Ref<engine::Animator> completeAnim;
    engine::Ref<engine::Image> displayImg; // the reward's picture

    IntEnc day = 0, count = 0;
    RewardType dailyRewardType = RewardType::SOULS;
    engine::Ref<engine::RectTransform> myResctTreansform;
    bool collectAnim = false;
    float mylerp = 0.001f, lerp = 0.06f;
    float currValueF = 0.0f, currValue = 0.0f, toValue = 0.0f;
    float pitch = 1.0f;
    float animRateAt = 0.0f;
    int soulTicker = 0;
    int soundSoulTicks = 3;
    bool runCompleteAnim = false;

    void Awake() override;
    void Update() override;

    void Set(RewardType type, int day, int count, bool canCollect, bool forceOk = false);
    void Collect();
    void endCheck(bool isOk);
    void endAnim();
    void UpdateStats();

    void BuildLook();
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
